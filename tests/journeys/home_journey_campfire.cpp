#include "driver/game_fixture.h"
#include "model/campfire/info_campfire.h"
#include "model/item/info_item.h"
#include "proto/campfire.h"
#include "standin/item.h"
#include "ui/ui_component.h"
#include "ui/ui_layout.h"

#include <gmock/gmock.h>

namespace {

constexpr int kBonfire = 10061;
constexpr int kFirewood = 300301;

class HomeJourneyCampfire : public GameFixture {
protected:
    std::string woodCell() {
        return rowWhere<int>("frame_campfire.flag_list", [](int wood) { return wood == kFirewood; }) + ".bg";
    }

    void openCampfire() {
        walkUpTo(kBonfire);
        tap("frame_dungeon.nav_campfire.button_1");
        settle();
        ASSERT_EQ(topPopUp(), "frame_campfire");
    }

    std::int64_t woodSent() {
        std::int64_t sent = 0;
        for (const auto& request : requests<proto::campfire_add_wood>()) sent += request.num;
        return sent;
    }
};

TEST_F(HomeJourneyCampfire, HeldWoodFeedsTheFireAndTheScoreAndRewardsRise) {
    standin::grant(account(), {{kFirewood, 40}});
    standInCamp();
    openCampfire();
    EXPECT_TRUE(isShown("frame_campfire.label_zero")) << "no reward before the first log";
    shot("campfire_open");

    const std::int64_t owned = InfoItem::getNum(kFirewood);
    tap(woodCell());
    settle();
    ASSERT_EQ(requests<proto::campfire_add_wood>().size(), 1U);
    EXPECT_EQ(requests<proto::campfire_add_wood>().front().num, 1) << "a tap adds one piece";
    EXPECT_EQ(InfoItem::getNum(kFirewood), owned - 1);

    hold(find(woodCell()), 1.2);
    settle();
    const std::size_t held = requests<proto::campfire_add_wood>().size();
    EXPECT_GE(held, 3U) << "a long hold flushes every half second and at its end";
    EXPECT_EQ(woodSent(), owned - InfoItem::getNum(kFirewood)) << "no piece is sent twice";
    EXPECT_GT(InfoCampfire::getData().score, 10);
    EXPECT_FALSE(isShown("frame_campfire.label_zero"));
    EXPECT_FALSE(InfoCampfire::getRewards().empty());
    shot("campfire_fed");

    tapOutside();
    settle();
    setLanguage("en");
    openCampfire();
    shot("campfire_fed_en");
    EXPECT_TRUE(showsText("Night of Torches"));
}

}
