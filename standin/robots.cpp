// Players of the stand-in's own, so that one who plays alone sees a living camp. They have no line: they stand on the
// camp, walk its paths and now and then say a line in the world channel, all through the same handlers as a player,
// and what is pushed to them goes nowhere. Each step is drawn from the stand-in's seed, so that a run is repeated by
// it. A robot says each line once: in the language that all the players who hear the world logged in with, or in its
// own while they speak several, as a player of that language would; a player whose language the lines lack hears the
// robot's own.

#include "proto/chat.h"
#include "proto/login.h"
#include "proto/online.h"
#include "proto/user.h"
#include "runtime/csv_parser.h"
#include "standin/chat.h"
#include "standin/frame/server.h"
#include "standin/hero.h"

#include <memory>
#include <random>
#include <set>
#include <string>

namespace standin {
namespace {

constexpr double kStepSeconds = 4;
constexpr const char* kCamp = "camp";
constexpr int kMapOfItsOwnName = 1;
constexpr int kTeamSize = 3;
constexpr int kHeroRecipe = 1;
constexpr int kWorldChannel = 1;
/// One step in this many is a line said rather than a walk.
constexpr int kTalkEvery = 4;
/// Rows of "lang_long_text", each with a column for every language.
constexpr const char* kLines[] = {"ROBOT_say_1", "ROBOT_say_2", "ROBOT_say_3", "ROBOT_say_4", "ROBOT_say_5"};

struct Robot {
    const char* name;
    const char* nickname;
    /// The language it speaks, a column of "lang_long_text".
    const char* lang;
};

constexpr Robot kRobots[] = {
    {"robot_brom", "Brom", "cn"}, {"robot_ysolde", "Ysolde", "en"}, {"robot_tamsin", "Tamsin", "cn"}};

struct Tile {
    int x;
    int y;
};

/// Tiles of the camp's paths, between the fire and the gate.
constexpr Tile kPaths[] = {{21, 18}, {37, 18}, {37, 20}, {39, 22}, {20, 28}, {21, 29}, {39, 32}, {30, 24}, {28, 26}};

struct Camp {
    explicit Camp(unsigned seed) : random(seed) {}

    std::vector<Client*> robots;
    std::vector<bool> isOnMap;
    /// Where each robot on the camp stands, or walks to.
    std::vector<std::size_t> tileOf;
    std::mt19937 random;
};

Account& robotAccount(Server& server, const Robot& robot) {
    Account* found = server.findAccount(robot.name);
    Account& account = found ? *found : server.createAccount(robot.name);
    account.state<proto::userInfo>().nickname = robot.nickname;
    for (int hired = static_cast<int>(teamOf(account).size()); hired < kTeamSize; ++hired)
        addHero(account, rollHero(account, kHeroRecipe));
    return account;
}

/// A tile of the paths for one robot. Where another robot stands it takes the next tile along, so that no two stand on
/// one spot with their name plates over each other; it is drawn all the same, so that the seed's draws stay as they
/// were.
std::size_t drawTile(Camp& camp, std::size_t which) {
    std::size_t drawn = std::uniform_int_distribution<std::size_t>(0, std::size(kPaths) - 1)(camp.random);
    const auto isTaken = [&](std::size_t tile) {
        for (std::size_t other = 0; other < camp.robots.size(); ++other) {
            if (other != which && camp.isOnMap[other] && camp.tileOf[other] == tile) return true;
        }
        return false;
    };
    for (std::size_t tried = 0; tried < std::size(kPaths) && isTaken(drawn); ++tried)
        drawn = (drawn + 1) % std::size(kPaths);
    return drawn;
}

/// The languages of the line in which those who hear the world are spoken to; none while nobody hears it, so that
/// the history that a later player joins holds no line in a language that is not theirs.
std::set<std::string> languagesHearing(Server& server, const Row& line, const Robot& speaker) {
    std::set<std::string> languages;
    for (const Client* client : server.clientsHearing(channelName(kWorldChannel))) {
        if (client->isRobot() || !client->account()) continue;
        const std::string& lang = client->account()->state<proto::loginLine>().lang;
        languages.insert(!lang.empty() && line.isSet(lang) ? lang : speaker.lang);
    }
    return languages;
}

/// One line, said once in the world as a player says it, so that the send points and the relay hold for it too. Each
/// player hears every line of the channel, so a line said once in each language would reach everyone twice over. A
/// line that the pack lacks is not said.
void talk(Server& server, Camp& camp, Client& robot, const Robot& speaker) {
    const char* id = kLines[std::uniform_int_distribution<std::size_t>(0, std::size(kLines) - 1)(camp.random)];
    const Row line = CsvParser::findCsvData("lang_long_text", id);
    if (!line || !line.isSet(speaker.lang) || !server.handles(proto::chat_add_msg::kName)) return;
    const std::set<std::string> heard = languagesHearing(server, line, speaker);
    if (heard.empty()) return;
    const std::string lang = heard.size() == 1 ? *heard.begin() : std::string(speaker.lang);
    server.ask(robot, proto::chat_add_msg{.msg = line.text(lang), .lang = lang, .channel = kWorldChannel});
}

/// One robot comes onto the camp, takes a walk or says something.
void step(Server& server, Camp& camp) {
    const std::size_t which = std::uniform_int_distribution<std::size_t>(0, camp.robots.size() - 1)(camp.random);
    const std::size_t drawn = drawTile(camp, which);
    const Tile tile = kPaths[drawn];
    Client& robot = *camp.robots[which];
    if (!camp.isOnMap[which]) {
        if (!server.handles(proto::camp_enter::kName)) return;
        const auto entered =
            server.ask(robot, proto::camp_enter{.map_name = kCamp, .type = kMapOfItsOwnName, .x = tile.x, .y = tile.y});
        camp.isOnMap[which] = !entered.err.has();
        camp.tileOf[which] = drawn;
        return;
    }
    if (std::uniform_int_distribution<int>(1, kTalkEvery)(camp.random) == 1) {
        talk(server, camp, robot, kRobots[which]);
        return;
    }
    if (!server.handles(proto::camp_move::kName)) return;
    server.ask(robot, proto::camp_move{.x = tile.x, .y = tile.y});
    camp.tileOf[which] = drawn;
}

void keepWalking(Server& server, const std::shared_ptr<Camp>& camp) {
    server.after(kStepSeconds, [&server, camp] {
        step(server, *camp);
        keepWalking(server, camp);
    });
}

}

void addRobots(Server& server) {
    if (!server.options().robots) return;
    const auto camp = std::make_shared<Camp>(server.options().seed);
    for (const Robot& robot : kRobots) {
        camp->robots.push_back(&server.addRobot(robotAccount(server, robot)));
        camp->isOnMap.push_back(false);
        camp->tileOf.push_back(0);
    }
    keepWalking(server, camp);
}

}
