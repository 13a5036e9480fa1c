// A whole frame of the game, split into its logic, its scene graph and its drawing. Mesa draws in software here, so
// the drawing is the part that a machine without a graphics card pays for; what the game itself adds must stay small
// beside it.

#include <GLES2/gl2.h>
#include <malloc.h>

#include "benchmarks/harness/cpu_clock.h"
#include "benchmarks/harness/frame_clock.h"
#include "benchmarks/harness/target.h"
#include "benchmarks/harness/window.h"
#include "driver/game_fixture.h"
#include "driver/grid_map.h"
#include "driver/sparrer.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/image.h"
#include "engine/internal/device.h"
#include "engine/internal/draw_list.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "runtime/global.h"
#include "world/map/map.h"
#include "world/unit/player.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using bench::FrameClock;
using bench::measure;
using bench::Seconds;

constexpr double kFrameSeconds = EngineFixture::kFrameSeconds;
constexpr double kMegabyte = 1024.0 * 1024.0;

/// The game as a player has it, beside the stand-in, for all benchmarks of this file. It never ends: the process does.
class Traveller : public GameFixture {
public:
    static Traveller& get() {
        static Traveller* traveller = [] {
            bench::openWindow();
            auto* made = new Traveller;
            made->SetUp();
            made->standInCamp();
            made->wait(1); // until the camp has settled, as a player sees it
            return made;
        }();
        return *traveller;
    }

    /// From the camp into the first layer, once.
    void enterAbyss() {
        if (!std::exchange(isInAbyss_, true)) standInAbyss(1);
    }

    bool isInAbyss() const { return isInAbyss_; }

private:
    void TestBody() override {}

    bool isInAbyss_ = false;
};

void camp(benchmark::State& state) {
    Traveller& player = Traveller::get();
    if (player.isInAbyss()) return state.SkipWithError("the camp is measured in a process of its own");
    measure(state, [&] { player.frames(1); });
    malloc_trim(0);
    state.counters["heap_mb"] = static_cast<double>(mallinfo2().uordblks) / kMegabyte;
}

/// The real time that the player waits, at 60 frames a second, and the time that the work of those frames took.
void campToDungeon(benchmark::State& state) {
    Traveller& player = Traveller::get();
    for ([[maybe_unused]] auto iteration : state) {
        const std::int64_t firstFrame = engine::Director::frameCount();
        const auto began = Clock::now();
        player.enterAbyss();
        const Seconds took = Clock::now() - began;
        const auto frames = static_cast<double>(engine::Director::frameCount() - firstFrame);
        state.SetIterationTime(took.count());
        state.counters["waited_s"] = std::max(frames * kFrameSeconds, took.count());
        state.counters["work_s"] = took.count();
    }
}

/// The open tiles of the map, nearest to the player first, ties in the map's order.
std::vector<Tile*> openGroundAroundPlayer() {
    std::vector<Tile*> open;
    Map::current->forEachTile([&](Tile& tile) {
        if (tile.getWalk() == 0 && &tile != Player::current->tile.get()) open.push_back(&tile);
    });
    const Tile& middle = *Player::current->tile;
    std::ranges::stable_sort(open, {}, [&](const Tile* tile) {
        return std::max(std::abs(tile->x - middle.x), std::abs(tile->y - middle.y));
    });
    return open;
}

/// Readies a battle of the party on the current map against that many monsters, which stand on the open ground around
/// it from that ring outwards and hardly fall, and starts it. Returns how many it placed.
int muster(int monsters, int firstRing) {
    readyOpenBattle(1);
    for (const Ref<Hero>& hero : Player::current->getTrainUnits()) {
        hero->setUndeadable(true);
        WarMachine::addUnit(hero, WarMachine::kOwnCamp, "bench");
    }
    const AttrSet tough{{"hp", 1e7}, {"atk", 30}, {"def", 10}};
    int placed = 0;
    const Tile& middle = *Player::current->tile;
    for (Tile* tile : openGroundAroundPlayer()) {
        if (placed == monsters) break;
        if (std::max(std::abs(tile->x - middle.x), std::abs(tile->y - middle.y)) < firstRing) continue;
        const int attack = placed++ % 4 == 0 ? 10002 : 10001;
        Sparrer::join(WarMachine::kEnemyCamp, tile->x, tile->y, {.attrs = tough, .skills = {attack}});
    }
    WarMachine::start();
    return placed;
}

/// The party on the first layer, against 30 monsters that stand around it, drawn with the map and the HUD. Each
/// repetition goes on with the same battle.
void battle(benchmark::State& state) {
    constexpr int kMonsters = 30;
    /// The party's own ring is left free, so that every monster has a way in.
    constexpr int kFirstRing = 2;
    Traveller& player = Traveller::get();
    static const int placed = [&] {
        player.enterAbyss();
        return muster(kMonsters, kFirstRing);
    }();
    measure(state, [&] { player.frames(1); });
    if (!WarMachine::on() || placed < kMonsters) state.SkipWithError("not the battle to measure");
}

/// The party walking to and fro on the first layer, its monsters paying it no heed, drawn with the map and the HUD: the
/// camera looks at what the party walks past at every frame of it.
void abyssWalk(benchmark::State& state) {
    constexpr int kLegTiles = 6;
    Traveller& player = Traveller::get();
    player.enterAbyss();
    global.ignore = true;
    const Tile& start = *Player::current->tile;
    std::vector<Ref<Tile>> ends{Player::current->tile};
    for (Tile* tile : openGroundAroundPlayer()) {
        const int far = std::max(std::abs(tile->x - start.x), std::abs(tile->y - start.y));
        if (far == kLegTiles &&
            !Map::current->findPath(Player::current->tile, Map::current->getTile(tile->x, tile->y)).empty()) {
            ends.push_back(Map::current->getTile(tile->x, tile->y));
            break;
        }
    }
    if (ends.size() < 2) return state.SkipWithError("no open ground to walk to");
    std::size_t leg = 0;
    int walking = 0, frames = 0;
    measure(state, [&] {
        if (!Player::current->moving) {
            const MapPoint to = Map::current->tileToMap(ends[++leg % ends.size()]);
            Player::current->go(to.x, to.y);
        }
        player.frames(1);
        ++frames;
        walking += Player::current->moving ? 1 : 0;
    });
    global.ignore = false;
    if (Map::current->isBattle() || walking * 2 < frames) state.SkipWithError("not the walk to measure");
}

// ./bench runs each of these in a process of its own, as they walk the one traveller from the camp into the abyss.
BENCHMARK(camp)->Name("frame/camp")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(campToDungeon)
    ->Name("frame/camp_to_dungeon")
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(battle)->Name("frame/battle_30")->UseManualTime()->Unit(benchmark::kMillisecond);
// Frames enough for some walks to and fro, in one repetition: the walk goes on where the last frame left it.
BENCHMARK(abyssWalk)
    ->Name("frame/abyss_walk")
    ->UseManualTime()
    ->Iterations(240)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

const bench::Target campShare{.what = "logic and scene graph of a camp frame, against drawing it in software",
                              .measured = "frame/camp",
                              .counter = "share",
                              .atMost = 0.25};
const bench::Target walkShare{.what = "logic and scene graph of a frame of a walk in the abyss, against its drawing",
                              .measured = "frame/abyss_walk",
                              .counter = "share",
                              .atMost = 0.25};
const bench::Target battleShare{.what = "logic and scene graph of a 30-monster battle frame, against its drawing",
                                .measured = "frame/battle_30",
                                .counter = "share",
                                .atMost = 0.25};

}
