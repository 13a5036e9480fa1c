// The stand-in's own players, who walk the camp and talk in the world through the same handlers as a player on a line.

#include "driver/scripted_player.h"
#include "driver/server_fixture.h"
#include "model/user/login_flow.h"
#include "proto/chat.h"
#include "proto/login.h"
#include "proto/online.h"

#include <gmock/gmock.h>

#include <map>
#include <memory>
#include <set>

namespace {

class StandInRobots : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        serverOptions.robots = true;
    }

    /// What the robots ask of the camp for a while, as "name enter x y" or "name move x y".
    std::vector<std::string> watch(double seconds) {
        auto asked = std::make_shared<std::vector<std::string>>();
        server().on<proto::camp_enter>([asked](standin::Account& account, const auto& request, auto&) {
            asked->push_back(
                fmt::format("{} enter {} {} {}", account.name(), *request.map_name, *request.x, *request.y));
        });
        server().on<proto::camp_move>([asked](standin::Account& account, const auto& request, auto&) {
            asked->push_back(fmt::format("{} move {} {}", account.name(), *request.x, *request.y));
        });
        wait(seconds);
        return *asked;
    }

    /// What players who have logged in with these languages (none when empty), all at once, and joined the world
    /// channel each hear the robots say for a while, as "nickname lang: text".
    std::vector<std::vector<std::string>> listenTogether(double seconds, const std::vector<std::string>& langs) {
        std::vector<std::unique_ptr<ScriptedPlayer>> listeners;
        for (const std::string& lang : langs) {
            ScriptedPlayer& listener =
                *listeners.emplace_back(std::make_unique<ScriptedPlayer>(server().port(), [this] { frames(); }));
            const std::string user = listeners.size() == 1 ? "listener" : fmt::format("listener_{}", listeners.size());
            proto::auth_login_qudao login{{.token = "token", .user_id = user, .channel_type = "1", .lang = lang}};
            login.magi = InfoUser::signatureOf(login);
            EXPECT_FALSE(listener.send(login).err.has());
            EXPECT_FALSE(listener.send(proto::chat_join{.chat_channel = 1, .start_index = 0}).err.has());
        }
        for (const auto& listener : listeners) listener->forgetPushes();
        wait(seconds);
        std::vector<std::vector<std::string>> heard;
        for (const auto& listener : listeners) {
            std::vector<std::string>& lines = heard.emplace_back();
            while (listener->pushesWaiting<proto::chat_push_msg>() > 0) {
                const proto::chatMsg message = listener->waitPush<proto::chat_push_msg>().data;
                EXPECT_EQ(message.channel, 1);
                lines.push_back(fmt::format("{} {}: {}", *message.user_info->nickname, *message.lang, *message.msg));
            }
        }
        return heard;
    }

    /// A player of that language, logged in as `user` and in the world channel, and the history that it was given.
    std::unique_ptr<ScriptedPlayer> joinWorld(const std::string& user, const std::string& lang,
                                              std::vector<proto::chatMsg>* history = nullptr) {
        auto player = std::make_unique<ScriptedPlayer>(server().port(), [this] { frames(); });
        proto::auth_login_qudao login{{.token = "token", .user_id = user, .channel_type = "1", .lang = lang}};
        login.magi = InfoUser::signatureOf(login);
        EXPECT_FALSE(player->send(login).err.has());
        const auto joined = player->send(proto::chat_join{.chat_channel = 1, .start_index = 0});
        EXPECT_FALSE(joined.err.has());
        if (history) *history = *joined.list;
        return player;
    }

    std::vector<std::string> listen(double seconds, const std::string& lang = "") {
        return listenTogether(seconds, {lang}).front();
    }
};

TEST_F(StandInRobots, RobotsComeOntoTheCampAndWalkItAsTheSeedSays) {
    const std::vector<std::string> first = watch(60);
    ASSERT_GE(first.size(), 10U);
    std::set<std::string> entered;
    for (const std::string& request : first) {
        const std::string name = request.substr(0, request.find(' '));
        if (request.find(" enter camp ") != std::string::npos) entered.insert(name);
        EXPECT_TRUE(entered.contains(name)) << "a robot walks only once it stands on the camp: " << request;
    }
    EXPECT_EQ(entered.size(), 3U);
    EXPECT_EQ(server().clientsOn("camp").size(), 0U) << "the handlers of this test place nobody";

    // The same seed walks them the same way again; the robots keep their accounts.
    restartServer();
    EXPECT_EQ(watch(60), first);
    serverOptions.seed = 2;
    restartServer();
    EXPECT_NE(watch(60), first);
}

