/*
 * Turns a step on a map event into its effect: a change of map, a descent, a story, a remark, an
 * ambush, a mission or fishing. `onMapTrigger` looks the event's name up in `kActions` and hands
 * the handler found there a `Trigger` with the event, its parsed info and whether the step was an
 * entry. The handlers check their own refusals first and then pass the work on to the dungeon,
 * quest, mission and drama models or to the screens' ports. What must happen once is remembered in
 * `UserCookie`, on the event's `done`, or in `questAccepting` while a request runs.
 */
#include "world/map/dungeon_event.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_party.h"
#include "model/dungeon/dungeon_where.h"

#include "base/callback.h"
#include "base/ref.h"
#include "model/dungeon/dungeon_events.h"
#include "model/dungeon/dungeon_state.h"
#include "model/fishing/info_fishing.h"
#include "model/guide/info_guide.h"
#include "model/mission/info_mission.h"
#include "model/quest/info_quest.h"
#include "rules/event_draws.h"
#include "rules/map_event.h"
#include "runtime/cookie.h"
#include "runtime/global.h"
#include "runtime/localization.h"
#include "runtime/misc_config.h"
#include "runtime/notify.h"
#include "runtime/ports/hud.h"
#include "runtime/ports/map_scene.h"
#include "runtime/ports/screens.h"
#include "runtime/ta_helper.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/skill_test_stage.h"
#include "world/map/teleport.h"
#include "world/story/drama_manager.h"
#include "world/story/pop_aside.h"
#include "world/story/pop_dialog.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <numbers>

namespace DungeonEvent {
namespace {

constexpr int kExitGuide = 23;
constexpr double kDramaDelaySeconds = 0.2;
constexpr double kWhisperFrames = 180;

/// The tutorial's analytics step for leaving each of the first layers.
const std::map<int, int> kDescentSteps = {{1, 11700}, {2, 11900}, {3, 12400}};

// True from the request until either of its callbacks. Steps on quest events in between are
// dropped, so one quest is not requested twice.
bool questAccepting = false;

// Lives only for the call from `onMapTrigger`. A handler that acts later has to capture copies, as
// `drama` and `inquire` do.
struct Trigger {
    MapEventRef event;
    Value info;
    bool isEntering = false;

