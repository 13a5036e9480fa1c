#include "driver/wild_fixture.h"

#include "model/building/building_tag.h"
#include "proto/dungeon.h"
#include "proto/farm.h"
#include "proto/guide.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "standin/building.h"
#include "standin/item.h"
#include "view/wild/frame_wild.h"

namespace {

constexpr int kWheatSeed = 600101;

}

void passTutorialTo(standin::Account& account, int abyssLevel) {
    // The highest id in the guide table marks the last step as reached; a table without one gives
    // 0.
    account.state<proto::guideInfo>().guide_id = CsvParser::getMaxID("guide").value_or(0);
    auto& progress = account.state<proto::abyssProgress>();
    progress.abyss_max_layer = abyssLevel;
    progress.abyss_max_level = abyssLevel;
}

void WildFixture::SetUp() {
    GameFixture::SetUp();
    global.ignore = true;
}

void WildFixture::prepareFarm() {
    standin::setBuildingLevel(account(), InfoBuilding::TAG::FARM, 1);
    auto& farm = account().state<proto::farmInfo>();
    farm.farm_seed = kWheat;
    farm.tile_num = 6;
    // Nothing is earned yet, and earning counts from the server's present time.
    farm.cash = 0;
    farm.cash_time = server().now();
    standin::grant(account(), {{kWheatSeed, 1}, {kCornSeed, 1}});
}

void WildFixture::openWildMap() {
    tap("frame_dungeon.bottomUI.bt_wild");
    settle();
    // A failed assertion leaves only this function; the calling test runs on unless it checks for
    // the failure.
    ASSERT_TRUE(FRAME_wild::ui()) << "the wild map did not open";
}

std::string WildFixture::spotRow(const std::string& tag) {
    return rowWhere<std::pair<std::string, FRAME_wild::Spot>>("frame_wild.left.flag_list",
                                                              [&](const auto& item) { return item.first == tag; });
}