TEST_F(StandInRobots, NoTwoRobotsStandOnOneTile) {
    std::map<std::string, std::string> standing;
    for (const std::string& request : watch(600)) {
        const std::string name = request.substr(0, request.find(' '));
        const std::size_t numbers = request.find_first_of("0123456789", name.size());
        standing[name] = request.substr(numbers);
        for (const auto& [other, tile] : standing) {
            if (other != name) EXPECT_NE(tile, standing[name]) << request << " where " << other << " stands";
        }
    }
    EXPECT_EQ(standing.size(), 3U);
}

TEST_F(StandInRobots, RobotsTalkInTheWorldInTheirOwnLanguageAsTheSeedSays) {
    const std::vector<std::string> first = listen(180);
    ASSERT_GE(first.size(), 2U);
    const std::set<std::string> said = {"有人一起去地城吗？",
                                        "谁知道第三层的路？",
                                        "谁有多余的药水？",
                                        "今天的塔好难。",
                                        "欢迎新来的朋友！",
                                        "Anyone for the dungeon?",
                                        "Who knows the way through layer three?",
                                        "Has anyone a spare potion?",
                                        "The tower is hard today.",
                                        "Welcome, newcomers!"};
    for (const std::string& line : first) {
        const std::string text = line.substr(line.find(": ") + 2);
        EXPECT_TRUE(said.contains(text)) << line;
        if (line.starts_with("Ysolde ")) EXPECT_TRUE(line.starts_with("Ysolde en: ")) << line;
        if (line.starts_with("Brom ")) EXPECT_TRUE(line.starts_with("Brom cn: ")) << line;
    }

    restartServer();
    EXPECT_EQ(listen(180), first);
    serverOptions.seed = 2;
    restartServer();
    EXPECT_NE(listen(180), first);
}

TEST_F(StandInRobots, RobotsSpeakToAPlayerInTheLanguageItLoggedInWith) {
    const struct {
        const char* lang;
        std::set<std::string> lines;
    } cases[] = {
        {"en",
         {"Anyone for the dungeon?", "Who knows the way through layer three?", "Has anyone a spare potion?",
          "The tower is hard today.", "Welcome, newcomers!"}},
        {"cn", {"有人一起去地城吗？", "谁知道第三层的路？", "谁有多余的药水？", "今天的塔好难。", "欢迎新来的朋友！"}}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.lang);
        restartServer();
        const std::vector<std::string> heard = listen(180, each.lang);
        ASSERT_GE(heard.size(), 2U);
        std::set<std::string> speakers;
        for (const std::string& line : heard) {
            const std::size_t space = line.find(' ');
            const std::size_t colon = line.find(": ");
            speakers.insert(line.substr(0, space));
            EXPECT_EQ(line.substr(space + 1, colon - space - 1), each.lang) << line;
            EXPECT_TRUE(each.lines.contains(line.substr(colon + 2))) << line;
        }
        EXPECT_GE(speakers.size(), 2U) << "robots of either language speak to it";
    }
}

TEST_F(StandInRobots, RobotsSayEachLineOnceInTheirOwnLanguageToPlayersOfTwoLanguages) {
    const std::vector<std::vector<std::string>> heard = listenTogether(180, {"en", "cn"});
    ASSERT_GE(heard[0].size(), 2U);
    EXPECT_EQ(heard[0], heard[1]) << "both hear every line of the channel";
    for (const std::string& line : heard[0]) {
        const std::string speaker = line.substr(0, line.find(' '));
        EXPECT_EQ(line.substr(0, line.find(':')), speaker + (speaker == "Ysolde" ? " en" : " cn")) << line;
    }
}

TEST_F(StandInRobots, APlayerWhoJoinsLaterFindsTheRobotsLinesOfOtherLanguagesLeftOutOfTheHistory) {
    {
        const auto english = joinWorld("listener", "en");
        EXPECT_FALSE(english->send(proto::chat_add_msg{.msg = "Hello, camp!", .lang = "en", .channel = 1}).err.has());
        wait(180);
    }
    std::vector<proto::chatMsg> history;
    const auto chinese = joinWorld("newcomer", "cn", &history);
    std::vector<std::string> lines;
    for (const proto::chatMsg& message : history) lines.push_back(fmt::format("{} {}", *message.lang, *message.msg));
    EXPECT_THAT(lines, testing::ElementsAre("en Hello, camp!")) << "a player's line stays, the robots' English goes";

    wait(180);
    std::vector<proto::chatMsg> later;
    joinWorld("newcomer", "cn", &later);
    EXPECT_GT(later.size(), history.size()) << "what the robots said to this player is kept for it";
    for (const proto::chatMsg& message : later) {
        if (*message.msg != "Hello, camp!") EXPECT_EQ(*message.lang, "cn") << *message.msg;
    }
}

}
