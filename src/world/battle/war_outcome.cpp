/*
 * Decides whether a running battle is lost or won and carries the result through to the end.
 * internal::testOutcome checks for a loss first, then for the win rule, and hands over to lose()
 * or win(). A win sends the listed events to the server one at a time, then slides the camera
 * back, regroups the team and cleans up. The event list, the report under way and a battle
 * replacement are shared by these steps, so the order in which they are filled, read and emptied
 * matters.
 */
#include "base/callback.h"
#include "engine/clock.h"
#include "model/dungeon/dungeon_events.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_reports.h"
#include "model/dungeon/dungeon_where.h"
#include "model/mission/info_mission.h"
#include "model/online/online_camp.h"
#include "net/connection.h"
#include "rules/drop_type.h"
#include "runtime/cookie.h"
#include "runtime/game_config.h"
#include "runtime/global.h"
#include "runtime/looper.h"
#include "runtime/misc_config.h"
#include "runtime/notify.h"
#include "runtime/ports/screens.h"
#include "world/battle/war_internal.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_effect.h"
#include "world/map/map_framing.h"
#include "world/map/tile.h"
#include "world/unit/monster.h"
#include "world/unit/team_manager.h"

#include <malloc.h>

namespace WarMachine {
namespace {

constexpr const char* kSlowMotionTag = "WarMachine_over";
constexpr double kSlowMotion = 0.5;
constexpr double kClosingPlayDelay = 30;
constexpr double kCameraReturnFrames = 30;

// Looper timeouts are counted in frames here, hence the multiplication by the frame rate.
constexpr double kResendFrames = GameConfig::request_lock_c * FrameLooper::kFramesPerSecond;
constexpr double kOfflineRetryFrames = 60;

// The missions' checkpoints for the first fight of a run.
constexpr int kFirstOfSeveralFights = 2;
constexpr int kOnlyFight = 3;
constexpr int kOnVictory = 3;

/// The report of one event, which is repeated until a reply comes.
struct Report {
    MapEventRef event;
    // Handed on from report to report; it runs once the list of events is empty.
    Done onSent;
    // Counts the requests made for this event; above zero, the next one is marked as a retry.
    int tries = 0;
    // Pending call of sendReport for the same report; cleared by a reply or a final refusal.
    TimeoutId resend;
};

// Events of this battle still to be reported, the first one at the front. An event leaves the list
// just before its report is sent, so it stops being a listed event from then on.
MapEventList eventDataStack;
/// The one under way. Replies to any other come too late.
Ref<Report> currentReport;

// Takes the front place in the event list when a drama battle starts; null leaves the list alone.
MapEventRef dramaReplacedEvent;
// No value keeps the monsters' own drops, whereas an empty vector replaces them with nothing.
std::optional<std::vector<rewardInfo>> dramaReplacedDrop;

TimeoutId afterFrames(double frames, const Done& action) {
    return Looper::setTimeout(action, frames, Map::current.lock().get());
}

bool belongsTo(const CombatUnit& unit, const MapEventRef& event) {
    return unit.eventPack && unit.eventPack->eventData == event;
}

// Walks the clips on the map instead of a camp's unit list. The result is a list of its own, so
// callers may kill units while looping over it.
Units enemiesOnMap() {
    Units enemies;
    for (const Ref<ClipOnMap>& clip : ClipOnMap::getUnitList({UnitType::kMonster, UnitType::kSummoned})) {
        const auto unit = clip.as<CombatUnit>();
        if (unit && unit->battleData.camp == kEnemyCamp) enemies.push_back(unit);
    }
    return enemies;
}

// Splits the loot into consecutive runs, one for each enemy monster that may drop loot, the
// earlier ones getting the larger shares. Without such a monster the loop never runs, so there is
// no division by zero and the loot goes to nobody.
void shareOut(const std::vector<rewardInfo>& loot) {
    std::vector<Ref<Monster>> carriers;
    for (const Ref<CombatUnit>& unit : getUnitsByCamp(kEnemyCamp)) {
        const auto monster = unit.as<Monster>();
        if (monster && internal::mayDropLoot(*monster)) carriers.push_back(monster);
    }
    const auto count = std::ssize(carriers);
    // Rounds up, so five rewards for three carriers end at 2, 4 and 5, giving shares of 2, 2 and
    // 1. A single reward goes to the first carrier, and the other two get an empty replacement.
    const auto endOfShare = [&](std::ptrdiff_t i) { return loot.begin() + (std::ssize(loot) * i + count - 1) / count; };
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        checkedAt(carriers, i)->replacedDrop.emplace(endOfShare(i), endOfShare(i + 1));
    }
}

// ---- The reports

void reportNextEvent(const Done& onSent);

// Runs for the first attempt and again from the timer. A timer that outlived its report finds
// another current one, or none, and does nothing.
void sendReport(const Ref<Report>& report) {
    if (report != currentReport) return;
    const int index = report->event->index;
    // An event already finished needs no request, so the chain moves straight on to the next.
    if (InfoDungeon::getEventInfo(index)->fin > 0) return reportNextEvent(report->onSent);

    const bool isOnline = Connection::getStat() == "connected" && Connection::ingame;
    // Set before the request goes out, so that a lost reply still leads to another attempt.
    // Offline, the same timer merely looks again for a connection.
    report->resend = afterFrames(isOnline ? kResendFrames : kOfflineRetryFrames, [report] { sendReport(report); });
    if (!isOnline) return;

    const auto onTaken = [report](const proto::eventCompletion& reply) {
        // After a resend two replies may arrive for one event. The first moves currentReport on,
        // so the second stops here and its drops are not added twice.
        if (report != currentReport) return;
        Looper::clearTimeout(report->resend);
        for (const auto& granted : reply.ex_data->drop_list) internal::addServerDrop(DropType::ITEM, granted.base_id);
        reportNextEvent(report->onSent);
    };
    const auto onRefusedForGood = [report] { Looper::clearTimeout(report->resend); };
    // False for the first request, true for each one after it; offline rounds return earlier and
    // do not count.
    const bool isResend = report->tries++ > 0;
    InfoDungeon::finishMonsterYD(getMaxClass(), index, onTaken, {},
                                 {.isRetry = isResend, .onRefusedForGood = onRefusedForGood});
}

// Takes the front event off the list and sends it; each accepted report calls back here until the
// list is empty, and then onSent runs. Resetting currentReport first makes replies to the previous
// report count as late.
void reportNextEvent(const Done& onSent) {
    currentReport.reset();
    if (eventDataStack.empty()) return onSent();
    currentReport = make<Report>(Report{.event = eventDataStack.front(), .onSent = onSent});
    eventDataStack.erase(eventDataStack.begin());
    // Passes a copy because sendReport takes a reference: for a finished event it comes back here,
    // where currentReport is reset, and the report with its onSent must outlive that.
    sendReport(Ref(currentReport));
}

// ---- The closing play of a win

/// Gives freed memory back to the system, unless that took long the last time.
void releaseMemory() {
    constexpr double kForgetting = 0.9;
    const double lastTime = Cookie::get("gc_time").number(0);
    // Skipping shrinks the stored time, so a slow trim does not rule out later ones. With a
    // threshold of 0.1 and a stored 0.12, two wins store 0.108 and 0.0972, and the third trims
    // again.
    if (lastTime >= MiscConfig::gc_threhold_time) return Cookie::set("gc_time", kForgetting * lastTime);
    const double began = engine::clock::monotonic();
    malloc_trim(0);
    Cookie::set("gc_time", engine::clock::monotonic() - began, true);
}

// Acts only when exactly one monster event of the run is finished. The mission gets the middle
// tile of the event's area: x 4 with w 3 gives 5.
void triggerFirstVictory(const MapEventRef& event) {
    const auto fights = InfoDungeon::getEventTimes("monster");
    if (fights.finished != 1 || !event) return;
    const Ref<Tile> tile = Map::current->getTile(event->x + (event->w - 1) / 2, event->y + (event->h - 1) / 2);
    if (!tile) return;
    InfoMission::trigger(fights.total == 1 ? kOnlyFight : kFirstOfSeveralFights, kOnVictory, {tile->x, tile->y},
                         event->index);
}

// Callback of the regrouping. It lifts the map lock set by start() before picking up drops and
// telling listeners.
void onRegrouped() {
    internal::state().mapLocked = false;
    if (const auto player = Player::current.lock(); player && InfoDungeon::isAutoPick()) player->autopickDropItem();
    notify::dispatch(WarMachine::kBattleOverDrama);
    notify::dispatch(InfoDungeon::kGuideRantile);
}

void playClosing(const MapEventRef& firstEvent) {
    const Ref<Map> map = Map::current.lock();
    // Uses the tag under which win() slowed a cleared field, bringing the factor from 0.5 back to
    // 1.
    MapEffect::bulletTime(kSlowMotionTag, 1);
    map->battleOff();
    TeamManager::regroup(onRegrouped);
    normalSpeed();

    // Cleanup waits for the camera to arrive; without a player there is no camera move and it runs
    // at once. The event is captured because the reports have already taken it off the list.
    const auto onCameraBack = [firstEvent] {
        clean();
        if (const auto player = Player::current.lock()) Unit::setFocusUnit(player);
        reclaimDropItem();
        releaseMemory();
        triggerFirstVictory(firstEvent);
    };
    const Ref<Player> player = Player::current.lock();
    if (!player) return onCameraBack();
    MapFraming::frameAfterFight(*map, player->position());
    map->tweenFov(player->x, player->y, kCameraReturnFrames);
    map->tweenToUnit(player, kCameraReturnFrames, onCameraBack);
}

void announceEnd() {
    notify::dispatch(WarMachine::kBattleOver);
    TeamManager::stopAllRevive();
}

// ---- Winning and losing

bool isLost() {
    if (global.isTestBattle) return false;
    const auto isHero = [](const Ref<CombatUnit>& unit) { return unit->type == UnitType::kHero; };
    // In a dungeon the battle is lost once no hero is left in the camp, even if other units such
    // as pets remain. Elsewhere the counted units decide.
    const bool isWiped = InfoDungeon::inDungeon() ? std::ranges::none_of(getUnitsByCamp(kOwnCamp), isHero)
                                                  : internal::countedUnits(kOwnCamp) == 0;
    const std::optional<int> timeout = loseTimeout();
    return isWiped || (timeout && frame() >= *timeout);
}

void lose() {
    over();
    OnlineCamp::dieout();
    const auto& params = createParams();
    // A handler from the battle's creator takes the place of the defeat screen and of the steps
    // tied to closing it.
    if (params && params->onBattleLose) return params->onBattleLose();
    showBattleLose([] {
        internal::state().event_on = false;
        if (const auto map = Map::current.lock()) map->battleOff();
    });
}

void win() {
    over();
    OnlineCamp::battleOver();
    if (winType() == WinType::kClearField) MapEffect::bulletTime(kSlowMotionTag, kSlowMotion);
    // Read now, since sending the reports empties the list.
    const MapEventRef firstEvent = getEventData();
    // Replies can take long, so the map of the win is remembered; if another map is current by
    // then, the closing is dropped.
    const Done onSent = [firstEvent, map = Map::current] {
        if (!map || map.lock() != Map::current.lock()) return;
        internal::state().event_on = false;
        announceEnd();
        afterFrames(kClosingPlayDelay, [firstEvent] { playClosing(firstEvent); });
    };
    const auto& params = createParams();
    // The creator's handler takes over the sending and receives onSent to continue with the
    // closing.
    if (params && params->onBattleWin) return params->onBattleWin(onSent);
    if (winType() == WinType::kSurvive) {
        // Surviving to the time limit can leave enemies standing, so those of all listed events
        // die, not just the first event's. The loop runs over a copy, which keeps it valid if the
        // list changes meanwhile.
        for (const MapEventRef& event : MapEventList(eventDataStack)) {
            for (const Ref<CombatUnit>& enemy : getEventEnemy(event)) enemy->die();
        }
    }
    sendBattleOver(onSent, firstEvent);
}

}

