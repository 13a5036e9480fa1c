/*
 * Plays a battle that `GwarCore` has computed on the current map, one step at a time. `setUp`
 * makes a unit for each record of both camps, and `start` schedules the first `next`. From then on
 * `next` asks the core for a step and `playTurn` sets off its walks or casts, which are counted in
 * `turnLock`. When the count is back at zero a timer calls `next` again, so the chain runs until
 * the core reports a winner after an attack turn or has no further step. Timers and callbacks hold
 * the play weakly, so they do nothing to it once it has gone.
 */
#include "world/gwar/gwar_play.h"

#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/misc_config.h"
#include "ui/alert.h"
#include "world/gwar/hero_gwar.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"

#include <cmath>
#include <fmt/format.h>
#include <numbers>

namespace {

// The mirroring of camp 2 counts from this number and not from the height of its area.
constexpr int kColumns = 5;
/// Frames from `start` to the first step.
constexpr double kFirstStep = 60;
// This and the next two delays count from the moment the lock reaches zero, so the last action to
// finish decides the pause before the next step.
constexpr double kArrivedDelay = 10;
constexpr double kCastDelay = 20;
constexpr double kTurnDelay = 10;
constexpr int kMostCastDelay = 20;
/// Units first stand this many lines behind their places, and march in.
constexpr int kLinesBehind = 2;

// The play whose `setUp` ran last. Being weak, it does not keep the play alive, and `current`
// gives null after it has gone.
Weak<GwarPlay> running;

// Each camp's grid is placed by the map event tagged "area_1" or "area_2". Without that event
// there is no grid, and the callers give no position either.
std::optional<TileRect> areaOf(int camp) {
    const MapEventRef event = MapEventManager::getEventByTagOne(fmt::format("area_{}", camp));
    if (!event) return std::nullopt;
    return TileRect{.x = event->x, .y = event->y, .w = event->w, .h = event->h};
}

}

// ---- The grid on the map

std::optional<TilePos> GwarPlay::getTile(int camp, int column, int line) {
    const auto area = areaOf(camp);
    if (!area) return std::nullopt;
    if (camp == 1) return TilePos{.x = area->x + (line - 1), .y = area->y + (column - 1)};
    return TilePos{.x = area->x + area->w - 1 - (line - 1), .y = area->y + kColumns - column};
}

// The inverse of `getTile`, giving the column as x and the line as y. In an area at x 10, y 4 and
// 8 wide, tile (15, 7) of camp 2 gives column 4 + 5 - 7 = 2 and line (15 - 17) * -1 + 1 = 3. Only
// `tileX` is checked against the area, so a `tileY` outside it gives a column outside 1 to 5.
std::optional<TilePos> GwarPlay::getUnitPos(int camp, int tileX, int tileY) {
    const auto area = areaOf(camp);
    if (!area || tileX < area->x || tileX > area->x + area->w - 1) return std::nullopt;
    const int step = camp == 1 ? 1 : -1;
    const int startX = camp == 1 ? area->x : area->x + area->w - 1;
    const int column = camp == 1 ? tileY - area->y + 1 : area->y + kColumns - tileY;
    return TilePos{.x = column, .y = (tileX - startX) * step + 1};
}

// Types 2 and 3 put the monster `size` tiles before the left edge of camp 1's area; type 3 also
// centres it vertically. With y 4, height 5 and size 2 that is 4 + 2 - 0.5 = 5.5, floored to 5.
// Other types, or a map without the area, keep its own tile, or (0, 0) if it has none.
TilePos GwarPlay::getMonsterCenter(const HeroGwar& monster, int actionType) {
    const TilePos own = monster.tile ? TilePos{monster.tile->x, monster.tile->y} : TilePos{};
    const auto area = areaOf(1);
    if (!area || (actionType != 2 && actionType != 3)) return own;
    const int size = monster.size;
    if (actionType == 2) return {.x = area->x - size, .y = own.y};
    return {.x = area->x - size, .y = static_cast<int>(std::floor(area->y + (area->h - 1) / 2.0 - (size - 1) / 2.0))};
}

