// The camp with other players walking in it, against the camp alone. Their moves come as the stand-in pushes them to
// the game, and the game walks each of them with one path search: its followers keep to the leader's trail.

#include <GLES2/gl2.h>

#include "benchmarks/harness/cpu_clock.h"
#include "benchmarks/harness/target.h"
#include "benchmarks/harness/window.h"
#include "driver/game_fixture.h"
#include "engine/director.h"
#include "engine/internal/device.h"
#include "engine/internal/draw_list.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "proto/online.h"
#include "proto/user.h"
#include "standin/frame/server.h"
#include "world/map/map.h"
#include "world/unit/online_players.h"
#include "world/unit/player.h"

#include <chrono>
#include <utility>

// Every call of the map's path search from the game's code comes through here: the benchmark is linked with the
// search wrapped (see CMakeLists.txt), and counts the calls.
Path realFindPath(Map* map, const Ref<Tile>& start, const Ref<Tile>& end,
                  const PathOptions& options) asm("__real__ZN3Map8findPathERK3RefI4TileES4_RK11PathOptions");
Path countedFindPath(Map* map, const Ref<Tile>& start, const Ref<Tile>& end,
                     const PathOptions& options) asm("__wrap__ZN3Map8findPathERK3RefI4TileES4_RK11PathOptions");

namespace {

long long pathSearches = 0;

}

Path countedFindPath(Map* map, const Ref<Tile>& start, const Ref<Tile>& end, const PathOptions& options) {
    ++pathSearches;
    return realFindPath(map, start, end, options);
}

namespace {

using WorkClock = bench::ProcessCpuClock;
using Seconds = std::chrono::duration<double>;

constexpr int kPlayers = 50;
constexpr int kPlayersBenchFrames = 600;
/// Each player is sent somewhere new every this many frames, one player after another.
constexpr int kMoveEvery = 100;
/// How far from the traveller the others walk, in tiles, so that all of them are on the screen.
constexpr int kReach = 7;
constexpr int kMapOfItsOwnName = 1;

class Camper : public GameFixture {
public:
    static Camper& get() {
        static Camper* camper = [] {
            bench::openWindow();
            auto* made = new Camper;
            made->SetUp();
            made->standInCamp();
            made->wait(1);
            return made;
        }();
        return *camper;
    }

    /// The update and the drawing of one frame, in the processor time of the whole process. `updated` gets the update's
    /// share.
    Seconds frame(Seconds& updated) {
        const auto began = WorkClock::now();
        frames(1);
        const auto stepped = WorkClock::now();
        updated += stepped - began;
        list_.restart(engine::Director::viewSize(), {0, 0, 0, 255});
        engine::Renderer(list_).drawNode(*engine::Director::runningScene());
        engine::gatherApart(list_);
        calls_ += list_.calls.size();
        // The benchmark's window is all screen.
        const engine::PixelBox screen = engine::Director::screenArea();
        engine::Device::get().drawToWindow(list_, {.window = {screen.width, screen.height}, .screen = screen});
        glFinish();
        return WorkClock::now() - began;
    }

    /// The open tiles around the traveller.
    std::vector<const Tile*> groundAround() const {
        std::vector<const Tile*> open;
        const Tile& middle = *Player::current->tile;
        Map::current->forEachTile([&](Tile& tile) {
            const bool isNear = std::max(std::abs(tile.x - middle.x), std::abs(tile.y - middle.y)) <= kReach;
            if (isNear && tile.getWalk() == 0 && &tile != &middle) open.push_back(&tile);
        });
        return open;
    }

