// The home: its furniture, its music, its stations and its crafts, and the players who call.
#include "driver/game_fixture.h"
#include "model/home/info_delay_item.h"
#include "proto/home.h"
#include "standin/item.h"

#include <gmock/gmock.h>

namespace {

namespace TYPE = InfoDelayItem::TYPE;
constexpr int kHomeGate = 10019;
constexpr int kChair = 6302001, kLantern = 6303001, kPlant = 6302003;
constexpr int kTimber = 100700;

class HomeJourney : public GameFixture {
protected:
    /// A craft of `type` that began `ago` seconds before the stand-in's now and ends `left` seconds after it.
    void giveCraft(std::int64_t id, int type, int item, std::int64_t ago, std::int64_t left) {
        const std::int64_t now = server().now();
        const proto::delayItem entry{
            .id = id, .type = type, .item_id = item, .item_num = 1, .start_time = now - ago, .end_time = now + left};
        account().state<proto::delayCrafts>().crafts.edit().push_back(
            {.entry = entry, .cost = std::vector<proto::serverReward>{{.item_id = kTimber, .item_num = 30}}});
    }

    void giveSomeCrafts() {
        giveCraft(1, TYPE::HOME_CRAFT, kChair, 600, 300);
        giveCraft(2, TYPE::HOME_ALCHEMY_OTHER, kLantern, 600, -1);
        giveCraft(3, TYPE::HOME_WORKSHOP, kPlant, 0, 0);
    }

    void openCraftList() {
        walkUpTo(kHomeGate);
        tap("frame_dungeon.nav_home.button_4");
        settle();
    }
};

TEST_F(HomeJourney, TheCraftListTakesAFinishedCraftAndCancelsARunningOneForItsMaterials) {
    giveSomeCrafts();
    standInCamp();
    openCraftList();
    ASSERT_EQ(topPopUp(), "frame_delay_item");
    EXPECT_EQ(text("frame_delay_item.flag_list[1].flag_name"), "工坊")
        << "the kinds with a finished craft come first, in the order of the kinds";
    EXPECT_EQ(text("frame_delay_item.flag_list[3].flag_name"), "炼金炉（借用）");
    EXPECT_EQ(text("frame_delay_item.flag_list[5].flag_name"), "工作台");
    EXPECT_TRUE(isShown("frame_delay_item.flag_list[2].bt_reward")) << "a craft without a span is finished";
    EXPECT_FALSE(isShown("frame_delay_item.flag_list[6].bt_reward"));
    EXPECT_TRUE(isShown("frame_delay_item.flag_list[6].bt_cancel"));
    shot("home_delay_item_cn");

    const std::int64_t lanterns = standin::held(account(), kLantern);
    tap(rowShowing("frame_delay_item.flag_list", "flag_name", "提灯") + ".bt_reward");
    settle();
    EXPECT_EQ(standin::held(account(), kLantern), lanterns + 1);
    EXPECT_TRUE(showsText("制作完成"));
    shot("home_delay_item_taken_cn");
    tapOutside();
    settle();
    EXPECT_EQ(topPopUp(), "frame_delay_item");
    EXPECT_FALSE(showsText("炼金炉（借用）")) << "the taken craft's kind has no craft left";

    const std::int64_t timber = standin::held(account(), kTimber);
    tap(rowShowing("frame_delay_item.flag_list", "flag_name", "木椅") + ".bt_cancel");
    settle();
    ASSERT_TRUE(showsText("取消会返还所有材料\n确认取消吗？"));
    tapText("确定");
    settle();
    EXPECT_EQ(standin::held(account(), kTimber), timber + 30);
    EXPECT_TRUE(showsText("返还材料"));
}

TEST_F(HomeJourney, TheCraftListInEnglish) {
    setLanguage("en");
    giveSomeCrafts();
    standInCamp();
    openCraftList();
    shot("home_delay_item_en");
    EXPECT_TRUE(showsText("Workshop"));
    EXPECT_TRUE(showsText("Alchemy furnace (borrowed)"));
    tap(rowShowing("frame_delay_item.flag_list", "flag_name", "Wooden chair") + ".bt_cancel");
    settle();
    shot("home_delay_item_cancel_en");
    EXPECT_TRUE(showsText("Cancelling returns all the materials.\nCancel it?"));
}

}