// ---- Building

Ref<GwarPlay> GwarPlay::current() {
    return running.lock();
}

// The seed is read through the member `gcore` because `core` has been moved from by then. This
// needs `gcore` to be declared before `random`.
GwarPlay::GwarPlay(std::shared_ptr<GwarCore> core, Callback<void(int)> onOverHandler)
    : gcore(std::move(core)), onOver(std::move(onOverHandler)), random(static_cast<double>(gcore->seed)) {}

GwarPlay::~GwarPlay() {
    stop();
}

void GwarPlay::setUp() {
    running = refOf(this);
    for (const int camp : {1, 2}) {
        for (const TeamOneRef& record : gcore->getTeamArr(camp)) createOne(record, true);
        const int count = gcore->teamCountMap[camp];
        teamCount[camp] = {.max = count, .num = count};
    }
}

// A unit is registered even when there is no map or no area; it is just not displayed. An id that
// is already in `unitMap` gets the new unit in place of the old one.
Ref<HeroGwar> GwarPlay::createOne(const TeamOneRef& record, bool firstPlacement) {
    const Ref<Map> map = Map::current.lock();
    // Only the record's own line is stored in the core, so the first forward turn finds the unit
    // out of place and walks it in. Returned monsters appear directly on their line.
    const int line = firstPlacement ? record->y + kLinesBehind : record->y;
    const auto place = getTile(record->camp, record->x, line);
    const auto unit = make<HeroGwar>();
    unit->gwarCamp = record->camp;
    unit->campAngle = record->camp == 1 ? std::numbers::pi : 0;
    unit->angle = unit->campAngle;
    if (record->type == GwarCore::TEAM_TYPE::MONSTER) {
        unit->setMonster(record->base_id);
    } else {
        unit->setInfo(record->heroInfo);
    }
    if (map && place) {
        const MapPoint center = map->tileToMap(place->x, place->y);
        unit->display(map, center.x, center.y);
    }
    unit->init(record);
    unit->onBattleStart();
    const Weak<GwarPlay> self = refOf(this);
    const int camp = record->camp;
    unit->addEventListener(CombatUnit::kDie.text(), [self, camp](const TargetEvent&) {
        if (const auto play = self.lock()) play->onDie(camp);
    });
    unitMap[record->id] = unit;
    return unit;
}

// ---- Steps

void GwarPlay::start() {
    const Weak<GwarPlay> self = refOf(this);
    nextTimer = MapFrameManager::setTimeout(
        [self] {
            if (const auto play = self.lock()) play->next();
        },
        kFirstStep);
}

// Cancels only the scheduled step. Casts and walks that have begun go on, and may schedule a step
// again when they finish.
void GwarPlay::stop() {
    if (nextTimer) MapFrameManager::clearTimeout(nextTimer);
    nextTimer = {};
}

// Like the two setters below, this calls the new callback at once, so that a listener starts with
// the current state.
void GwarPlay::setChangeCallback(Callback<void(const GwarTeamCounts&)> callback) {
    changeCallback = std::move(callback);
    if (changeCallback) changeCallback(teamCount);
}

void GwarPlay::setNewRoundCallback(Callback<void()> callback) {
    newRoundCallback = std::move(callback);
    if (newRoundCallback) newRoundCallback();
}

void GwarPlay::setBossCallback(Callback<void(const std::optional<GwarBossData>&)> callback) {
    bossCallback = std::move(callback);
    if (bossCallback) bossCallback(bossData);
}

// Null for an id that is unknown or was erased by a forward turn, so callers have to check.
Ref<HeroGwar> GwarPlay::unitOf(int id) const {
    const auto found = unitMap.find(id);
    return found == unitMap.end() ? nullptr : found->second;
}

