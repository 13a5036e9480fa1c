#include "world/story/drama_manager.h"

#include "base/callback.h"
#include "base/ref.h"
#include "model/dungeon/dungeon_events.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "runtime/global.h"
#include "runtime/log.h"
#include "runtime/looper.h"
#include "runtime/notify.h"
#include "runtime/ports/battle_state.h"
#include "runtime/ports/hud.h"
#include "runtime/ports/map_scene.h"
#include "runtime/ports/screens.h"
#include "ui/layer_config.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/story/drama_code.h"
#include "world/story/pop_aside.h"
#include "world/story/pop_curtain.h"
#include "world/story/pop_dialog.h"
#include "world/unit/monster.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

namespace DramaManager {
namespace {

/// A fast-forward gives up on a wait that is longer than this, as a walk is while map time stands: a player's skip ends
/// there, and a trunk-back replay goes on past it.
constexpr int kLongestSkippedWait = 60 * 60;

/// A script that is playing.
struct Play {
    Start how;
    Ref<const DramaScript> script;
    int position = 0;
    /// Counted from 1 within the group of `position`.
    int eventIndex = 0;
    int nextEvent = 1;
};

struct FastForward {
    std::optional<EventPlace> target;
    bool isTrunkBack = false;
};

Ref<Play> current;
std::optional<FastForward> fastForward;
std::set<std::string> freezeTags;
/// Tells the wait under way from those that have been given up.
int waitSerial = 0;
bool isStepping = false;
bool inBranch = false;
bool popLocked = false;
std::string testMap;
std::vector<Callback<void()>> recoverQueue;
/// From the end of a branch until the scene goes: the way back has asked the server for the run.
bool isReturning = false;
/// The map whose "exit_map" is being heard.
Weak<Map> watchedMap;

void dropFreezes() {
    freezeTags.clear();
    ++waitSerial;
}

/// True if the group has run to its end. The events after one that ends the script still run.
bool runGroup(Play& play) {
    const auto group = play.script->timeline.find(play.position);
    if (group == play.script->timeline.end()) return true;
    const MapSwitch stepping(isStepping, true);
    while (play.nextEvent <= std::ssize(group->second)) {
        play.eventIndex = play.nextEvent++;
        runEvent(checkedAt(group->second, play.eventIndex - 1));
        if (fastForward && fastForward->target == EventPlace{play.position, play.eventIndex}) {
            cancelSkip();
            return false;
        }
        if (isFrozen()) return false;
    }
    return true;
}

void step(int frames) {
    if (isStepping) return;
    const Ref<Play> play = current;
    for (int frame = 0; frame < frames && play && play == current && !isFrozen(); ++frame) {
        if (!runGroup(*play) || play != current) continue;
        play->nextEvent = 1;
        if (++play->position > play->script->max) over(true);
    }
}

void onTick(const Tick& tick) {
    step(tick.sharp);
}

void setPopLocked(bool locked) {
    if (std::exchange(popLocked, locked) || locked) LayerConfig::setPopLocked("DramaManager", locked);
}

/// While a story plays, monsters keep the peace and its actors may walk where nobody sees.
void holdWorld(bool held) {
    WarMachine::setNextNoLose(false);
    Monster::noCheckBattle = held;
    Map::walkOnVislble = !held;
}

void haltPlayer() {
    const auto player = Player::current.lock();
    if (!player) return;
    player->setGoDirectionLocked("drama_start", true);
    player->stop();
    player->clearGoDirectionLocked();
    player->setMapTouchEnabled(false);
}

void watchMap() {
    const auto map = Map::current.lock();
    if (!map || watchedMap.lock() == map) return;
    watchedMap = map;
    notify::safeRegister(map.get(), InfoDungeon::kExitMap, [] { over(false); });
}

/// Takes a frame that follows the name out of it.
void splitName(Start& how) {
    const std::size_t colon = how.name.find(':');
    if (colon == std::string::npos) return;
    how.startIndex = Cell(how.name.substr(colon + 1)).integer();
    how.name.erase(colon);
}

void stopPlaying() {
    opening = false;
    current = {};
    Looper::stopLoop(&current, onTick);
    holdWorld(false);
}

void closeTalk() {
    POP_dialog::close();
    POP_aside::close();
}

/// What brings the party back to where it stands now, and the script to the event under way.
Callback<void()> wayBackTo(const Play& trunk) {
    std::optional<TeamManager::TrainInfo> train;
    if (const auto player = Player::current.lock()) {
        train = {.x = player->x, .y = player->y, .angle = player->angle, .train = player->getTrainPoints()};
    }
    return [train, how = trunk.how, place = EventPlace{trunk.position, trunk.eventIndex}] {
        if (train && Player::current) {
            // Put back beside what it met, the party is not fought before the script holds the world again: a fight
            // would stop the replay, and the script would begin again.
            const MapSwitch unwatched(Monster::noCheckBattle, true);
            TeamManager::recoverTrain(*train);
        }
        if (start(how)) skip(place, true);
    };
}

}

bool isFrozen() {
    return !freezeTags.empty();
}

Started start(Start how) {
    if (global.autodown) return {};
    if (current && !how.isBranch && !how.isReset) {
        Log::debug("the story {} is still playing", current->how.name);
        return {};
    }
    splitName(how);
    const auto script = DramaScript::load(how.name);
    if (!script) return {};
    if (script->needsClearUi && LayerConfig::isUiExist()) return {.underPopUp = true};

    if (script->dramaType == 0) showCurtain(false);
    current = make<Play>(Play{.how = how, .script = script, .position = how.startIndex});
    opening = true;
    inBranch = how.isBranch;
    dropFreezes();
    holdWorld(true);
    haltPlayer();
    setPopLocked(script->locksPopUps);
    tileOffset = how.eventData ? TilePos{how.eventData->xOffset, how.eventData->yOffset} : TilePos{};
    watchMap();
    initCustomPreset();
    ports::stopControl();
    showCurtain(true);
    Looper::startLoop(&current, onTick);
    return {.started = true};
}

Started start(const std::string& name, Callback<void()> onComplete, const MapEventRef& event) {
    return start(Start{.name = name, .onComplete = std::move(onComplete), .eventData = event});
}

void testStart(Start how) {
    splitName(how);
    const auto script = DramaScript::load(how.name);
    if (!script) return;
    // Clearing first ends the script without a word, and no curtain is left over a script that has none.
    clearOnRetry();
    over(false);
    POP_curtain::close();
    closeTalk();
    ports::closeHint();

    const std::string here = ports::currentMap();
    testMap = script->mapName.empty() ? here : script->mapName;
    if (testMap == here) {
        start(how);
    } else {
        putRecoverFunc([how] { start(how); });
        ports::enterMap(testMap);
    }
}

void over(bool isFinish) {
    const Ref<Play> ended = current;
    cancelSkip();
    Map::walkOnVislble = true;
    setPopLocked(false);
    if (!ended || ended != current) return;

    if (isFinish) testMap.clear();
    showCurtain(false);
    stopPlaying();
    if (Player::current) Player::current->setMapTouchEnabled(true);
    notify::dispatch(DramaManager::kOver);
    if (isFinish) ended->how.onComplete();
}

std::string playingName() {
    return current ? current->how.name : "";
}

std::string getRealName() {
    return current && !current->how.superName.empty() ? current->how.superName : playingName();
}

void setFreeze(bool on, const std::string& tag) {
    const bool wasFrozen = isFrozen();
    if (on) {
        freezeTags.insert(tag);
    } else {
        freezeTags.erase(tag);
        if (tag == kDefaultTag) ++waitSerial;
    }
    if (isFrozen() == wasFrozen) return;
    if (wasFrozen) step(1);
    notify::dispatch(kFreeze, isFrozen());
}

Resume wait() {
    const int serial = ++waitSerial;
    setFreeze(true);
    return [serial] {
        if (serial == waitSerial) setFreeze(false);
    };
}

void showCurtain(bool shown) {
    if (!current || current->script->dramaType == 0) return;
    if (shown) {
        POP_curtain::open(current->script->dramaType);
    } else {
        POP_curtain::close();
    }
}

void resumeFromEvent() {
    // The curtain first: the very next event may want it away again.
    showCurtain(true);
    setFreeze(false);
}

void skip(std::optional<EventPlace> target, bool isTrunkBack) {
    if (fastForward || WarMachine::on() || (Map::current && Map::current->isBattle())) return;
    ports::skipOpenHint();
    closeTalk();
    fastForward = {target, isTrunkBack};
    global.noEffect = true;
    setFreeze(false);

    int waited = 0;
    std::optional<int> gaveUpAt;
    while (current && fastForward) {
        const int before = current->position;
        Looper::next();
        MapFrameManager::next();
        waited = current && current->position == before ? waited + 1 : 0;
        if (waited < kLongestSkippedWait) continue;
        // A replay that stopped short of its target would play again what came before it; but a wait that
        // unfreezing did not end once will not end the second time, and the replay must not spin on it.
        if (!fastForward->isTrunkBack || gaveUpAt == current->position) break;
        Log::warn("story {}: a replay gives up a wait at frame {}", playingName(), current->position);
        gaveUpAt = current->position;
        waited = 0;
        setFreeze(false);
    }
    cancelSkip();
}

void cancelSkip() {
    if (std::exchange(fastForward, std::nullopt)) global.noEffect = false;
}

bool isSkiping() {
    return fastForward.has_value();
}

bool isTrunkSkip() {
    return fastForward && fastForward->isTrunkBack;
}

bool isBranch() {
    return inBranch;
}

void goBranch(const std::string& name) {
    const auto branch = DramaScript::load(name);
    if (!current || !branch || branch->mapName.empty()) return;
    if (!current->how.isBranch) putRecoverFunc(wayBackTo(*current));
    putRecoverFunc([name] { start(Start{.name = name, .onComplete = backToTrunk, .isBranch = true}); });
    over(false);
    inBranch = true;
    ports::enterStoryBranch(branch->mapName);
}

void backToTrunk() {
    over(false);
    if (!testMap.empty()) return ports::enterMap(testMap);
    isReturning = true;
    // The branch left the run as it was: a server that refuses to give its copy leaves the party to go back to the
    // run that the client holds, rather than on the branch's map with nothing to play.
    InfoDungeon::reload({}, [](const std::string&) {
        ports::clearOnRetry();
        ports::reenterDungeon({});
    });
}

bool isReturningToTrunk() {
    return isReturning;
}

void putRecoverFunc(Callback<void()> action) {
    recoverQueue.push_back(std::move(action));
}

bool recover() {
    if (recoverQueue.empty()) return false;
    const Callback<void()> action = std::move(recoverQueue.back());
    recoverQueue.pop_back();
    action();
    return true;
}

void clear() {
    // A scene can go without its map being left, as at a new login: the script must not stay open for ever.
    isReturning = false;
    stopPlaying();
    clearUnitMap();
    cancelSkip();
    dropFreezes();
}

void clearOnRetry() {
    clear();
    WarMachine::clear();
}

}
