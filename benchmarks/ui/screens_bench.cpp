// Opening the hero screen on its tab of equipment, against the number of pieces that the hero could wear.

#include "benchmarks/harness/target.h"
#include "driver/paths.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/scene.h"
#include "model/attr/combat_attr.h"
#include "model/building/info_building.h"
#include "model/consume/info_consume.h"
#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "runtime/csv_parser.h"
#include "ui/ui_manager.h"
#include "view/hero/frame_hero.h"

#include <filesystem>

namespace {

// Sets up a scene, a tavern, one hero and a given number of pieces of equipment, then times adding
// the hero screen to the scene and removing it again. One opening goes untimed before the loop.
// The target compares 2,000 pieces with 100.
constexpr HeroId kHero = 9001;
constexpr int kFirstPiece = 100'000;

std::vector<std::int64_t> storedPieces(int count) {
    std::vector<std::int64_t> ids;
    proto::equip_sync push;
    for (int n = 0; n < count; ++n) {
        ids.push_back(kFirstPiece + n);
        // Cycles through three bases and four qualities. The level is 1 plus the remainder of n *
        // 7 by 20, so n = 3 gives 2, and every level from 1 to 20 turns up within twenty pieces.
        push.list.edit().push_back(
            {.id = ids.back(), .base_id = 211001 + n % 3, .quality = n % 4, .level = 1 + n * 7 % 20, .ran = n});
    }
    InfoEquip::sync(push);
    return ids;
}

void openHeroScreen(benchmark::State& state, int pieceCount) {
    engine::files::setSearchPaths({paths::pack(), paths::pack() + "/res"});
    engine::files::setWritableFolder((std::filesystem::temp_directory_path() / "torchway-bench").string());
    UIManager::init();
    CombatAttr::init();
    const auto scene = make<engine::Scene>();
    engine::Director::replaceScene(scene);
    engine::Director::step(0);

    InfoConsume::onQuery({.bag_unlock = CsvParser::getCsvRaw("bag_unlock").front().id()});
    InfoBuilding::sync({.list = std::vector<proto::buildingInfo>{{.tag = InfoBuilding::TAG::TAVERN, .level = 1}}});
    proto::hero_sync roster;
    roster.list.edit().push_back({.id = kHero, .base_id = 100020, .level = 10, .body = "hero_male", .hair = "hair_m1"});
    InfoHero::sync(roster);
    // The ids are kept because the clean-up at the end needs them.
    const auto pieces = storedPieces(pieceCount);

    const auto openAndClose = [&] {
        const auto screen = scene->add<FRAME_hero>(InfoHero::getHero(kHero), FRAME_hero::Options{}, false);
        // Read while the screen is still open. It reports how many entries the list really held,
        // which shows whether the two sizes differ as meant.
        state.counters["listed"] = screen->getMember("flag_bag_list").as<ListOf<rewardInfo>>()->items().size();
        screen->removeFromParent();
        // Part of the measured time, as is the removal, so each opening starts with the last
        // screen gone.
        engine::Director::step(0);
    };
    openAndClose(); // loads the sheets and the pictures
    for ([[maybe_unused]] auto _ : state) openAndClose();

    // The pieces and the hero live in the model, not in this function, so they would outlast it
    // and swell the list of the next run.
    InfoEquip::syncRemove({.list = pieces});
    InfoHero::syncRemove({.list = std::vector{kHero}});
    List::clearCellPool();
    UIManager::clear();
    engine::Director::shutDown();
}

BENCHMARK_CAPTURE(openHeroScreen, , 100)->Name("screens/hero_bag_100")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openHeroScreen, , 2000)->Name("screens/hero_bag_2000")->Unit(benchmark::kMillisecond);

// Twenty times the pieces may take up to 25 times as long: growth in proportion passes, while
// quadratic growth, near 400 times, would not.
const bench::Target openTime{.what = "opening the hero screen with 2,000 pieces against 100",
                             .measured = "screens/hero_bag_2000",
                             .against = "screens/hero_bag_100",
                             .atMost = 25};

}
