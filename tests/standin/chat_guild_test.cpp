// The guild's channel in the stand-in's chat: open to the members of a guild, heard by them alone, with a history of
// its own for each guild, and the guild's name with each message of a member.

#include "driver/scripted_player.h"
#include "driver/server_fixture.h"
#include "proto/chat.h"
#include "proto/union.h"
#include "proto/user.h"
#include "standin/dungeon.h"
#include "standin/frame/server.h"
#include "standin/item.h"

#include <map>

namespace {

constexpr int kWorld = 1;
constexpr int kGuild = 2;
constexpr int kGuildLayer = 3;
constexpr int kGold = 100100;

class StandInChatGuild : public ServerFixture {
protected:
    /// A player far enough down for guilds, with gold for a founding.
    ScriptedPlayer& player(const std::string& name) {
        auto& made = players_.emplace_back(std::make_unique<ScriptedPlayer>(server().port(), [this] { frames(); }));
        const std::int64_t id = made->login(name).id;
        standin::Account& account = *server().findAccount(id);
        account.state<proto::userInfo>().nickname = name;
        standin::reachLayer(account, kGuildLayer, kGuildLayer);
        standin::grant(account, {{kGold, 5000}});
        ids_[made.get()] = id;
        return *made;
    }

    static std::int64_t found(ScriptedPlayer& leader, const std::string& name) {
        const auto reply = leader.send(
            proto::union_create{.info = proto::unionSettings{.union_name = name, .lang = "en", .union_type = 1}});
        EXPECT_FALSE(reply.err.has());
        return reply.union_info->union_id;
    }

    void admit(ScriptedPlayer& leader, ScriptedPlayer& member, std::int64_t guild) {
        EXPECT_FALSE(member.send(proto::union_join{.is_join = 1, .union_id = guild}).err.has());
        EXPECT_FALSE(leader.send(proto::union_join_answer{.is_pass = 1, .user_id = ids_.at(&member)}).err.has());
    }

    static std::string join(ScriptedPlayer& who, int channel) {
        const auto reply = who.send(proto::chat_join{.chat_channel = channel, .start_index = 0});
        return reply.err.has() ? *reply.err : std::string();
    }

    static std::vector<std::string> history(ScriptedPlayer& who, int channel) {
        const auto reply = who.send(proto::chat_join{.chat_channel = channel, .start_index = 0});
        std::vector<std::string> texts;
        for (const proto::chatMsg& message : *reply.list) texts.push_back(message.msg);
        return texts;
    }

    static void say(ScriptedPlayer& who, int channel, const std::string& text) {
        EXPECT_FALSE(who.send(proto::chat_add_msg{.msg = text, .lang = "en", .channel = channel}).err.has()) << text;
    }

private:
    std::vector<std::unique_ptr<ScriptedPlayer>> players_;
    std::map<const ScriptedPlayer*, std::int64_t> ids_;
};

TEST_F(StandInChatGuild, OnlyTheMembersJoinAndHearTheGuildsChannelAndEachGuildHasItsOwn) {
    ScriptedPlayer& ann = player("ann");
    ScriptedPlayer& bob = player("bob");
    ScriptedPlayer& cyd = player("cyd");
    EXPECT_EQ(join(ann, kGuild), "union_none") << "no guild, no guild's channel";

    const std::int64_t lamps = found(ann, "Lamplighters");
    admit(ann, bob, lamps);
    found(cyd, "Ravens");
    for (ScriptedPlayer* each : {&ann, &bob, &cyd}) EXPECT_EQ(join(*each, kGuild), "");

    say(ann, kGuild, "Boss at nine");
    const proto::chatMsg heard = bob.waitPush<proto::chat_push_msg>().data;
    EXPECT_EQ(heard.msg, "Boss at nine");
    EXPECT_EQ(heard.channel, kGuild);
    EXPECT_EQ(heard.union_info->union_name, "Lamplighters") << "a member's message carries the guild's name";
    EXPECT_EQ(heard.union_info->lang, "en");
    EXPECT_EQ(ann.waitPush<proto::chat_push_msg>().data->msg, "Boss at nine") << "its sender hears it too";
    // What one guild says, the other does not hear: the next that each member hears is its own guild's.
    say(cyd, kGuild, "Ravens only");
    EXPECT_EQ(cyd.waitPush<proto::chat_push_msg>().data->msg, "Ravens only");
    say(ann, kGuild, "Ann again");
    EXPECT_EQ(bob.waitPush<proto::chat_push_msg>().data->msg, "Ann again");
    EXPECT_EQ(ann.waitPush<proto::chat_push_msg>().data->msg, "Ann again");
    EXPECT_EQ(history(bob, kGuild), (std::vector<std::string>{"Boss at nine", "Ann again"}));
    EXPECT_EQ(history(cyd, kGuild), std::vector<std::string>{"Ravens only"});
    EXPECT_EQ(cyd.pushesWaiting<proto::chat_push_msg>(), 0);

    // A member who has left hears the guild no more, though the line still listens, and may not join it again.
    EXPECT_FALSE(bob.send(proto::union_exit{}).err.has());
    bob.forgetPushes();
    say(ann, kGuild, "Bob has gone");
    EXPECT_EQ(ann.waitPush<proto::chat_push_msg>().data->msg, "Bob has gone");
    EXPECT_EQ(join(bob, kGuild), "union_none");
    EXPECT_EQ(bob.pushesWaiting<proto::chat_push_msg>(), 0) << "what came before the answer to the join";
    EXPECT_EQ(bob.send(proto::chat_add_msg{.msg = "Still here?", .lang = "en", .channel = kGuild}).err, "union_none");
    EXPECT_EQ(join(bob, kWorld), "") << "the world stays open";
}

}