void GwarPlay::next() {
    nextTimer = {};
    const auto [isOver, winCamp] = gcore->isOver();
    if (gcore->type == GwarCore::TYPE::PVE) {
        // Takes the boss's values from the core again, replacing what `onCastBoss` has counted up
        // since the last step.
        onRoundBoss();
        for (const TeamOneRef& unit : gcore->getTeamArr(2)) {
            if (unit->id != gcore->bossID) continue;
            bossHp = unit->battleData.hp;
            bossHpMax = unit->battleData.hpMax;
        }
        bossLevel = gcore->level;
        bossPveScore = gcore->pveScore;
    }
    // `turnType` is still that of the turn just played, since `playTurn` sets it later. The round
    // and the result are therefore announced only after an attack turn.
    if (turnType == GwarCore::TURN_TYPE::ATTACK) {
        round = gcore->round;
        if (newRoundCallback) newRoundCallback();
    }
    if (isOver && turnType == GwarCore::TURN_TYPE::ATTACK) {
        if (onOver) return onOver(winCamp);
        return Alert::open(StringUtil::replace(getSrcText("阵营{1}胜利"), winCamp));
    }
    auto step = gcore->next(true);
    if (!step) return;
    // Returned monsters need their units before `playTurn`, which looks units up by id.
    for (const TeamOneRef& monster : step->returned) {
        const Ref<HeroGwar> unit = createOne(monster, false);
        const std::string effect = monster->monsterRow.text("born_effect");
        if (!effect.empty()) unit->playEffect(effect);
    }
    // Happens once, in the first step that the core delivers.
    if (!std::exchange(hpResetded, true)) {
        for (const auto& [id, unit] : unitMap) unit->resetHp();
    }
    playTurn(step->turn);
}

// ---- The turn lock

void GwarPlay::turnStart() {
    turnLock = 0;
}

void GwarPlay::turnCoundAdd() {
    ++turnLock;
}

// Must be called exactly once for each `turnCoundAdd`: a missing call leaves the battle waiting,
// and an extra one moves the count off zero. With two attackers the first to finish brings the
// lock from 2 to 1 and schedules nothing; the second brings it to 0 and schedules `next`.
void GwarPlay::turnCoundOver(double delay) {
    --turnLock;
    turnCoundCheck(delay);
    if (gcore->type == GwarCore::TYPE::PVE) onRoundBoss();
}

void GwarPlay::turnCoundCheck(double delay) {
    // Dropping a timer that is still pending keeps at most one step scheduled.
    stop();
    if (turnLock != 0) return;
    if (delay <= 0) return next();
    const Weak<GwarPlay> self = refOf(this);
    nextTimer = MapFrameManager::setTimeout(
        [self] {
            if (const auto play = self.lock()) play->next();
        },
        delay);
}

// ---- Playing a turn

void GwarPlay::playTurn(const gwarTurn& turn) {
    turnStart();
    turnType = turn.turnData.type;
    if (turnType == GwarCore::TURN_TYPE::FORWARD) {
        playForward(turn);
    } else if (turn.turnData.turn > 0) {
        for (const gwarHitMap& group : turn.attackData.groups) {
            for (const auto& [attacker, hits] : group) attackMonster(unitOf(attacker), hits);
        }
    } else if (turn.turnData.job == GwarCore::JOB::M || turn.turnData.job == GwarCore::JOB::A) {
        for (const auto& [attacker, hits] : turn.attackData.hits) attackRange(unitOf(attacker), hits);
    } else if (!turn.attackData.strikes.empty()) {
        // The whole chain of strikes holds one lock, which `playMeleeFrom` gives back at its end.
        turnCoundAdd();
        playMeleeFrom(0, turn);
    }
    // Covers a turn in which nothing took the lock, which would otherwise have nobody to continue
    // it. If something did, this schedules nothing and the last `turnCoundOver` goes on.
    turnCoundCheck(kTurnDelay);
}

