// The dust season's lords in the pass hub, their pooled daily reward and its claim, and the mirror skills beside the
// stair's character: the ring, a level-up and the highest level.

#include "driver/game_fixture.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dust/info_dust.h"
#include "model/item/info_item.h"
#include "proto/abyss.h"
#include "proto/dust.h"
#include "proto/world.h"
#include "runtime/csv_parser.h"
#include "standin/item.h"
#include "ui/list_of.h"
#include "view/common/item_lists.h"
#include "view/dust/frame_dust_next.h"
#include "view/dust/pass_hub.h"
#include "world/map/map_event_manager.h"

#include <gmock/gmock.h>

namespace {

constexpr int kSeason = 1;
constexpr int kStair = 14601;
constexpr int kBoard = 14604;
constexpr int kCrystal = 460001;
constexpr int kGold = 100100;
constexpr int kDiamonds = 100200;

/// Played once in each language, for the pictures of both.
class DustJourneyBoss : public GameFixture, public testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        if (GetParam() == "en") setLanguage("en");
        const int area = CsvParser::getCsvData("dust", kSeason).integer("abyss_area");
        server().world().state<proto::worldList>().list =
            std::vector<proto::worldValue>{{.id = "abyss_area", .value = area}};
        account().state<proto::abyssRewardInfo>().area_id = area;
        prepareForCamp(account());
    }

    proto::dustSeasonRecord& record() {
        auto& list = account().state<proto::dustState>().list.edit();
        for (proto::dustSeasonRecord& record : list) {
            if (record.base_id == kSeason) return record;
        }
        return list.emplace_back(proto::dustSeasonRecord{.base_id = kSeason, .curr_level = 1, .max_level = 1});
    }

    /// What the server holds of the record, told to the client.
    void pushRecord() { account().push(proto::dust_sync{.list = std::vector{record()}}); }

    void enterDustCamp() {
        standInCamp();
        tap("frame_dungeon.bottomUI.bt_dust");
        settle();
        tap("frame_dust.main.bt_go");
        awaitParty();
        ASSERT_TRUE(InfoDungeon::inDustPrepare());
    }

    void shots(const std::string& name) {
        shot(name + "_" + GetParam());
        if (GetParam() == "en") EXPECT_TRUE(showsNoChinese()) << name;
    }

    static std::string cell(int index) { return fmt::format("frame_dust_pass.tab_5.flag_list[{}]", index); }
};

TEST_P(DustJourneyBoss, TheLordsUnlockByTheirFloorsAndTheirPooledRewardIsClaimedOnceAPeriod) {
    record();
    enterDustCamp();
    walkUpTo(kBoard);
    tap("frame_dungeon.nav_dust.button_3");
    settle();
    tap("frame_dust_pass.flag_tag_list[5].bg");
    settle();

    // No lord beaten: each is locked with its floor, the hint shows, and there is nothing to claim.
    for (int index : {1, 2}) {
        EXPECT_TRUE(isShown(cell(index) + ".locker")) << index;
        EXPECT_TRUE(isShown(cell(index) + ".flag_level")) << index;
    }
    EXPECT_EQ(text(cell(2) + ".flag_level"), GetParam() == "en" ? "Floor 6" : "第6层");
    EXPECT_TRUE(isShown("frame_dust_pass.tab_5.label_hint"));
    EXPECT_FALSE(isShown("frame_dust_pass.tab_5.bt_reward"));
    EXPECT_FALSE(isShown("frame_dust_pass.tab_5.bt_reward_disabled"));
    EXPECT_FALSE(isShown("frame_dust_pass.flag_tag_list[5].redot"));
    shots("dust_boss_locked");

    // Floor 6 reached, one step past the second lord: both are open, and their rewards pool by item.
    record().boss_level = 7;
    pushRecord();
    settle();
    EXPECT_FALSE(isShown(cell(1) + ".locker"));
    EXPECT_FALSE(isShown(cell(2) + ".locker"));
    ASSERT_TRUE(isShown("frame_dust_pass.tab_5.bt_reward"));
    EXPECT_TRUE(isShown("frame_dust_pass.tab_5.label_reward"));
    EXPECT_TRUE(isShown("frame_dust_pass.flag_tag_list[5].redot"));
    const auto pool = find("frame_dust_pass.tab_5.flag_reward").as<RewardList>();
    ASSERT_TRUE(pool);
    std::vector<std::pair<int, std::int64_t>> pooled;
    for (int index = 1; index <= pool->getItemCount(); ++index) {
        const auto& item = std::get<ItemCount>(pool->getData(index).info);
        pooled.emplace_back(item.base_id, item.num);
    }
    EXPECT_THAT(pooled, testing::ElementsAre(testing::Pair(kGold, 1300), testing::Pair(kDiamonds, 20),
                                             testing::Pair(kCrystal, 20)));
    shots("dust_boss_open");

    const std::int64_t gold = InfoItem::getNum(kGold);
    tap("frame_dust_pass.tab_5.bt_reward");
    settle();
    EXPECT_THAT(requests<proto::dust_boss_daily>(), testing::SizeIs(1));
    EXPECT_EQ(InfoItem::getNum(kGold), gold + 1300);
    ASSERT_EQ(topPopUp(), "pop_reward");
    shots("dust_boss_claimed");
    tapOutside();
    settle();

    // Claimed until the next reset: the greyed button only says so, and asks nothing.
    ASSERT_TRUE(isShown("frame_dust_pass.tab_5.bt_reward_disabled"));
    EXPECT_FALSE(isShown("frame_dust_pass.tab_5.bt_reward"));
    EXPECT_FALSE(isShown("frame_dust_pass.flag_tag_list[5].redot"));
    takeToasts();
    tap("frame_dust_pass.tab_5.bt_reward_disabled");
    settle();
    EXPECT_THAT(takeToasts(),
                testing::ElementsAre(GetParam() == "en" ? "Today's reward is claimed" : "今日奖励已领取"));
    EXPECT_THAT(requests<proto::dust_boss_daily>(), testing::SizeIs(1));
}

