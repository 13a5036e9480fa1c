/*
 * Checks the list of things that keep the player from moving on: a banner, pop-ups, the back key's
 * callback, a script and its dialog. One test opens them in turn, compares now() and describe()
 * with what is open, and waits for isFree() between the stages, so that nothing left from one
 * shows up in the next.
 */
#include "view/common/player_hold.h"

#include "driver/story_fixture.h"
#include "runtime/app.h"
#include "ui/notice.h"
#include "ui/pop_confirm.h"
#include "ui/pop_manager.h"
#include "ui/pop_msg.h"
#include "world/story/pop_mapname.h"

namespace {

using PlayerHold::Hold;
using PlayerHold::Kind;
using Holds = std::vector<Hold>;

class PlayerHoldTest : public StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        standInCamp();
        // The lists below are compared whole, so anything still open from entering the camp would
        // spoil them.
        ASSERT_TRUE(waitUntil(PlayerHold::isFree)) << PlayerHold::describe();
    }
};

TEST_F(PlayerHoldTest, ListsWhatHoldsThePlayerUntilItEnds) {
    POP_mapname::open("map");
    EXPECT_EQ(PlayerHold::now(), (Holds{{Kind::Banner, "pop_mapname"}}));
    EXPECT_FALSE(PlayerHold::isHeldBy({Kind::PopUp, Kind::Script}));
    EXPECT_TRUE(waitUntil(PlayerHold::isFree, 5)) << "a banner goes by itself";

    POP_msg::open("one");
    POP_confirm::open("two");
    Notice::exit();
    settle();
    // The pop-up opened last comes first, and the back key's callback follows the pop-ups.
    const Holds all{
        {Kind::PopUp, "com_exit"}, {Kind::PopUp, "pop_confirm"}, {Kind::PopUp, "pop_msg"}, {Kind::BackKey, ""}};
    EXPECT_EQ(PlayerHold::now(), all);
    EXPECT_EQ(PlayerHold::describe(), "pop-up 'com_exit', pop-up 'pop_confirm', pop-up 'pop_msg', back key's callback");
    tap("com_exit.cancel_pb");
    tap("pop_confirm.confirm_pb");
    settle();
    // Cancelling the exit question has also released the back key, so the first pop-up is alone.
    EXPECT_EQ(PlayerHold::now(), (Holds{{Kind::PopUp, "pop_msg"}}));
    PopManager::closeAll();
    EXPECT_TRUE(waitUntil(PlayerHold::isFree, 5)) << PlayerHold::describe();

    provideScript("talk", {"10 dialog bard_farewell"}, "is_drama=1");
    ASSERT_TRUE(DramaManager::start("talk"));
    ASSERT_TRUE(waitUntil(POP_dialog::isOpening));
    // A running script is listed ahead of the dialog it has opened.
    EXPECT_EQ(PlayerHold::now().front(), (Hold{Kind::Script, "talk"}));
    EXPECT_TRUE(PlayerHold::isHeldBy({Kind::Dialog}));
    readDialog();
    ASSERT_TRUE(waitUntil(storyIsOver));
    EXPECT_TRUE(waitUntil(PlayerHold::isFree, 5)) << PlayerHold::describe();
}

}