// Returns true when the battle is lost or the current wave is done. Loss comes first, so if both
// sides fall in the same frame the battle is lost. A further wave holds back win().
bool internal::testOutcome() {
    if (isLost()) {
        lose();
        return true;
    }
    const bool hasSurvived = winType() == WinType::kSurvive && frame() >= winParam();
    const bool hasCleared = winType() == WinType::kClearField && countedUnits(kEnemyCamp) == 0;
    if (hasSurvived) notify::dispatch(WarMachine::kTimeCountStop);
    if (!hasSurvived && !hasCleared) return false;
    if (!awaitNextWave()) win();
    return true;
}

// Dropping the current report also silences its timer and late replies, as both compare themselves
// with it.
void internal::resetEvents() {
    eventDataStack.clear();
    currentReport.reset();
}

bool internal::isListedEvent(const MapEventRef& event) {
    return std::ranges::count(eventDataStack, event) > 0;
}

void internal::applyReplacedBattle() {
    if (dramaReplacedEvent) {
        // Makes room so that front() exists; the placeholder is overwritten at once.
        if (eventDataStack.empty()) eventDataStack.emplace_back();
        eventDataStack.front() = dramaReplacedEvent;
    }
    if (dramaReplacedDrop) shareOut(*dramaReplacedDrop);
}

