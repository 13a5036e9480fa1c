/*
 * Plays emulated battles one after another on a map and screen that open() creates and close()
 * removes. The constructor sets global switches and the destructor resets them. fight() needs an
 * open stage: it hands the screen the waves and the team, then steps the director until the
 * screen's callback fills in the outcome.
 */
#include "driver/emu_stage.h"

#include "base/error.h"
#include "base/json.h"
#include "devtools/emu/frame_emu.h"
#include "driver/offscreen_world.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/scene.h"
#include "runtime/cookie.h"
#include "runtime/global.h"
#include "runtime/looper.h"
#include "runtime/random.h"
#include "ui/ui_manager.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_effect.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"

namespace {

constexpr double kFrameSeconds = 1 / FrameLooper::kFramesPerSecond;
constexpr std::uint64_t kCosmeticSeed = 7;

}

EmuStage::EmuStage(OffScreenWorld& world, int speed, int timeout) : world_(world) {
    UIManager::init();
    // An empty gear set for the level, cached, so that no gear search runs.
    const Value gear = Value::object({{std::to_string(Battle{}.level), Value::object()}});
    if (!engine::files::write(engine::files::writableFolder() + "emu_equips.txt", Json::encode(gear)))
        fail("the emulator's gear cache could not be written");
    Cookie::set("emu_speed_ratio", speed);
    global.inEmu = true;
    global.monsterNoDropItem = true;
    global.noEffect = true;
    MapEffect::setDisabled(true);
    Cookie::set(FRAME_emu::kOverlevelKey, Value::object({{"timeout", timeout}}));
}

EmuStage::~EmuStage() {
    // The screen and the map go first, while the UI manager and the switches they ran under are
    // still in place.
    close();
    UIManager::clear();
    // What leaving the emulator's scene puts back.
    MapEventManager::clearCustomLevel();
    MapFrameManager::clearSuperTimeRatio();
    MapEffect::setDisabled(false);
    // The switches become false whatever they were before, so two stages must not overlap.
    global.inEmu = global.monsterNoDropItem = global.noEffect = false;
}

// Call close() before opening again, since the stage keeps hold of one map and one screen only.
void EmuStage::open() {
    map_ = world_.scene().add<Map>();
    Map::current = map_;
    // The search for the centre below goes through the events of the map, so the map must be
    // current and loaded by then.
    map_->load("emu_abyss");
    // A battle's field takes in only ground that has been seen.
    if (const MapEventRef center = MapEventManager::getEventByTagOne("battle-center")) {
        if (const Ref<Tile> tile = MapEventManager::getEventCenterTile(center)) {
            const MapPoint point = map_->tileToMap(*tile);
            map_->scrollTo(point.x, point.y, true);
            map_->setFov(point.x, point.y, true);
        }
    }
    screen_ = world_.scene().add<FRAME_emu>(map_, false);
}

void EmuStage::close() {
    // Makes a second close() harmless, and also the destructor's call on a stage that was never
    // opened.
    if (!map_) return;
    screen_->removeFromParent();
    screen_ = {};
    // The exchange empties map_ as it hands the map over, so the stage counts as closed from here
    // on.
    OffScreenWorld::endBattle(std::exchange(map_, {}));
}

EmuStage::Outcome EmuStage::fight(const Battle& battle, int mostFrames) {
    Unseeded::seed(kCosmeticSeed);
    Random random(battle.seed);
    // The waves are drawn from the battle's own seed, which startAbyss() receives as well.
    Waves waves = MapEventManager::getMonsterGroup(
        battle.set, random, {.depth = 1, .custom_max_depth = 1, .custom_abyss_level = battle.level});
    Outcome outcome;
    screen_->startAbyss(
        battle.level, battle.heroLevel, battle.team, battle.level, battle.seed, std::move(waves),
        [&outcome](bool isWin) {
            // Frames and checksum are read at the moment of the result, before the frames between
            // battles go by.
            outcome = {
                .ended = true, .won = isWin, .frames = WarMachine::preFrame(), .checkSum = WarMachine::getCheckSum()};
        },
        battle.set);
    // The limit counts display frames, while the outcome counts battle frames: at a speed of 10, a
    // battle of 1000 battle frames takes about 100 steps.
    for (int frame = 0; !outcome.ended && frame < mostFrames; ++frame) engine::Director::step(kFrameSeconds);
    if (!outcome.ended) return outcome;
    WarMachine::unlockMap();
    map_->battleOff();
    for (int frame = 0; frame < kBetweenFrames; ++frame) engine::Director::step(kFrameSeconds);
    return outcome;
}