    int number(std::string_view key) const { return EventDraws::cellOf(info[key]).integer(); }
};

// A handler that finds the steering locked returns without queueing anything; the event needs
// another trigger.
bool isSteeringLocked() {
    return Player::current->isGoDirectionLocked();
}

void go(const Trigger& trigger) {
    if (isSteeringLocked()) return;
    notify::dispatch(InfoDungeon::kExitMap);
    ports::enterMap(trigger.info["map_id"].text(), trigger.info);
}

// The order matters: dust has its own screen and skips the checks below, and the analytics step is
// sent only after every refusal has been passed. Leaving layer 2 sends 11900, leaving layer 4
// sends nothing.
void goNext(const Trigger& trigger) {
    if (InfoDungeon::inDust()) return ports::openDustNext(trigger.event->index);
    if (isSteeringLocked() || refusesDescent(trigger.event)) return;
    // The guide is tried only in the abyss exit tutorial; when `triggerFree` returns true, this
    // step does not descend.
    if (InfoGuide::isAbyssExitGuide() && InfoGuide::triggerFree(kExitGuide)) return;
    if (const auto step = kDescentSteps.find(InfoDungeon::getAbyssLayer()); step != kDescentSteps.end()) {
        TaHelper::taGuideDetail(step->second);
    }
    InfoDungeon::goNext(trigger.event->index, trigger.event->layer, [](const auto&) { ports::enterDungeon(); });
}

void exit(const Trigger& trigger) {
    InfoDungeon::toMap(trigger.info["tag"].text());
}

// A drama with `once` equal to 1 is keyed by map and tile, as in "drama_#cave,4,7", so two events
// on one map keep separate flags.
void drama(const Trigger& trigger) {
    const MapEventRef event = trigger.event;
    const bool isOnce = trigger.info["once"] == 1;
    const std::string flag = fmt::format("drama_#{},{},{}", ports::currentMap(), event->x, event->y);
    if (isOnce && !isEmpty(UserCookie::get(flag))) return;
    // Handed to the manager instead of being run here, so a drama that never starts leaves no flag
    // and can still play later.
    const auto remember = [=] {
        if (isOnce) UserCookie::set(flag, 1, true);
    };
    // `opening` is read after the delay, since another drama may have begun meanwhile. The id is
    // taken out of the info now, because the trigger is gone by then.
    Map::current->runAfter(kDramaDelaySeconds, [=, id = trigger.info["id"].text()] {
        if (!DramaManager::opening) DramaManager::start(id, remember, event);
    });
}

// Unfreezes the story once per event. With an "id" it must be the drama now playing; without one,
// whichever is playing resumes.
void dramaResume(const Trigger& trigger) {
    if (trigger.event->done || (trigger.info.has("id") && trigger.info["id"].text() != DramaManager::playingName()))
        return;
    trigger.event->done = true;
    DramaManager::setFreeze(false);
}

void questAccept(const Trigger& trigger) {
    if (questAccepting || !InfoQuest::canAccept(trigger.number("id"))) return;
    questAccepting = true;
    // Passed for both outcomes, so a failed request also lets the next step try again.
    const auto answered = [] { questAccepting = false; };
    InfoQuest::accept(trigger.number("id"), answered, answered);
}

// The flag is set only after someone has spoken. With no unit to speak, the remark is kept for a
// later step.
void teamWhisper(const Trigger& trigger) {
    const std::string flag =
        fmt::format("pet-whisper_{}_{}_{}", Map::current->mapName, trigger.event->x, trigger.event->y);
    const auto speaker = TeamManager::getRandomUnit();
    if (UserCookie::get(flag) == 1 || isEmpty(trigger.info["text"]) || !speaker) return;
    speaker->say(getSrcText(trigger.info["text"].text()), kWhisperFrames);
    UserCookie::set(flag, 1, true);
}

// No ambush during a battle, while `global.ignore` is set, while sneak points are left, or with
// the steering locked.
void monsterAmbush(const Trigger& trigger) {
    if (Map::current->isBattle() || global.ignore || InfoDungeon::getSneakPoint() > 0 || isSteeringLocked()) return;
    MapEventManager::checkMonsterSet(trigger.event->x, trigger.event->y, true);
}

// The angle is given in degrees and set in radians, so 90 becomes about 1.57; without a number the
// player keeps facing the same way. The window goes by the event's tag, not by the name that chose
// the handler.
void listenTo(const Trigger& spot) {
    if (spot.info["angle"].isNumber()) Player::current->setAngle(spot.info["angle"].number() * std::numbers::pi / 180);
    if (spot.event->tag == "inquire-aside") POP_aside::open(spot.info["id"].text());
    if (spot.event->tag == "inquire-dialog") POP_dialog::open(spot.info["id"].text());
}

// Entering and leaving must build the same key, such as "inquire-aside#4_7", or the prompt would
// not be found for removal.
void inquire(const Trigger& trigger) {
    const std::string tag = fmt::format("{}#{}_{}", trigger.event->tag, trigger.event->x, trigger.event->y);
    if (!trigger.isEntering) return ports::removeInquireNpcUI(tag);
    ports::addInquireNpcUI(tag, trigger.info, [trigger] { listenTo(trigger); });
}

// Entering zooms in and any other kind zooms back to 1. The map is held weakly, so it is locked
// first and the zoom skipped if it is gone.
void triggerFishing(const Trigger& trigger) {
    constexpr double kZoomInFrames = 20;
    constexpr double kZoomOutFrames = 15;
    InfoFishing::onFishingReady(trigger.isEntering, trigger.event);
    if (const Ref<Map> map = Map::current.lock()) {
        trigger.isEntering ? map->tweenViewZoom(MiscConfig::fishing_zoom, kZoomInFrames)
                           : map->tweenViewZoom(1, kZoomOutFrames);
    }
}

// The mission is placed at a linked "mission-preset" event if there is one, else in the middle of
// the event's own area. Halves round down: x = 10 with w = 4 gives 10 + 3 / 2 = 11, and w = 1
// gives x itself.
void triggerMission(const Trigger& trigger) {
    const MapEvent& event = *trigger.event;
    const MapEventRef preset = MapEventManager::findLinkOne(trigger.event, "mission-preset");
    const TilePos place =
        preset ? TilePos{preset->x, preset->y} : TilePos{event.x + (event.w - 1) / 2, event.y + (event.h - 1) / 2};
    InfoMission::trigger(trigger.number("cpoint"), trigger.info["param"], place, event.index);
}

// Only the inquire and fishing handlers look at `isEntering`; the others run on whatever kind of
// trigger arrives. The keys are views of literals, which last as long as the program.
const std::map<std::string_view, void (*)(const Trigger&)> kActions = {
    {"teleport", [](const Trigger& trigger) { teleport(trigger.event); }},
    {"leave", go},
    {"go_map", go},
    {"go_next", goNext},
    {"exit", exit},
    {"drama", drama},
    {"drama-resume", dramaResume},
    {"quest-accept", questAccept},
    {"team-whisper", teamWhisper},
    {"monster", monsterAmbush},
    {"inquire-aside", inquire},
    {"inquire-dialog", inquire},
    {"skill_test_start", [](const Trigger& trigger) { setSkillTest(trigger.event, true); }},
    {"skill_test_end", [](const Trigger& trigger) { setSkillTest(trigger.event, false); }},
    {"mission-trigger", triggerMission},
    {"fishing_ready", triggerFishing},
};

}

// Unknown names and disabled events are ignored, and their info is not parsed.
void onMapTrigger(const MapEventRef& event, std::string_view kind, const Ref<Tile>&) {
    const auto action = kActions.find(event->name);
    if (!event->disabled && action != kActions.end()) action->second({event, event->parsedInfo(), kind == "enter"});
}

}
