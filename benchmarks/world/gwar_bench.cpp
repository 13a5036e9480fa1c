// A guild battle is decided by the simulation alone, in one go, on the server as in the developer's series: its cost
// must grow no faster than its armies. Timed in processor time, which a busy machine does not stretch. Its playback
// of two full armies at triple speed must leave the frame to its drawing.

#include "benchmarks/harness/cpu_clock.h"
#include "benchmarks/harness/frame_clock.h"
#include "benchmarks/harness/target.h"
#include "benchmarks/harness/window.h"
#include "driver/map_fixture.h"
#include "driver/offscreen_world.h"
#include "proto/union.h"
#include "rules/gwar_core.h"
#include "world/gwar/gwar_play.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"

#include <chrono>

namespace {

constexpr int kLineSize = 5;
constexpr int kSeeds = 16;
constexpr int kFullLines = 21;
constexpr double kTripleSpeed = 3;
constexpr int kWarmUpFrames = 150;
/// From the centre tile of the field to the point that the view looks at, as the scene does.
constexpr double kViewOffset = 48;

/// Full lines of warriors, mages and archers in equal thirds, alike on both sides, so that a battle lasts.
TeamArr army(int lines, int camp, int& nextID) {
    TeamArr units;
    for (int index = 0; index < lines * kLineSize; ++index) {
        const auto unit = make<teamOne>();
        unit->id = nextID++;
        unit->camp = camp;
        unit->job = GwarCore::JOBS[static_cast<std::size_t>(index % 3)];
        unit->attrs = {.hp = 3000.0 + index % 7 * 100, .atk = 300.0 + index % 5 * 20, .def = 120};
        unit->battleData.hp = unit->attrs.hp;
        auto info = std::make_shared<proto::gwarHeroInfo>();
        info->base_id = unit->job == GwarCore::JOB::W ? 100020 : unit->job == GwarCore::JOB::A ? 100030 : 100040;
        info->body = "hero_male";
        info->hair = "hair_m1";
        unit->heroInfo = info;
        unit->base_id = static_cast<int>(*info->base_id);
        units.push_back(unit);
    }
    return units;
}

void undrawn(benchmark::State& state, int lines) {
    OffScreenWorld world("torchway-bench");
    std::chrono::duration<double> spent{};
    long long battles = 0;
    long long rounds = 0;
    for ([[maybe_unused]] auto iteration : state) {
        for (int seed = 1; seed <= kSeeds; ++seed) {
            int nextID = 1;
            TeamArr first = army(lines, 1, nextID);
            TeamArr second = army(lines, 2, nextID);
            const auto began = bench::ProcessCpuClock::now();
            GwarCore core;
            core.pvp(std::move(first), std::move(second), seed, {1, 2}, {3, 4});
            const gwarOutcome outcome = core.start();
            spent += bench::ProcessCpuClock::now() - began;
            rounds += outcome.round;
            ++battles;
        }
        state.SetIterationTime(spent.count());
        spent = {};
    }
    state.counters["battles_per_second"] =
        benchmark::Counter(static_cast<double>(battles), benchmark::Counter::kIsRate);
    state.counters["rounds"] = static_cast<double>(rounds) / static_cast<double>(std::max(battles, 1LL));
}

BENCHMARK_CAPTURE(undrawn, lines15, 15)->Name("gwar/undrawn/15")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(undrawn, lines21, 21)->Name("gwar/undrawn/21")->UseManualTime()->Unit(benchmark::kMillisecond);

/// The guild war's field in a window of its own, with a battle of two full armies playing on it.
class GuildField : public MapFixture {
public:
    static GuildField& get() {
        static GuildField* field = [] {
            bench::openWindow();
            auto* made = new GuildField;
            made->SetUp();
            made->loadMap("gwar_1");
            const MapEventRef center = MapEventManager::getEventByTagOne("battle-center");
            const MapPoint point = made->map->tileToMap(center->x, center->y);
            made->map->scrollTo(point.x + kViewOffset, point.y + kViewOffset, true);
            made->map->setFov(point.x + kViewOffset, point.y + kViewOffset, true);
            MapFrameManager::setSuperTimeRatio(kTripleSpeed);
            return made;
        }();
        return *field;
    }

    /// A new battle once the last has ended.
    void keepPlaying() {
        if (play_ && !over_) return;
        if (play_) play_->stop();
        int nextID = 1;
        auto core = std::make_shared<GwarCore>();
        core->pvp(army(kFullLines, 1, nextID), army(kFullLines, 2, nextID), ++seed_, {1, 2}, {3, 4});
        over_ = false;
        play_ = make<GwarPlay>(core, [this](int) { over_ = true; });
        play_->start();
    }

    int units() const { return play_ ? static_cast<int>(play_->unitMap.size()) : 0; }

private:
    void TestBody() override {}

    Ref<GwarPlay> play_;
    bool over_ = false;
    int seed_ = 0;
};

void playback(benchmark::State& state) {
    GuildField& field = GuildField::get();
    field.keepPlaying();
    // Past the march in, into the strikes, with nearly all still standing.
    for (int frame = 0; frame < kWarmUpFrames; ++frame) field.frames(1);
    bench::measure(state, [&] {
        field.keepPlaying();
        field.frames(1);
    });
    state.counters["units"] = field.units();
}

BENCHMARK(playback)->Name("gwar/playback")->UseManualTime()->Unit(benchmark::kMillisecond);

const bench::Target gwarGrowth{.what =
                                   "an undrawn guild battle of two 21-line armies, against one of two 15-line armies",
                               .measured = "gwar/undrawn/21",
                               .against = "gwar/undrawn/15",
                               .atMost = 2.2};

const bench::Target playbackShare{
    .what = "logic and scene graph of a guild battle of two full armies at triple speed, against its drawing",
    .measured = "gwar/playback",
    .counter = "share",
    .atMost = 0.25};

}