void GwarPlay::playForward(const gwarTurn& turn) {
    for (const int id : turn.dieArr) unitMap.erase(id);
    if (turn.roundData) {
        for (const auto& [id, heal] : *turn.roundData) {
            const Ref<HeroGwar> unit = unitOf(id);
            if (!unit) continue;
            // The hp is taken over even when nothing was healed; only the number and the effect
            // need a positive heal.
            unit->battleData.hp = heal.hp;
            if (heal.heal > 0) {
                unit->jumpWord(fmt::format("{}", heal.heal), "font_heal_");
                unit->playEffect(MiscConfig::gwar_effect_heal);
            }
        }
    }
    const Ref<Map> map = Map::current.lock();
    const Weak<GwarPlay> self = refOf(this);
    for (const int camp : {1, 2}) {
        for (const TeamOneRef& record : gcore->getTeamArr(camp)) {
            const Ref<HeroGwar> unit = unitOf(record->id);
            if (!unit || !map) continue;
            // Removed in any case and added again only while the record has a shield, so the
            // picture follows the core each forward turn.
            unit->removeLastingEffect(MiscConfig::shield_effect, true);
            if (record->battleData.shield > 0) unit->addLastingEffect(MiscConfig::shield_effect);
            const auto place = getTile(camp, record->x, record->y);
            if (!place) continue;
            const Ref<Tile> destination = map->getTile(place->x, place->y);
            const MapPoint center = map->tileToMap(place->x, place->y);
            // The right tile is not enough: a unit more than 1 pixel off the centre on either
            // axis, say at 401.5 for 400, still walks there.
            const bool there =
                unit->tile == destination && std::abs(unit->x - center.x) <= 1 && std::abs(unit->y - center.y) <= 1;
            if (there) continue;
            unit->stop();
            unit->stopJump();
            const bool walking = unit->goTile(destination, [self, unit] {
                unit->angle = unit->campAngle;
                if (const auto play = self.lock()) play->turnCoundOver(kArrivedDelay);
            });
            if (walking) turnCoundAdd();
        }
    }
}

void GwarPlay::attackMonster(const Ref<HeroGwar>& attacker, const std::vector<gwarHit>& hits) {
    castAfterDelay(attacker, hits, true);
}

void GwarPlay::attackRange(const Ref<HeroGwar>& attacker, const std::vector<gwarHit>& hits) {
    castAfterDelay(attacker, hits, false);
}

void GwarPlay::castAfterDelay(const Ref<HeroGwar>& attacker, const std::vector<gwarHit>& hits, bool isMonster) {
    if (!attacker) return;
    std::vector<HeroGwar::CastEntry> casts;
    for (const gwarHit& hit : hits) casts.push_back({.target = unitOf(hit.target), .pack = hit.pack});
    // Leaves before the lock is taken, as without a cast no completion would release it.
    if (casts.empty()) return;
    turnCoundAdd();
    const Weak<GwarPlay> self = refOf(this);
    const int delay = random.getInt(1, kMostCastDelay);
    // `casts` is copied into the timer because `hits` is only a reference and the cast starts
    // frames later. `lockDie` spans the cast, and is lifted even if the play has gone by then.
    MapFrameManager::setTimeout(
        [self, attacker, casts, isMonster] {
            attacker->lockDie(true);
            auto onComplete = [self, attacker] {
                attacker->lockDie(false);
                if (const auto play = self.lock()) play->turnCoundOver(kCastDelay);
            };
            if (isMonster) {
                attacker->castMonster(casts, onComplete);
            } else {
                attacker->castRange(casts, onComplete);
            }
        },
        delay, attacker.get());
}

