// What the abyss's first layer shows while the party stands at a shrine, as a new player walks up to each and takes
// its blessing: the packs and chests in sight whole and clear of the HUD, or out of the view.

#include "base/json.h"
#include "driver/run_fixture.h"
#include "driver/shaped_journey.h"
#include "engine/director.h"
#include "model/dungeon/info_dungeon.h"
#include "runtime/json_parser.h"
#include "runtime/random.h"
#include "standin/dungeon.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/ring/nav_base.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_framing.h"
#include "world/map/tile.h"
#include "world/unit/monster.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

/// The tutorial's party, at a level that beats the first layer's packs at once.
constexpr int kLevel = 10;
/// How long after the view comes to rest it is judged: half a second.
constexpr int kHalfASecond = 30;
/// The layout whose Strength shrine stands eight tiles from the next room's pack.
constexpr int kTheStrengthShrinesLayout = 5;

class AbyssJourneyShrines : public ShapedJourney<RunFixture> {
protected:
    /// Each layout of the first layer's rooms in turn, as the run's seed draws it.
    void forEachLayout(const std::string& language, const std::function<void(int layout)>& walk) {
        setLanguage(language);
        hireParty(kLevel);
        standInAbyss(1);
        settle();
        const Value summary = Json::decode(JsonParser::getJsonStr("res/rantile/grove/summary.json", false));
        const int amount = static_cast<int>(summary["amount"].integer());
        ASSERT_GE(amount, 5);
        for (int layout = 1; layout <= amount; ++layout) {
            proto::runSave& save = standin::openRun(account());
            save.events.edit().clear();
            std::int64_t seed = 1;
            while (Random(static_cast<double>(seed)).getInt(1, amount) != layout) ++seed;
            save.run.edit().map_seeds.edit().at(0) = seed;
            InfoDungeon::recover([](const auto&) { DungeonScene::enterDungeon(); });
            awaitParty();
            settle();
            walk(layout);
        }
    }

    /// Each monster of a pack and each chest that the view shows a part of, with its box.
    static std::vector<std::pair<std::string, engine::Rect>> inSight() {
        const Ref<Map> map = Map::current.lock();
        const engine::Rect view({}, engine::Director::viewSize());
        std::vector<std::pair<std::string, engine::Rect>> figures;
        const auto add = [&](const std::string& what, const engine::Rect& box) {
            const engine::Rect shown = box.intersection(view);
            if (shown.width > 0 && shown.height > 0) figures.emplace_back(what, box);
        };
        for (const Ref<Monster>& monster : Monster::getAllMonster()) {
            if (!monster->bmp || !monster->isShown() || monster->isDead() || monster->map.lock() != map ||
                !monster->eventPack || monster->bmp->getDisplayedColor().a <= 0)
                continue;
            add(fmt::format("a monster at {},{}", monster->tile->x, monster->tile->y), monster->bmp->getScreenBox());
        }
        for (const Ref<Npc>& npc : Npc::all()) {
            if (!npc->bmp || !npc->isShown() || npc->map.lock() != map || !npc->tile ||
                npc->npcType != Npc::TYPE::RELIC || npc->bmp->getDisplayedColor().a <= 0)
                continue;
            add(fmt::format("a chest at {},{}", npc->tile->x, npc->tile->y), npc->bmp->getScreenBox());
        }
        return figures;
    }

    /// Half a second after the view has come to rest, each monster of a pack and each chest that the view shows a part
    /// of stands whole in the view, clear of the HUD's parts. The ring's buttons are not of them: it stands by its
    /// shrine, where the camera leaves it room.
    void judge(const std::string& where, std::set<std::string>& faults) {
        if (!waitUntil([] { return !MapFraming::isGliding(); }))
            faults.insert(where + ": the view did not come to rest");
        frames(kHalfASecond);
        const auto figures = inSight();
        const std::size_t before = faults.size();
        for (const auto& [what, box] : figures) {
            if (!isClearOfTheHud(box))
                faults.insert(fmt::format("{}: {} drawn at {:.0f},{:.0f} {:.0f}x{:.0f}, under the HUD or cut by the "
                                          "view's edge",
                                          where, what, box.x, box.y, box.width, box.height));
        }
        if (faults.size() > before)
            shot(fmt::format("abyss_shrine_{}_{}_{}", Player::current->tile->x, Player::current->tile->y, suffix()));
    }

    /// At each shrine of each layout, or of that one only, where the party comes fresh from the layer's way in: the
    /// packs then stand elsewhere, as the walks through the others moved them.
    void expectThePacksClearAtEachShrine(const std::string& language, std::optional<int> only = {}) {
        std::set<std::string> faults;
        int shrines = 0;
        forEachLayout(language, [&](int layout) {
            if (only && layout != *only) return;
            for (const MapEventRef& shrine : MapEventManager::getEventByTagArray("shrine")) {
                const std::string at =
                    fmt::format("{}, layout {}, the shrine at {},{}", language, layout, shrine->x, shrine->y);
                if (!walkUpToTheRingOf(shrine, /*byTaps=*/true)) {
                    faults.insert(at + ": no ring opened as the party walked up to it");
                    continue;
                }
                ++shrines;
                judge(at + " with its ring open", faults);
                shot(fmt::format("abyss_shrine_open_{}_{}_{}_{}", layout, shrine->x, shrine->y, suffix()));
                hold(ringButton(), 3);
                if (!waitUntil([&] { return !ringOf(shrine); }, 2)) {
                    faults.insert(at + ": the hold did not take the blessing");
                    continue;
                }
                judge(at + " once taken", faults);
                shot(fmt::format("abyss_shrine_taken_{}_{}_{}_{}", layout, shrine->x, shrine->y, suffix()));
            }
        });
        EXPECT_GE(shrines, only ? 1 : 5);
        EXPECT_THAT(faults, testing::IsEmpty());
    }
};

TEST_P(AbyssJourneyShrines, AtEachShrineThePacksAndChestsInSightStandWholeOrOutOfView) {
    expectThePacksClearAtEachShrine("cn");
}

TEST_P(AbyssJourneyShrines, AtEachShrineThePacksAndChestsInSightStandWholeOrOutOfViewInEnglish) {
    expectThePacksClearAtEachShrine("en");
}

// Once the blessing of the Grove's Edge Strength shrine was taken, the view slid toward the next room's pack eight
// tiles off and left its frog half behind the Setup button.
TEST_P(AbyssJourneyShrines, OnceTheBlessingIsTakenTheNextRoomsPackBesideStandsWholeOrOutOfView) {
    expectThePacksClearAtEachShrine("cn", kTheStrengthShrinesLayout);
}

TEST_P(AbyssJourneyShrines, OnceTheBlessingIsTakenTheNextRoomsPackBesideStandsWholeOrOutOfViewInEnglish) {
    expectThePacksClearAtEachShrine("en", kTheStrengthShrinesLayout);
}

constexpr Shape kShapes[] = {{960, 640}, {720, 720, true}};
INSTANTIATE_TEST_SUITE_P(, AbyssJourneyShrines, testing::ValuesIn(kShapes), nameOf);
}
