// A defence stage at its busiest: ten path signs running on the lanes and sixty monsters walking them, while the
// battle goes on. Its logic and scene graph must leave the frame to its drawing.

#include "benchmarks/harness/frame_clock.h"
#include "benchmarks/harness/target.h"
#include "benchmarks/harness/window.h"
#include "driver/map_fixture.h"
#include "model/attr/combat_attr.h"
#include "ui/pop_manager.h"
#include "view/td/frame_td.h"
#include "view/td/td_scene.h"
#include "world/battle/war_machine.h"
#include "world/battle/war_td.h"
#include "world/map/map_event_manager.h"

namespace {

// Sent along with each extra wave that `keepBusy` prepares, while `waves_` supplies the wave's own
// number.
constexpr int kFordStage = 2;
constexpr int kSigns = 10;
constexpr int kMonsters = 60;
constexpr int kFirstWave = 201;
constexpr int kTdBenchWarmUpFrames = 240;
constexpr double kEndlessLife = 1e9;

/// The twin fords with their stage screen, in a window of their own.
class Stage : public MapFixture {
public:
    // The stage is built on the first call and is not deleted, so a repeated run of the benchmark
    // goes on with the same battle in the same window.
    static Stage& get() {
        static Stage* stage = [] {
            bench::openWindow();
            auto* made = new Stage;
            made->SetUp();
            made->open();
            return made;
        }();
        return *stage;
    }

    /// Tops the lanes up to their monsters and signs, as the waves and the battle screen would.
    void keepBusy() {
        const auto& data = WarMachine::getTdData();
        // Monsters of waves still on the stack count as present. Without them, every frame before
        // a wave has walked out would prepare the same monsters again.
        const int coming = [&] {
            int count = 0;
            for (const auto& wave : data->waveStack) count += static_cast<int>(wave->monArr.size());
            return count;
        }();
        const int standing = static_cast<int>(WarMachine::getUnitsByCamp(WarMachine::kEnemyCamp).size());
        // With 40 standing and 12 coming, 8 are missing: a wave of 5 leaves 3, and another leaves
        // -2 and ends the loop, so the total may pass `kMonsters` a little. The loop ends only if
        // the waves prepared hold monsters.
        for (int missing = kMonsters - standing - coming; missing > 0;) {
            ++waves_;
            // The last argument alternates: wave 101 passes 2, wave 102 passes 1.
            WarMachine::prepareWave(waves_, kFirstWave, 1 + waves_ % 2);
            missing -= static_cast<int>(data->waveStack.back()->monArr.size());
        }
        const MapEventList entries = MapEventManager::getEventByTagArray("td-enter");
        while (static_cast<int>(screen_->signStack.size()) < kSigns) {
            // Signs take the entries in turn: with two entries, the signs at stack sizes 0, 1 and
            // 2 use entries 0, 1 and 0.
            screen_->showSign(entries.at(screen_->signStack.size() % entries.size()));
        }
    }

    int monsters() const { return static_cast<int>(WarMachine::getUnitsByCamp(WarMachine::kEnemyCamp).size()); }
    int signs() const { return static_cast<int>(screen_->signStack.size()); }

private:
    void TestBody() override {}

    void open() {
        CombatAttr::init();
        TdScene::stageID = kFordStage;
        loadMap("td_ford");
        Map::walkOnVislble = false;
        const MapEventRef center = MapEventManager::getEventByTagOne("td-center");
        const MapPoint point = map->tileToMap(center->x, center->y);
        map->scrollTo(point.x, point.y, true);
        map->setFov(point.x, point.y, true);
        screen_ = make<FRAME_td>();
        scene()->addChild(screen_);
        PopManager::closeAll();
        WarMachine::prepareTD(kFordStage);
        // So large a life is meant to outlast whatever the monsters take from it while the
        // benchmark runs.
        WarMachine::getTdData()->life = kEndlessLife;
        WarMachine::startTD(1);
    }

    Ref<FRAME_td> screen_;
    // Raised before use, so the first extra wave is number 101.
    int waves_ = 100;
};

void busy(benchmark::State& state) {
    Stage& stage = Stage::get();
    // These frames run before the measurement, so that it begins with filled lanes.
    for (int frame = 0; frame < kTdBenchWarmUpFrames; ++frame) {
        stage.keepBusy();
        stage.frames(1);
    }
    bench::measure(state, [&] {
        stage.keepBusy();
        stage.frames(1);
    });
    // Both counts are read once, after the last measured frame; they are no averages.
    state.counters["monsters"] = stage.monsters();
    state.counters["signs"] = stage.signs();
}

BENCHMARK(busy)->Name("defence/busy")->UseManualTime()->Unit(benchmark::kMillisecond);

const bench::Target busyShare{
    .what = "logic and scene graph of a defence stage with 10 path signs and 60 monsters, against its drawing",
    .measured = "defence/busy",
    .counter = "share",
    .atMost = 0.25};

}