    /// Players of the stand-in's own, each with a party, who come onto the camp as a player on a line does.
    std::vector<standin::Client*> bringPlayers(const std::vector<const Tile*>& ground) {
        std::vector<standin::Client*> others;
        for (int index = 0; index < kPlayers; ++index) {
            const std::string name = "walker_" + std::to_string(index);
            standin::Account& account = server().createAccount(name);
            account.state<proto::userInfo>().nickname = name;
            hireParty(account);
            standin::Client& other = server().addRobot(account);
            const Tile& at = *ground[index * 7 % ground.size()];
            const auto entered = server().ask(
                other, proto::camp_enter{.map_name = "camp", .type = kMapOfItsOwnName, .x = at.x, .y = at.y});
            if (entered.err.has()) return {};
            others.push_back(&other);
        }
        return others;
    }

    /// The draw calls of the frames since the last time this was asked.
    std::size_t takeCalls() { return std::exchange(calls_, 0); }

    void move(standin::Client& other, const Tile& to) { server().ask(other, proto::camp_move{.x = to.x, .y = to.y}); }

private:
    void TestBody() override {}

    engine::DrawList list_;
    std::size_t calls_ = 0;
};

void players(benchmark::State& state) {
    Camper& camper = Camper::get();
    for ([[maybe_unused]] auto iteration : state) {
        Seconds aloneUpdate{};
        camper.frame(aloneUpdate); // uploads the pictures and compiles the shaders
        aloneUpdate = {};
        Seconds alone{};
        camper.takeCalls();
        for (int frame = 0; frame < kPlayersBenchFrames; ++frame) alone += camper.frame(aloneUpdate);
        const std::size_t aloneCalls = camper.takeCalls();

        const std::vector<const Tile*> ground = camper.groundAround();
        if (ground.size() < 2) return state.SkipWithError("no open ground around the traveller");
        const std::vector<standin::Client*> others = camper.bringPlayers(ground);
        camper.wait(1);
        if (others.size() != kPlayers || OnlineCamp::shownPlayers().size() != kPlayers)
            return state.SkipWithError("the other players are not on the camp");

        camper.takeCalls();
        Seconds together{};
        Seconds togetherUpdate{};
        long long moves = 0;
        long long searches = 0;
        for (int frame = 0; frame < kPlayersBenchFrames; ++frame) {
            if (frame % (kMoveEvery / kPlayers) == 0) {
                const int which = frame / (kMoveEvery / kPlayers) % kPlayers;
                const Tile& to = *ground[(static_cast<std::size_t>(which) * 13 + frame) % ground.size()];
                camper.move(*others[which], to);
                ++moves;
            }
            const long long before = pathSearches;
            together += camper.frame(togetherUpdate);
            searches += pathSearches - before;
        }
        state.SetIterationTime(together.count());
        state.counters["alone_ms"] = 1000 * alone.count() / kPlayersBenchFrames;
        state.counters["players_ms"] = 1000 * together.count() / kPlayersBenchFrames;
        state.counters["alone_update_ms"] = 1000 * aloneUpdate.count() / kPlayersBenchFrames;
        state.counters["players_update_ms"] = 1000 * togetherUpdate.count() / kPlayersBenchFrames;
        state.counters["alone_calls"] = static_cast<double>(aloneCalls) / kPlayersBenchFrames;
        state.counters["players_calls"] = static_cast<double>(camper.takeCalls()) / kPlayersBenchFrames;
        state.counters["ratio"] = together / alone;
        state.counters["moves"] = static_cast<double>(moves);
        state.counters["searches_per_move"] = static_cast<double>(searches) / static_cast<double>(moves);
        if (searches == 0) state.SkipWithError("the moves ran no path search: they were not walked");
    }
}

// ./bench runs it in a process of its own, as it brings players onto the traveller's camp for good.
BENCHMARK(players)
    ->Name("players/camp_50")
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

const bench::Target cost{.what = "a camp frame with 50 other players walking, against the camp alone",
                         .measured = "players/camp_50",
                         .counter = "ratio",
                         .atMost = 1.5};
const bench::Target searches{.what = "path searches of the game for each move of another player",
                             .measured = "players/camp_50",
                             .counter = "searches_per_move",
                             .atMost = 1};

}
