/*
 * Plays the campfire and the bench through the real interface: each test prepares the account,
 * enters the camp, walks up to an object and taps its button. Results are then checked on three
 * sides, namely the requests sent, the client's own item and score data, and what the screen
 * shows. The account is filled before the camp is entered, and a settle follows the taps and holds
 * so that checks read a finished state.
 */
#include "app/my_app.h"
#include "driver/game_fixture.h"
#include "model/campfire/info_campfire.h"
#include "model/item/info_item.h"
#include "proto/campfire.h"
#include "proto/pet.h"
#include "proto/quick_slots.h"
#include "runtime/csv_parser.h"
#include "standin/item.h"
#include "standin/pet.h"
#include "ui/ui_component.h"
#include "ui/ui_layout.h"
#include "view/common/drop_slot.h"
#include "view/seat/frame_seat.h"
#include "world/map/map.h"
#include "world/unit/player.h"

#include <gmock/gmock.h>

namespace {

constexpr int kBonfire = 10061;
constexpr int kFirewood = 300301;
constexpr int kBench = 10062;
constexpr int kFox = 200010;

class HomeJourneyCampfire : public GameFixture {
protected:
    // Finds the row by item id, so the path holds wherever the list puts the wood. The list must
    // be on screen when this is called.
    std::string woodCell() {
        return rowWhere<int>("frame_campfire.flag_list", [](int wood) { return wood == kFirewood; }) + ".bg";
    }

    void openCampfire() {
        walkUpTo(kBonfire);
        tap("frame_dungeon.nav_campfire.button_1");
        settle();
        // ASSERT needs a void function, and on failure it leaves only this helper; the calling
        // test runs on.
        ASSERT_EQ(topPopUp(), "frame_campfire");
    }

    // Adds up pieces, not requests, because one request may carry several pieces.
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
    // The count still includes the earlier tap, so a total of 3 means one request from the tap and
    // at least two from the hold.
    const std::size_t held = requests<proto::campfire_add_wood>().size();
    EXPECT_GE(held, 3U) << "a long hold flushes every half second and at its end";
    // With 40 owned and 6 pieces sent in all, tap included, 34 must remain.
    EXPECT_EQ(woodSent(), owned - InfoItem::getNum(kFirewood)) << "no piece is sent twice";
    EXPECT_GT(InfoCampfire::getData().score, 10);
    EXPECT_FALSE(isShown("frame_campfire.label_zero"));
    EXPECT_FALSE(InfoCampfire::getRewards().empty());
    shot("campfire_fed");

    tapOutside();
    settle();
    setLanguage("en");
    MyApp::resetScene(); // as the settings' change of language does
    awaitParty();
    settle();
    // The scene was rebuilt, so the party must be back before the walk to the fire can be
    // repeated.
    openCampfire();
    shot("campfire_fed_en");
    EXPECT_TRUE(showsNoChinese());
    EXPECT_TRUE(showsText("Night of Torches"));
}

TEST_F(HomeJourneyCampfire, ARefusedLogEndsTheHoldAndTheCellShowsTheWoodHeldAgain) {
    standin::grant(account(), {{kFirewood, 40}});
    standInCamp();
    openCampfire();
    const std::int64_t owned = InfoItem::getNum(kFirewood);
    // Set before the hold, so that its first request is the one refused.
    refuseNext<proto::campfire_add_wood>("server_error");
    hold(find(woodCell()), 1.2);
    settle();
    EXPECT_EQ(requests<proto::campfire_add_wood>().size(), 1U) << "the refusal ends the hold: nothing more is sent";
    EXPECT_EQ(InfoItem::getNum(kFirewood), owned);
    // The cell is checked apart from the item data, since it could still show a lowered number
    // after the count is restored.
    const std::string slot = rowWhere<int>("frame_campfire.flag_list", [](int wood) { return wood == kFirewood; });
    EXPECT_EQ(find(slot + ".flag_slot").as<DropSlot>()->entry().item().num, owned);
    EXPECT_TRUE(isShown("frame_campfire.label_zero")) << "no score from a refused log";
}

}

namespace {

TEST_F(HomeJourneyCampfire, APetSitsOnTheBenchShowsAnEmojiAndThePartyComesBackAfter) {
    hireParty();
    standin::petOf(account(), standin::addPet(account(), kFox, 1, false)).pos = 1;
    // Matches the pos given to the pet above; both are 1.
    account().state<proto::quickSlotsInfo>().pet_index = 1;
    standInCamp();
    walkUpTo(kBench);
    tap("frame_dungeon.nav_seat.button_1");
    settle();
    ASSERT_EQ(topPopUp(), "frame_seat");
    shot("seat_open");

    // Picks the row by type, so the test does not depend on where the pet stands in the list.
    tap(rowWhere<rewardInfo>("frame_seat.flag_list",
                             [](const rewardInfo& entry) { return entry.type == DropType::PET; }) +
        ".bg");
    settle();
    tap("frame_seat.bt_emoji");
    settle();
    ASSERT_EQ(topPopUp(), "frame_emoji");
    tap("frame_emoji.flag_list[1].bg");
    settle();
    EXPECT_EQ(topPopUp(), "frame_seat") << "the picker closes and sends nothing";
    shot("seat_pet_emoji");
    tap("frame_seat.bg_bottom");
    settle();
    EXPECT_FALSE(isShown("frame_seat.bt_emoji")) << "a clean picture hides the controls";
    shot("seat_clean");
    // The same tap on the background works as a switch: the first hides the controls, the second
    // brings them back.
    tap("frame_seat.bg_bottom");
    settle();
    EXPECT_TRUE(isShown("frame_seat.bt_emoji"));

    setLanguage("en");
    shot("seat_pet_emoji_en");
    pressKey(engine::Key::Back);
    settle();
    EXPECT_NE(topPopUp(), "frame_seat");
    const auto player = Player::current.lock();
    // Stops the test here if the player is gone, before the pointer is used.
    ASSERT_TRUE(player);
    EXPECT_EQ(player->getOpacity(), 255) << "the party is back";
    int sitting = 0;
    // Counts the units still attached to the map's high layer; one left there after the seat
    // closes would fail the test.
    ClipOnMap::iterateUnits([&sitting](ClipOnMap& unit) {
        if (unit.getParent() == Map::current->highLayer.get()) ++sitting;
    });
    EXPECT_EQ(sitting, 0) << "no figure stays behind";
    shot("seat_left");
}

}
