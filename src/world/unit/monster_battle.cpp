// What a monster adds to a combat unit's battle: its entrance, its timed buffs and its death.
#include "model/manual/info_manual_monster.h"
#include "model/modao/info_modao.h"
#include "runtime/global.h"
#include "runtime/sheet_util.h"
#include "world/battle/war_machine.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/monster.h"
#include "world/unit/unit_kinds.h"

namespace {

constexpr double kRushSpeed = 10;
constexpr double kRushHeight = 20;
constexpr int kLeastRushWait = 10;
constexpr int kMostRushWait = 50;

// Keeps an unset cell apart from a 0: a timing buff without a loop fires once, while a loop of 0
// would fire on every update.
std::optional<double> numberIfSet(const Cell& cell) {
    return cell.isSet() ? cell.numberIf() : std::nullopt;
}

std::vector<Monster::TimingBuff> timingBuffsOf(const Row& monster) {
    std::vector<Monster::TimingBuff> buffs;
    for (const Row& entry :
         SheetUtil::getColumnList(monster, {"timing_buff_id", "timing_buff_start", "timing_buff_time", "loop_time"},
                                  {"id", "start", "time", "loop"})) {
        buffs.push_back({entry.id(), entry.number("start"), numberIfSet(entry["time"]), numberIfSet(entry["loop"])});
    }
    return buffs;
}

}

void Monster::onBattleStart(int battleSeed) {
    CombatUnit::onBattleStart(battleSeed);
    // Built anew for each battle, so no `lastFiring` is carried over from an earlier one.
    timingBuffReady = timingBuffsOf(data);
    if (eventInfo().has("rush_type")) rushIn();
    startOut.reset();
    // Stored as an absolute frame: joining at frame 100 with a time of 60 gives 160. The reset
    // above drops the value of an earlier battle.
    if (data.isSet("start_out_time")) startOut = warStartFrame + data.number("start_out_time");
    playEffect(data.text("warn_effect"));
    InfoManualMonster::meet(data.id(), bornAffix);
}

/// It waits unseen at the edge of the battle, and leaps to its place. Without a free edge it just appears.
void Monster::rushIn() {
    const Ref<Tile> edge = nearestTile(WarMachine::getBorderTiles(), *tile);
    if (!edge) return setOpacity(255);
    // Both points are taken before `draw` moves the monster to the edge, for `home` is where the
    // leap must end.
    const MapPoint home = map->tileToMap(tile);
    const MapPoint start = map->tileToMap(edge);
    stop();
    draw(start.x, start.y, true);
    // Out of play until the jump's callback clears this on landing.
    battleOut = true;
    setOpacity(0);

    // Frames at the rush speed: an edge 300 across and 400 down is 500 away, which takes 50
    // frames. The fade-in lasts two thirds of that, about 33.
    const double jumpTime = std::hypot(home.x - start.x, home.y - start.y) / kRushSpeed;
    const auto leap = [this, home, jumpTime] {
        showAlarm();
        getEffectGen()->fadeTo(jumpTime * 2 / 3, 255);
        jump(home, kRushSpeed, kRushHeight, [this] { battleOut = false; }, {}, {}, true);
    };
    const int wait =
        random ? random->getInt(kLeastRushWait, kMostRushWait) : Unseeded::nextInt(kLeastRushWait, kMostRushWait);
    MapFrameManager::setTimeout(leap, wait, this);
    // Taken off the border list so that the next monster to rush in picks another edge.
    WarMachine::removeBorderTile(*edge);
}

void Monster::battleUpdate(bool think) {
    updateTimingBuffs();
    if (isTD()) return battleUpdateTD(think);
    CombatUnit::battleUpdate(think);
}

void Monster::updateTimingBuffs() {
    // Counted from this monster's own `warStartFrame`, so one that joins late still gets its buffs
    // at their full delay.
    const double warTime = WarMachine::getFrame() - warStartFrame;
    for (TimingBuff& entry : timingBuffReady) {
        // The first firing waits for `start`, later ones for `loop` frames since the last. Start
        // 60 and loop 120 fire at 60, 180 and 300; a late firing pushes back those after it.
        const bool isDue =
            entry.lastFiring ? entry.loop && warTime - *entry.lastFiring >= *entry.loop : entry.start <= warTime;
        if (!isDue) continue;
        entry.lastFiring = warTime;
        addBuff(entry.id, {.time = entry.time, .casterID = id});
    }
}

void Monster::battleThink() {
    if (!global.dummy) CombatUnit::battleThink();
}

void Monster::stop(int code) {
    CombatUnit::stop(code);
    // Patrolling resumes only outside battle.
    if (map && !map->isBattle()) waitForPatrol();
}

void Monster::die(bool isBattleOver) {
    // Makes a second call harmless, so effects, kill mana and the tower-defence report happen
    // once.
    if (isDead()) return;
    playEffect(data.text("die_effect"));
    closeWeakPoint();
    UnitKinds::standStill(*this);
    // Leaves the registry at once, so the group lists no longer hold it while it fades away.
    removeFromGroup(*this);
    UnitKinds::fadeAway(*this);
    removeFromMap();
    if (WarMachine::checkMonsterBattle(*this)) InfoModao::addMpKill(info.base_id);
    if (isTD() && !isTDBlock) tdCheckDie();
    CombatUnit::die(isBattleOver);
}

void Monster::setHudVisible(bool shown, std::optional<engine::Color>, bool noSkillbar) {
    // The colour passed in is ignored; the bar takes the camp's colour.
    CombatUnit::setHudVisible(shown, campBarColor(), noSkillbar);
}