void internal::forgetReplacedBattle() {
    setReplacedBattle({}, std::nullopt);
}

// Holds for the next start() only, which forgets it whether or not it was applied.
void setReplacedBattle(MapEventRef event, std::optional<std::vector<rewardInfo>> drops) {
    dramaReplacedEvent = std::move(event);
    dramaReplacedDrop = std::move(drops);
}

void addEventData(const MapEventRef& event) {
    if (event && !internal::isListedEvent(event)) eventDataStack.push_back(event);
}

MapEventRef getEventData(int position) {
    // Positions count from 1: with two events, 1 and 2 return them, while 0 and 3 return an empty
    // reference.
    if (position < 1 || position > std::ssize(eventDataStack)) return {};
    return checkedAt(eventDataStack, position - 1);
}

std::vector<int> getEventIndexArr() {
    std::vector<int> indices;
    for (const MapEventRef& event : eventDataStack) indices.push_back(event->index);
    return indices;
}

bool checkMonsterBattle(const CombatUnit& monster) {
    return on() && monster.eventPack && internal::isListedEvent(monster.eventPack->eventData);
}

bool checkEventIndex(int eventIndex) {
    return on() && std::ranges::count(getEventIndexArr(), eventIndex) > 0;
}

Units getEventEnemy(const MapEventRef& event) {
    Units enemies = enemiesOnMap();
    std::erase_if(enemies, [&](const Ref<CombatUnit>& unit) { return !belongsTo(*unit, event); });
    return enemies;
}

void killAllMonster(const MapEventRef& event) {
    for (const Ref<CombatUnit>& unit : enemiesOnMap()) {
        // Summoned units fall with their summoner's event even if they do not carry it themselves.
        if (belongsTo(*unit, event) || (unit->summoner && belongsTo(*unit->summoner, event))) unit->die();
    }
}

void sendBattleOver(const Done& onSent, const MapEventRef& firstEvent) {
    killAllMonster(firstEvent);
    // With this set, no event is reported and onSent runs directly.
    if (InfoMission::dramaFinishBattleEventIndex) return onSent();
    reportNextEvent(onSent);
}

void sendJoinedOver(const Done& onSent, const MapEventRef& ownEvent) {
    // The own event is taken out first, so only the remaining ones are reported.
    std::erase(eventDataStack, ownEvent);
    reportNextEvent(onSent);
}

void showBattleLose(const Done& onClose) {
    announceEnd();
    // The flag is used up by one loss: that one continues as an ended battle, with no defeat
    // screen and no call of onClose.
    if (std::exchange(internal::state().noLose, false)) return notify::dispatch(WarMachine::kBattleOverDrama);
    internal::state().locked = true;
    ports::openDefeat(OnlineCamp::isOnlineStage(), onClose);
}

}
