// Players of the stand-in's own, so that one who plays alone sees a living camp. They have no line: they stand on the
// camp and walk its paths through the same handlers as a player, and what is pushed to them goes nowhere. Each move
// is drawn from the stand-in's seed, so that a run is repeated by it.

#include "proto/online.h"
#include "proto/user.h"
#include "standin/frame/server.h"
#include "standin/hero.h"

#include <memory>
#include <random>

namespace standin {
namespace {

constexpr double kStepSeconds = 4;
constexpr const char* kCamp = "camp";
constexpr int kMapOfItsOwnName = 1;
constexpr int kTeamSize = 3;
constexpr int kHeroRecipe = 1;

struct Robot {
    const char* name;
    const char* nickname;
};

constexpr Robot kRobots[] = {{"robot_brom", "Brom"}, {"robot_ysolde", "Ysolde"}, {"robot_tamsin", "Tamsin"}};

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

Tile drawTile(Camp& camp) {
    return kPaths[std::uniform_int_distribution<std::size_t>(0, std::size(kPaths) - 1)(camp.random)];
}

/// One robot comes onto the camp, or takes a walk.
void step(Server& server, Camp& camp) {
    const std::size_t which = std::uniform_int_distribution<std::size_t>(0, camp.robots.size() - 1)(camp.random);
    const Tile tile = drawTile(camp);
    Client& robot = *camp.robots[which];
    if (!camp.isOnMap[which]) {
        if (!server.handles(proto::camp_enter::kName)) return;
        const auto entered =
            server.ask(robot, proto::camp_enter{.map_name = kCamp, .type = kMapOfItsOwnName, .x = tile.x, .y = tile.y});
        camp.isOnMap[which] = !entered.err.has();
        return;
    }
    if (server.handles(proto::camp_move::kName)) server.ask(robot, proto::camp_move{.x = tile.x, .y = tile.y});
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
    }
    keepWalking(server, camp);
}

}
