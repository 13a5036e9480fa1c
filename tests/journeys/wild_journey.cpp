#include "driver/game_fixture.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_reports.h"
#include "model/dungeon/info_dungeon.h"
#include "model/item/info_item.h"
#include "model/wild/info_wild.h"
#include "proto/dungeon.h"
#include "proto/guide.h"
#include "proto/wild.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "standin/hero.h"
#include "ui/scroll_map.h"
#include "view/wild/frame_wild.h"
#include "world/map/map_event_manager.h"
#include "world/unit/team_manager.h"

#include <gmock/gmock.h>

namespace {

constexpr int kBoarWood = 1;
constexpr int kTimber = 100700;

class WildJourney : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        global.ignore = true;
    }

    /// An account that has finished the main tutorial and reached that level of the abyss.
    void prepare(int abyssLevel) {
        account().state<proto::guideInfo>().guide_id = CsvParser::getMaxID("guide").value_or(0);
        auto& progress = account().state<proto::abyssProgress>();
        progress.abyss_max_layer = abyssLevel;
        progress.abyss_max_level = abyssLevel;
    }

    void openWildMap() {
        tap("frame_dungeon.bottomUI.bt_wild");
        settle();
        ASSERT_TRUE(FRAME_wild::ui()) << "the wild map did not open";
    }

    std::string spotRow(const std::string& tag) {
        return rowWhere<std::pair<std::string, FRAME_wild::Spot>>("frame_wild.left.flag_list",
                                                                  [&](const auto& item) { return item.first == tag; });
    }

    void winStage() {
        for (const MapEventRef& pack : MapEventManager::getEventByTagArray("monster")) {
            for (const auto& hero : TeamManager::getTeam()) hero->battleData.hp = 200;
            InfoDungeon::finishMonster(pack->index);
            frames(3);
        }
        bool handedIn = false;
        InfoDungeon::finishStage([&] { handedIn = true; });
        frames(3);
        ASSERT_TRUE(handedIn) << "the stage was not cleared";
    }
};

TEST_F(WildJourney, AStarWonShowsTheNextStarAndMoreGrowthBackOnTheWildMap) {
    prepare(2);
    standInCamp();
    openWildMap();
    EXPECT_EQ(text("frame_wild.spot_wood_1.flag_overlay.flag_star"), "1");
    shot("wild_map");
    const auto growthBefore = InfoItem::getGrowth(kTimber).growth;

    tap(spotRow("wood_1") + ".bg");
    settle();
    ASSERT_EQ(topPopUp(), "pop_spot");
    shot("wild_spot");
    tap("pop_spot.bt_start");
    awaitParty();
    EXPECT_FALSE(FRAME_wild::ui()) << "a battle map closes the wild map";
    winStage();
    EXPECT_EQ(InfoWild::getCurrentStar(kBoarWood), 1);

    InfoDungeon::enterCamp();
    awaitParty();
    settle();
    ASSERT_TRUE(FRAME_wild::ui()) << "the camp brings the player back to the wild map";
    EXPECT_EQ(text("frame_wild.spot_wood_1.flag_overlay.flag_star"), "2");
    EXPECT_GT(InfoItem::getGrowth(kTimber).growth, growthBefore);
    EXPECT_EQ(text("frame_wild.growth_1.flag_num"), std::to_string(InfoItem::getGrowth(kTimber).growth) + "/小时");
    shot("wild_map_star_2");

    setLanguage("en");
    tap("frame_wild.nav.bt_exit");
    tap("frame_wild.nav.bt_exit");
    settle();
    EXPECT_FALSE(FRAME_wild::ui());
    openWildMap();
    shot("wild_map_en");
    tap(spotRow("wood_1") + ".bg");
    settle();
    EXPECT_TRUE(showsNoChinese());
    shot("wild_spot_en");
}

}