// Plays strikes one after another, each started by the completion of the one before. With three
// strikes, index 2 is the final one and index 3 releases the lock. An empty strike ends the chain
// early, also with one release. `turn` is captured by value because the chain outlasts the call.
void GwarPlay::playMeleeFrom(std::size_t index, const gwarTurn& turn) {
    if (index >= turn.attackData.strikes.size()) return turnCoundOver(kCastDelay);
    const bool isFinal = index + 1 == turn.attackData.strikes.size();
    const Weak<GwarPlay> self = refOf(this);
    attackMelee(turn.attackData.strikes[index], isFinal, [self, index, turn](bool ended) {
        const auto play = self.lock();
        if (!play) return;
        if (ended) return play->turnCoundOver(kCastDelay);
        play->playMeleeFrom(index + 1, turn);
    });
}

void GwarPlay::attackMelee(const std::vector<gwarMeleeHit>& hits, bool isFinal, Callback<void(bool)> onComplete) {
    if (hits.empty()) return onComplete(true);
    // Shared by all hits of the strike; the one that brings it to zero reports the strike as done.
    auto left = std::make_shared<std::size_t>(hits.size());
    // Small strikes start closer together: 3 hits draw delays from 1 to 3 frames, 30 hits from 1
    // to 20.
    const int most = std::min(static_cast<int>(hits.size()), kMostCastDelay);
    for (const gwarMeleeHit& hit : hits) {
        const Ref<HeroGwar> attacker = unitOf(hit.attacker);
        const Ref<HeroGwar> target = unitOf(hit.target);
        const auto done = [left, onComplete, attacker] {
            if (attacker) attacker->lockDie(false);
            if (--*left == 0) onComplete(false);
        };
        const int delay = random.getInt(1, most);
        MapFrameManager::setTimeout(
            [attacker, target, hit, isFinal, done] {
                // A missing attacker still counts as done, or the strike would never complete.
                if (!attacker) return done();
                attacker->lockDie(true);
                attacker->castMelee({.target = target, .pack = hit.pack}, isFinal, done);
            },
            delay);
    }
}

// ---- Deaths and the boss

void GwarPlay::onDie(int camp) {
    --teamCount[camp].num;
    if (changeCallback) changeCallback(teamCount);
}

void GwarPlay::onRoundBoss() {
    if (gcore->type != GwarCore::TYPE::PVE) return;
    for (const TeamOneRef& unit : gcore->getTeamArr(2)) {
        if (unit->id != gcore->bossID) continue;
        bossData = GwarBossData{.level = gcore->level,
                                .score = gcore->pveScore,
                                .hp = unit->battleData.hp,
                                .hpMax = unit->battleData.hpMax};
    }
    // Called even when the boss is not in camp 2's team; the listener then gets the previous data
    // again.
    if (bossCallback) bossCallback(bossData);
}

// Counts the boss down hit by hit between steps, on the play's own values and without changing the
// core. Without a boss in the team nothing happens.
void GwarPlay::onCastBoss(double dmg) {
    TeamOneRef boss;
    for (const TeamOneRef& unit : gcore->getTeamArr(2)) {
        if (unit->id == gcore->bossID) boss = unit;
    }
    if (!boss) return;
    bossHp -= dmg;
    // The score is worked out before the level and hp change below, so it belongs to the level
    // that was hit.
    bossPveScore = GwarCore::bossScore(bossLevel, boss->attrs.hp, bossHp);
    // Damage beyond the remaining hp is not carried over: 130 against 100 hp gives -30, and then
    // the full hp of the next level. At the highest level the hp refills and the level stays.
    if (bossHp <= 0) {
        if (bossLevel < GwarCore::maxLevel()) ++bossLevel;
        bossHp = bossHpMax = GwarCore::bossHpAt(boss->monsterRow, bossLevel);
    }
    bossData = GwarBossData{.level = bossLevel, .score = bossPveScore, .hp = bossHp, .hpMax = bossHpMax};
    if (bossCallback) bossCallback(bossData);
}