TEST_P(DustJourneyBoss, AMirrorSkillIsLevelledUntilItsLastRowAndItsCostListKeepsItsPlace) {
    // Group 3 has learnt its only step; the others stand at 0.
    record().mirror[3] = 1;
    standin::grant(account(), {{kCrystal, 100}});
    enterDustCamp();
    walkUpTo(kStair);
    tap("frame_dungeon.nav_dust_enter.button_2");
    settle();
    ASSERT_EQ(topPopUp(), "frame_dust_mirror");

    // Four groups: the first at the top, the others counter-clockwise, so left, bottom and right.
    std::vector<engine::Vec2> places;
    for (int index = 1; index <= 4; ++index) {
        const auto ui = find(fmt::format("frame_dust_mirror.cell[{}]", index));
        places.push_back(ui->getPosition());
    }
    EXPECT_GT(places[0].y, places[1].y + 50);
    EXPECT_LT(places[1].x, places[0].x - 50);
    EXPECT_LT(places[2].y, places[1].y - 50);
    EXPECT_GT(places[3].x, places[0].x + 50);
    EXPECT_NEAR(places[0].x, places[2].x, 1);
    EXPECT_NEAR(places[1].y, places[3].y, 1);
    shots("dust_mirror");

    // Level 0 shows its step and the level-0 row's cost, on the list of one material.
    tap("frame_dust_mirror.cell[1].bg");
    settle();
    ASSERT_EQ(topPopUp(), "frame_dust_mirror_lvup");
    EXPECT_EQ(text("frame_dust_mirror_lvup.flag_level"), GetParam() == "en" ? "Level 0 → 1" : "等级 0 → 1");
    const auto oneMaterial = find("frame_dust_mirror_lvup.flag_cost").as<CostList>();
    EXPECT_TRUE(oneMaterial);
    EXPECT_TRUE(isShown("frame_dust_mirror_lvup.bt_confirm"));
    EXPECT_FALSE(isShown("frame_dust_mirror_lvup.label_max"));
    EXPECT_FALSE(showsText("[color")) << "the description's colour is markup, not text";
    shots("dust_mirror_lvup");
    takeToasts();
    tap("frame_dust_mirror_lvup.bt_confirm");
    settle();
    EXPECT_THAT(takeToasts(), testing::ElementsAre(GetParam() == "en" ? "Levelled up" : "强化成功"));
    EXPECT_EQ(InfoItem::getNum(kCrystal), 70) << "30 for the first step";
    EXPECT_EQ(InfoDust::getMirrorLevel(kSeason, 1), 1);
    // The pop-up follows the record: the next step costs 60, which the 70 left cover.
    EXPECT_EQ(text("frame_dust_mirror_lvup.flag_level"), GetParam() == "en" ? "Level 1 → 2" : "等级 1 → 2");
    EXPECT_EQ(text("frame_dust_mirror.cell[1].flag_level"), GetParam() == "en" ? "Level 1" : "等级 1");
    tap("frame_dust_mirror_lvup.bt_confirm");
    settle();
    takeToasts();
    // Level 2 needs crystals and gold, yet the list stays on its flag; 10 crystals of 120 is short, and nothing goes.
    EXPECT_EQ(InfoDust::getMirrorLevel(kSeason, 1), 2);
    EXPECT_EQ(find("frame_dust_mirror_lvup.flag_cost").as<CostList>(), oneMaterial);
    EXPECT_EQ(oneMaterial->getItemCount(), 2);
    shots("dust_mirror_lvup_two");
    tap("frame_dust_mirror_lvup.bt_confirm");
    settle();
    EXPECT_THAT(takeToasts(), testing::ElementsAre(GetParam() == "en" ? "You lack what it costs" : "消耗物品不足"));
    EXPECT_THAT(requests<proto::dust_mirror_lvup>(), testing::SizeIs(2));
    tapOutside();
    settle();

    // A group on its last row shows the highest level, though that row might list materials.
    tap("frame_dust_mirror.cell[3].bg");
    settle();
    ASSERT_EQ(topPopUp(), "frame_dust_mirror_lvup");
    EXPECT_TRUE(isShown("frame_dust_mirror_lvup.label_max"));
    EXPECT_FALSE(isShown("frame_dust_mirror_lvup.bt_confirm"));
    EXPECT_FALSE(isShown("frame_dust_mirror_lvup.label_cost"));
    EXPECT_EQ(text("frame_dust_mirror_lvup.flag_level_1"), GetParam() == "en" ? "Level 1" : "等级 1");
    shots("dust_mirror_max");
}

