// Duels in the stand-in's chat: an invitation that costs its scroll, taken up until it is full, reported as a message
// whose replay anyone can fetch, and liked once.

#include "base/json.h"
#include "driver/game_fixture.h"
#include "driver/scripted_player.h"
#include "driver/server_fixture.h"
#include "proto/arena.h"
#include "proto/chat.h"
#include "proto/user.h"
#include "standin/frame/server.h"
#include "standin/item.h"

#include <map>

namespace {

// Scripted players talk to one server, and a single invitation is followed from its posting
// through a fight, its report, the replay and the like until no one more can take it up. Each step
// uses what an earlier answer or push brought, such as the invitation's index or the fight's seed,
// so the steps cannot be reordered. Pushes wait separately for each player and are read in turn.
constexpr int kWorld = 1;
constexpr int kScroll = 620001;

class StandInChatDuel : public ServerFixture {
protected:
    /// A player with a team, a scroll, in the world channel.
    ScriptedPlayer& player(const std::string& name) {
        auto& made = players_.emplace_back(std::make_unique<ScriptedPlayer>(server().port(), [this] { frames(); }));
        const std::int64_t id = made->login(name).id;
        standin::Account& account = *server().findAccount(id);
        GameFixture::hireParty(account, 5);
        account.state<proto::userInfo>().nickname = name;
        // Exactly one scroll: the first invitation uses it up, and the second is refused for want
        // of another.
        standin::grant(account, {{kScroll, 1}});
        EXPECT_FALSE(made->send(proto::chat_join{.chat_channel = kWorld, .start_index = 0}).err.has());
        ids_[name] = id;
        return *made;
    }

    standin::Account& accountOf(const std::string& name) { return *server().findAccount(idOf(name)); }
    // Throws for a name that `player()` has not made yet.
    std::int64_t idOf(const std::string& name) const { return ids_.at(name); }

private:
    // Held by pointer, so that the references `player()` returned stay valid when later players
    // make the vector grow.
    std::vector<std::unique_ptr<ScriptedPlayer>> players_;
    std::map<std::string, std::int64_t> ids_;
};

TEST_F(StandInChatDuel, AnInvitationIsTakenUpUntilFullAndItsReportCanBeWatchedAndLikedOnce) {
    ScriptedPlayer& ann = player("ann");
    ScriptedPlayer& bob = player("bob");
    EXPECT_FALSE(ann.send(proto::chat_add_battle{.channel = kWorld}).err.has());
    const proto::chatMsg invitation = bob.waitPush<proto::chat_push_msg>().data;
    // Reading Ann's own copy here also clears the way for her later `waitPush`, which must bring
    // the report and not this invitation.
    EXPECT_EQ(ann.waitPush<proto::chat_push_msg>().data->index, invitation.index) << "its author hears it too";
    EXPECT_EQ(invitation.type, 7);
    EXPECT_EQ(invitation.count, 0);
    EXPECT_EQ(invitation.level, 5);
    EXPECT_EQ(standin::held(accountOf("ann"), kScroll), 0) << "the invitation took its scroll";
    EXPECT_EQ(ann.send(proto::chat_add_battle{.channel = kWorld}).err, "item_short");

    EXPECT_EQ(ann.send(proto::chat_battle_start{.index = invitation.index, .channel = kWorld}).err, "chat_battle_self");
    const auto fight = bob.send(proto::chat_battle_start{.index = invitation.index, .channel = kWorld});
    ASSERT_FALSE(fight.err.has());
    ASSERT_EQ(fight.teams->size(), 2u);
    EXPECT_EQ(fight.teams->at(0).id, idOf("bob")) << "the challenger's team comes first";
    EXPECT_EQ(fight.teams->at(1).id, idOf("ann"));
    // Ann's refused try at her own invitation was not counted: only Bob's take is.
    EXPECT_EQ(ann.waitPush<proto::chat_battle_count>().count, 1);
    EXPECT_FALSE(bob.send(proto::arena_battle_confirm{}).err.has()) << "a duel is confirmed as a fight is";

    EXPECT_EQ(bob.send(proto::chat_battle_like{}).err, "chat_no_like") << "nothing was reported yet";
    const std::string record = R"([{"frame":0,"hero":1,"auto":1}])";
    EXPECT_FALSE(bob.send(proto::chat_battle_over{.is_win = 1, .skill_record = record, .lang = "cn"}).err.has());
    EXPECT_EQ(bob.send(proto::chat_battle_over{.is_win = 1, .skill_record = record, .lang = "cn"}).err, "chat_no_fight")
        << "a duel is reported once";
    // The report comes as a new chat message, of type 8 where the invitation was 7, and Ann hears
    // it though Bob sent the result.
    const proto::chatMsg report = ann.waitPush<proto::chat_push_msg>().data;
    EXPECT_EQ(report.type, 8);
    EXPECT_EQ(report.user_info->user_id, idOf("bob"));
    // The pack is JSON text inside the message. Besides the names and the result it carries the
    // `index` and `id` that the replay is asked for with.
    const Value pack = Json::decode(*report.pack);
    EXPECT_EQ(pack["name1"].text(), "bob");
    EXPECT_EQ(pack["name2"].text(), "ann");
    EXPECT_EQ(pack["is_win"].integer(), 1);

    // Anyone may watch it: the same seed, teams and record.
    const auto replay =
        ann.send(proto::chat_get_battle_replay{.index = pack["index"].integer(), .id = pack["id"].integer()});
    // The seed is compared with the one Bob got at the start of the fight, so that the replay is
    // bound to that very duel.
    EXPECT_EQ(replay.seed, fight.seed);
    EXPECT_EQ(replay.skill_record, record);
    EXPECT_EQ(replay.teams->size(), 2u);

    EXPECT_FALSE(bob.send(proto::chat_battle_like{}).err.has());
    EXPECT_EQ(bob.send(proto::chat_battle_like{}).err, "chat_no_like");
    // Bob's like is credited to Ann, his opponent. Of his three tries only the one after the
    // report counted.
    EXPECT_EQ(accountOf("ann").state<proto::chatDuelAccount>().likes, 1);

    // Two more takes fill it.
    for (const char* name : {"cleo", "dan"}) {
        // Bob's take and these two make three. Each comes from a new player and names the same
        // invitation.
        EXPECT_FALSE(
            player(name).send(proto::chat_battle_start{.index = invitation.index, .channel = kWorld}).err.has());
    }
    // Eve is as well equipped as the others, so only the three takes before hers stand in her way.
    EXPECT_EQ(player("eve").send(proto::chat_battle_start{.index = invitation.index, .channel = kWorld}).err,
              "chat_battle_full");
}

}
