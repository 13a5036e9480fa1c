// The stand-in's rooms, as players on lines of their own see them.

#include "driver/scripted_player.h"
#include "driver/server_fixture.h"
#include "proto/tower.h"
#include "standin/dungeon.h"
#include "standin/login.h"

#include <map>

namespace {

// Runs tower rooms through several logged-in players against one fixture server, checking both the
// reply to each request and the pushes that the others receive. A test logs its players in first,
// since a push can only be awaited on a player that exists, then sends requests and waits for the
// pushes in the order they are expected. Errors are compared as short strings.
constexpr int kTower = 1101;
constexpr int kLockedTower = 1102;

class StandInTower : public ServerFixture {
protected:
    ScriptedPlayer& player(const std::string& name) {
        // Each player sits behind its own pointer, so the references that tests hold stay valid
        // when the vector grows for the next one.
        auto& made = players_.emplace_back(std::make_unique<ScriptedPlayer>(server().port(), [this] { frames(); }));
        ids_[name] = made->login(name).id;
        return *made;
    }

    // Throws for a name that was never passed to player().
    std::int64_t idOf(const std::string& name) { return ids_.at(name); }

private:
    std::vector<std::unique_ptr<ScriptedPlayer>> players_;
    std::map<std::string, std::int64_t> ids_;
};

TEST_F(StandInTower, MatchingFillsTheOldestOpenRoomAndThoseWhoBrowseHearOfIt) {
    ScriptedPlayer& browser = player("browser");
    ScriptedPlayer& ann = player("ann");
    ScriptedPlayer& bob = player("bob");
    // The browser opens the list while it is still empty and never enters a room, so the create,
    // update and kill pushes below reach it as an onlooker.
    EXPECT_TRUE(browser.send(proto::tower_enter_ui{}).room_list->empty());

    const auto made = ann.send(proto::tower_enter_room{.room_id = kTower});
    const auto created = browser.waitPush<proto::room_create>();
    EXPECT_EQ(created.id, made.inst_id);
    EXPECT_EQ(created.count, 1);
    EXPECT_EQ(created.name, "tower");

    // Without an inst_id the request asks for a match; the count going from 1 to 2 shows that no
    // second room was made.
    const auto matched = bob.send(proto::tower_enter_room{.room_id = kTower});
    EXPECT_EQ(matched.inst_id, made.inst_id);
    EXPECT_EQ(browser.waitPush<proto::room_update>().count, 2);
    EXPECT_EQ(ann.waitPush<proto::room_enter>().user_id, idOf("ann"));
    EXPECT_EQ(ann.waitPush<proto::room_enter>().user_id, idOf("bob"));
    EXPECT_EQ(bob.waitPush<proto::room_enter>().user_id, idOf("ann")) << "the joiner hears of every member";
    EXPECT_EQ(bob.waitPush<proto::room_enter>().user_id, idOf("bob"));

    // The room is full for a third, and goes when the last one leaves.
    EXPECT_EQ(player("cleo").send(proto::tower_enter_room{.room_id = kTower, .inst_id = made.inst_id}).err,
              "room_full");
    EXPECT_FALSE(ann.send(proto::room_exit{}).err.has());
    EXPECT_EQ(bob.waitPush<proto::room_exit_push>().user_id, idOf("ann"));
    EXPECT_EQ(browser.waitPush<proto::room_update>().count, 1);
    bob.send(proto::room_exit{});
    EXPECT_EQ(browser.waitPush<proto::room_kill>().id, made.inst_id);
    EXPECT_TRUE(browser.send(proto::tower_enter_ui{}).room_list->empty());
}

TEST_F(StandInTower, OnlyAMemberMarksItselfAndACodeNamesARoomOfThatTowerOnly) {
    ScriptedPlayer& ann = player("ann");
    ScriptedPlayer& bob = player("bob");
    EXPECT_EQ(bob.send(proto::room_ready{.is_ready = 1}).err, "room_not_in");
    EXPECT_EQ(bob.send(proto::room_exit{}).err, "room_not_in");

    const auto made = ann.send(proto::tower_enter_room{.room_id = kTower, .is_private = 1});
    EXPECT_EQ(made.is_private, 1);
    EXPECT_EQ(bob.send(proto::tower_enter_room{.room_id = 1201, .inst_id = made.inst_id}).err, "room_not_exist");
    // An explicit inst_id of 0 is looked up as a room and refused; only leaving the field out asks
    // for a match.
    EXPECT_EQ(bob.send(proto::tower_enter_room{.room_id = kTower, .inst_id = 0}).err, "room_not_exist");
    EXPECT_EQ(bob.send(proto::tower_enter_room{.room_id = kLockedTower}).err, "tower_locked");
    EXPECT_EQ(bob.send(proto::tower_enter_room{.room_id = 999}).err, "tower_not_exist");

    // A match never lands in a private room.
    EXPECT_NE(bob.send(proto::tower_enter_room{.room_id = kTower}).inst_id, made.inst_id);
}

TEST_F(StandInTower, TheCountdownStartsWhenAllAreReadyAndStopsWhenOneIsNot) {
    ScriptedPlayer& ann = player("ann");
    ScriptedPlayer& bob = player("bob");
    const auto made = ann.send(proto::tower_enter_room{.room_id = kTower, .is_private = 1});
    bob.send(proto::tower_enter_room{.room_id = kTower, .inst_id = made.inst_id});

    EXPECT_FALSE(ann.send(proto::room_ready{.is_ready = 1}).err.has());
    EXPECT_EQ(bob.waitPush<proto::room_ready_push>().is_ready, 1);
    // Checked after Bob has received Ann's ready push: one ready member of two starts nothing.
    EXPECT_EQ(bob.pushesWaiting<proto::room_countdown_start>(), 0);
    EXPECT_EQ(bob.send(proto::room_ready{.is_ready = 2}).err, "bad_request");
    bob.send(proto::room_ready{.is_ready = 1});
    // The push carries the moment the countdown ends, not its length: at server time 1000 it would
    // be 1005.
    EXPECT_EQ(ann.waitPush<proto::room_countdown_start>().time, server().now() + 5);

    bob.send(proto::room_ready{.is_ready = 0});
    ann.waitPush<proto::room_countdown_cancel>();
    // One who goes away leaves the room, and those left hear of it.
    bob.leave();
    // No room_exit was sent, so this push comes from the departure alone.
    ann.waitPush<proto::room_exit_push>();
}

}