TEST_P(DustJourneyBoss, TheWayDownToALordsFloorShowsTheLordStandingWithBothItsRewards) {
    // The record stands on floor 2, so the way down leads to the first lord's floor.
    record().curr_level = 2;
    record().max_level = 2;
    enterDustCamp();
    walkUpTo(kStair);
    tap("frame_dungeon.nav_dust_enter.button_1");
    settle();
    tap("frame_dust_enter.bt_enter");
    awaitParty();
    ASSERT_TRUE(InfoDungeon::inDust());
    ASSERT_EQ(InfoDust::getCurrLevel(), 2);

    const MapEventRef down = MapEventManager::getEventByTagOne("go_next");
    ASSERT_TRUE(down);
    FRAME_dust_next::open(down->index);
    settle();
    ASSERT_EQ(topPopUp(), "frame_dust_next_boss");
    EXPECT_EQ(text("frame_dust_next_boss.flag_boss"), GetParam() == "en" ? "Stone giant" : "石巨人");
    EXPECT_TRUE(find("frame_dust_next_boss.figure")) << "the lord stands beside its card";
    EXPECT_TRUE(isShown("frame_dust_next_boss.bt_info"));
    EXPECT_EQ(find("frame_dust_next_boss.flag_first_reward").as<RewardList>()->getItemCount(), 2);
    EXPECT_EQ(find("frame_dust_next_boss.flag_daily_reward").as<RewardList>()->getItemCount(), 2);
    EXPECT_TRUE(isShown("frame_dust_next_boss.flag_list[1].mark_boss"));
    // The lord's card is the one way on: it is not chosen, and the request names card 1.
    tap("frame_dust_next_boss.flag_list[1].bg");
    settle();
    EXPECT_FALSE(isShown("frame_dust_next_boss.flag_list[1].selected"));
    shots("dust_next_boss");
    tap("frame_dust_next_boss.bt_enter");
    settle();
    ASSERT_THAT(requests<proto::dust_next>(), testing::SizeIs(1));
    EXPECT_EQ(requests<proto::dust_next>().at(0).enter_index, 1);
}

INSTANTIATE_TEST_SUITE_P(Languages, DustJourneyBoss, testing::Values("zh", "en"));

}
