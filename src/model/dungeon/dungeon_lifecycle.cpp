/*
 * Starts, resumes and ends runs by asking the server, and takes in its pushes about progress.
 * Replies that change the map first send `kExitMap`, then set a title and build the new maps
 * inside `Transition::leave`. `run` holds the current trip, while `lasting` holds progress and the
 * saved query. `query` must have filled that saved query before `checkRecover` or `recover` reads
 * it. Ending a run sets `run.isEnding` as the request goes out, and a refusal takes it back.
 */
#include "model/dungeon/dungeon_lifecycle.h"

#include "model/chapter/info_chapter.h"
#include "model/dungeon/dungeon_events.h"
#include "model/dungeon/dungeon_state.h"
#include "model/dungeon/run.h"
#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "model/sigil/info_sigil.h"
#include "model/user/login_flow.h"
#include "net/connection.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"
#include "runtime/ports/battle_state.h"
#include "runtime/ports/map_scene.h"
#include "runtime/ta_helper.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/transition.h"

namespace InfoDungeon {
namespace {

constexpr double kGoNextLockSeconds = 1;

/// On the device's clock.
double goNextLockedTime = 0;

// ---- Analytics

void track(std::string_view event, Value::Members fields) {
    if (CONFIG.is_ta) TaHelper::taTrack(event, Value::object(std::move(fields)));
}

void trackWithHeroes(std::string_view event, Value::Members fields) {
    // `track` checks this too, but by then the data of all heroes would have been gathered for
    // nothing.
    if (!CONFIG.is_ta) return;
    fields.emplace_back("hero_info", TaHelper::getHeroInfoAll());
    track(event, std::move(fields));
}

void trackQuest(std::string_view event, int questID) {
    if (!CONFIG.is_ta) return;
    const Row quest = CsvParser::getCsvData("quest", questID);
    track(event, {{"quest_id", questID}, {"quest_star", quest ? quest.integer("star") : 0}});
}

void trackStart(int type, const EnterInfo& info) {
    if (type == TYPE::QUEST) trackQuest("quest_start", info.base_id.value_or(0));
    if (type != TYPE::ABYSS) return;
    // A first start is one at or below the deepest layer reached: with 40 reached, entering 40
    // counts and entering 30 does not.
    trackWithHeroes("dungeon_start", {{"dungeon_id", info.dungeon_id.value_or(0)},
                                      {"is_first_start", getAbyssMaxLayer() <= info.layer.value_or(0)}});
}

/// Only a trip that went deeper than it began counts.
void trackAbyssEnd(std::string_view event, const proto::dungeonResult& result, int level) {
    // `level` comes from the caller, who reads it before the request goes out. The layer is read
    // here, so the run must still be in place.
    if (!CONFIG.is_ta || getType() != TYPE::ABYSS) return;
    const Row layer = getDungeonCSV().run;
    // A trip that began on layer 30 and ends there is not tracked; one that ends on 33 is.
    if (!layer || result.enter_layer >= layer.integer("layer")) return;
    trackWithHeroes(event, {{"dungeon_id", getID()},
                            {"is_first_start", result.enter_layer >= result.enter_max_layer},
                            {"dungeon_duration", *result.time_used},
                            {"warn_score", TaHelper::warnTeamScore(level, InfoHero::getTeamScore())}});
}

void trackStageEnd(std::string_view wildEvent, std::string_view towerEvent, std::int64_t duration) {
    const int stageType = run.stage.type;
    if (getType() != TYPE::STAGE || (stageType != STAGE_TYPE::WILD && stageType != STAGE_TYPE::tower)) return;
    trackWithHeroes(stageType == STAGE_TYPE::WILD ? wildEvent : towerEvent,
                    {{"stage_id", getID()}, {"dungeon_duration", duration}});
}

/// Empty below the first step.
std::string attributionStep(int level) {
    std::string step;
    // The last matching row wins, so the sheet must ascend by level: with steps at 5, 10 and 20,
    // level 12 gives the key of the row for 10.
    for (const Row& row : CsvParser::getCsvRaw("af_track_dungeon")) {
        if (row.integer("level") <= level) step = row.key();
    }
    return step;
}

// ---- Pushes

void onSync(const proto::dungeon_sync& push) {
    lasting.autopick_time = push.autopick_time.valueOr(lasting.autopick_time);
    ManagerInfo::dataChange(InfoDungeon::kTopic);
}

void onAbyssProgress(const proto::dungeon_abyss_max_layer& push) {
    // Kept before the overwrite, as both the test for a rise and the comparison of steps need the
    // old level.
    const int oldLevel = lasting.abyssMaxLevel;
    lasting.abyssMaxLayer = push.abyss_max_layer.valueOr(lasting.abyssMaxLayer);
    lasting.abyssMaxLevel = push.abyss_max_level.valueOr(oldLevel);
    if (lasting.abyssMaxLevel <= oldLevel) return;
    InfoUser::setUserInfo();
    const std::string step = attributionStep(lasting.abyssMaxLevel);
    // Sends only when a new step is entered. With steps at 10 and 20, going from 9 to 12 sends
    // one, and going from 12 to 14 sends none.
    if (!step.empty() && step != attributionStep(oldLevel)) InfoUser::sendAttribution(step);
}

void onLayerSafe(const proto::dungeon_layer_safe& push) {
    // Stored before the event goes out, so that a listener that asks for the safe ground gets the
    // new one.
    lasting.layerSafe = push.layer_safe;
    notify::dispatch(InfoDungeon::kLayerSafeChanged);
}

void onSpeedupOver() {
    lasting.speedup = 0;
    Alert::open(getSrcText("加速装置已失效"));
}

// ---- Requests

/// A request whose reply, a refusal too, ends what is playing on the map.
template <class M>
void requestLeavingMap(M message, const OnReply<M>& onSuccess, const OnError& onFailure) {
    // The reply is taken whole, its error included, so that `kExitMap` is sent ahead of either
    // callback. A caller's failure handler therefore runs when the map has already been told to
    // stop.
    Connection::request(std::move(message), [=](const typename M::Reply& reply) {
        notify::dispatch(InfoDungeon::kExitMap);
        if (reply.err.has()) return onFailure(reply.err);
        onSuccess(reply);
    });
}

void showTitle(const Title& title) {
    Transition::setTitle(title.title, title.subtitle);
}

void startBehindCurtain(const proto::dungeonRun& reply, const OnRun& onBuilt) {
    clearGap();
    // The title must be set before the transition starts. A reply without a seed falls back on the
    // seed of the current run.
    showTitle(getTitle(reply.type, reply.dungeon_id, reply.quest_id, reply.abyss_seed.valueOr(run.identity.abyssSeed)));
    Transition::leave([=] {
        // The maps come first, so that the caller's callback already finds the new ones.
        makeMaps(reply);
        onBuilt(reply);
    });
}

Title interruptedTitle() {
    const proto::dungeonQuery& saved = lasting.queryInfo;
    // A party that was in a gap gets the gap's title, not that of the dungeon around it.
    if (!saved.gap_id.empty()) return getTitle(TYPE::STAGE, saved.gap_id);
    return getTitle(saved.type, saved.dungeon_id, saved.quest_id, saved.abyss_seed);
}

/// If not, a toast has said why.
bool hasRoomForLoot() {
    // Reaching the limit is enough to be full: 200 of 200 blocks the entry. Equipment is checked
    // first, so one toast at most appears.
    const auto isFull = [](const auto& store) { return store.owned >= store.max; };
    if (isFull(InfoEquip::count())) {
        Alert::open(getSrcText("装备数量达到上限，请先处理"));
        return false;
    }
    if (isFull(InfoSigil::count())) {
        Alert::open(getSrcText("魔纹数量达到上限，请先处理"));
        return false;
    }
    return true;
}

void goToCamp(const Value& enterInfo) {
    notify::dispatch(InfoDungeon::kExitMap);
    isAbyssEnter = false;
    // Must be read before `clear()` below, while the run that is being left still has its type.
    if (getType() == TYPE::ABYSS) isAbyssExit = true;
    clear();
    Transition::setTitle(InfoChapter::getCampName());
    DungeonState::init();
    ports::enterMap(InfoChapter::getCampMap(), enterInfo);
}

}

void init() {
    Connection::listen<proto::dungeon_sync>(onSync);
    Connection::listen<proto::dungeon_reload>([] {});
    Connection::listen<proto::dungeon_abyss_max_layer>(onAbyssProgress);
    Connection::listen<proto::dungeon_layer_safe>(onLayerSafe);
    Connection::listen<proto::dungeon_clear_speedup>(onSpeedupOver);
    listenToEvents();
    listenToRelics();
    listenToParty();
}

void query(OnSuccess onSuccess, OnError onFailure) {
    const auto take = [=](const proto::dungeonQuery& reply) {
        // The whole reply is kept for `checkRecover` and `interruptedTitle`. `onSuccess` comes
        // after all the copies, since `reload` goes on from there to rebuild the run.
        lasting.queryInfo = reply;
        lasting.abyssMaxLayer = reply.abyss_max_layer;
        lasting.abyssMaxLevel = reply.abyss_max_level;
        lasting.dungeonSeed = reply.seed;
        lasting.autopick_time = reply.autopick_time;
        run.identity.abyssSeed = reply.abyssSeed;
        run.identity.type = reply.type;
        run.stage.type = reply.stage_type;
        run.stage.id = reply.stage_id;
        onSuccess();
    };
    Connection::request(proto::dungeon_query{}, take, onFailure);
}

Interrupted checkRecover() {
    const proto::dungeonQuery& saved = lasting.queryInfo;
    Interrupted found;
    found.queryInfo = saved;
    // A type alone is not enough; the saved dungeon id must be set as well. Without both, the row
    // stays absent and `isRetreat` keeps its default.
    found.exists = saved.type != 0 && Cell::parse(*saved.dungeon_id).isSet();
    if (!found.exists) return found;
    found.row = getDungeonCSV({saved.type, *saved.dungeon_id, saved.quest_id, saved.abyss_seed}).run;
    // An abyss run always counts as a retreat, a quest only while passes are left: 2 of 3 does, 3
    // of 3 does not.
    found.isRetreat = saved.type == TYPE::ABYSS || (saved.type == TYPE::QUEST && saved.pass_count < saved.pass_total);
    return found;
}

void dungeon_check_version(OnResult onSuccess, OnError onFailure) {
    Connection::request(proto::dungeon_check_version{}, onSuccess, onFailure);
}

void enter(int type, const EnterInfo& info, OnRun onSuccess, OnError onFailure) {
    // A full store ends the call before anything is sent, and neither callback runs.
    if (!hasRoomForLoot()) return;
    // True only when coming from outside the abyss; `goNext` resets it for the way from layer to
    // layer.
    isAbyssEnter = type == TYPE::ABYSS && getType() != TYPE::ABYSS;
    isAbyssExit = false;
    const proto::dungeon_enter request{.type = type,
                                       .layer = info.layer,
                                       .quest_id = info.id,
                                       .speedup = info.speedup,
                                       .akasa_level = info.akasa_level};
    const auto start = [=](const proto::dungeonRun& reply) {
        startBehindCurtain(reply, onSuccess);
        trackStart(type, info);
    };
    requestLeavingMap(request, start, onFailure);
}

void goNext(int eventIndex, std::optional<int> layer, OnRun onSuccess, OnError onFailure) {
    // Drops a repeated tap without calling back. A call at 100.0 locks until 101.0, so one at
    // 100.4 is ignored and one at 101.0 goes through.
    if (Transition::isOpening() || Time::time() < goNextLockedTime) return;
    goNextLockedTime = Time::time() + kGoNextLockSeconds;
    isAbyssEnter = false;
    const proto::dungeon_abyss_next request{
        .map_index = getMapIndex(), .event_index = eventIndex, .layer = layer, .score = InfoHero::getTeamScore()};
    const auto descend = [=](const proto::dungeonRun& reply) {
        startBehindCurtain(reply, onSuccess);
        lasting.abyssMaxLayer = reply.abyss_max_layer.valueOr(lasting.abyssMaxLayer);
        lasting.abyssMaxLevel = reply.abyss_max_level.valueOr(lasting.abyssMaxLevel);
    };
    requestLeavingMap(request, descend, [=](const std::string& err) {
        // This one refusal is not passed on. The map has already been told to stop, so the run is
        // rebuilt from the server through `retry`, unless a transition is under way.
        if (err != "some_err") return onFailure(err);
        if (!Transition::isOpening()) retry();
    });
}

void forget() {
    clear();
    // `goToCamp` leaves this alone, since progress outlives a run. Here it goes too, and the
    // deepest layer and level are known again only after the next `query`.
    lasting = {};
    goNextLockedTime = 0;
    isAbyssEnter = false;
    isAbyssExit = false;
}

void recover(OnRun onSuccess, OnError onFailure) {
    const auto rebuild = [=](const proto::dungeonRun& reply) {
        // The title comes from the saved query and not from the reply, so `query` must have run
        // before.
        showTitle(interruptedTitle());
        Transition::leave([=] {
            // The stage is entered before its maps are made, and both happen inside the
            // transition, ahead of the caller's callback.
            enterStage(reply);
            makeGapMaps(reply);
            onSuccess(reply);
        });
    };
    requestLeavingMap(proto::dungeon_recover{}, rebuild, onFailure);
}

void recoverOnReconnect(OnRun onSuccess, OnError onFailure) {
    const auto renew = [=](const proto::dungeonRun& reply) {
        // Sends the same request as `recover` but takes only the session from the reply. The map
        // stays as it is, with no `kExitMap` and no transition.
        lasting.session = reply.session;
        onSuccess(reply);
    };
    Connection::request(proto::dungeon_recover{}, renew, onFailure);
}

void retry(std::optional<OnlineData> onlineData, OnError onFailure) {
    recover(
        [=](const proto::dungeonRun& reply) {
            // Runs inside the transition, after `recover` has made the maps; what is left of the
            // old attempt is cleared before the dungeon is entered again.
            ports::clearOnRetry();
            if (onlineData && reply.stage_type == STAGE_TYPE::tower) {
                trackWithHeroes("team_challenge", {{"stage_id", *reply.dungeon_id}, {"player_num", onlineData->total}});
            }
            ports::reenterDungeon(onlineData);
        },
        onFailure);
}

void reload(std::optional<OnlineData> onlineData, OnError onFailure) {
    // The query comes first because `retry` takes its title from the saved query.
    query([=] { retry(onlineData, onFailure); }, onFailure);
}

namespace {

/// The run goes on where the way home is refused.
OnError endingUnless(OnError onFailure) {
    // Set when the handler is made, which is before the request is sent, so `isEnding` is already
    // true while the reply is awaited. Success leaves it set; a refusal resets it before the
    // caller hears of it.
    run.isEnding = true;
    return [onFailure](const std::string& err) {
        run.isEnding = false;
        onFailure(err);
    };
}

}

void goHome(int eventIndex, OnResult onSuccess, OnError onFailure) {
    // The level is captured now because the reply comes later. Unlike `exit`, this does not send
    // `kExitMap`.
    const auto arrive = [=, level = getLevel()](const proto::dungeonResult& result) {
        clearGap();
        clearShrine();
        trackAbyssEnd("dungeon_win", result, level);
        onSuccess(result);
    };
    Connection::request(proto::dungeon_abyss_home{.map_index = getMapIndex(), .event_index = eventIndex}, arrive,
                        endingUnless(onFailure));
}

void exit(ExitKind safe_type, OnResult onSuccess, OnError onFailure) {
    const auto leave = [=, level = getLevel()](const proto::dungeonResult& result) {
        clearGap();
        clearShrine();
        trackAbyssEnd(safe_type == ExitKind::Lossy ? "dungeon_lose" : "dungeon_win", result, level);
        trackStageEnd("world_lose", "team_lose", result.time_used);
        // Comes last, because the callback from `toMap` clears the run, and the tracking above
        // still reads its type and layer.
        onSuccess(result);
    };
    requestLeavingMap(proto::dungeon_exit{.safe_type = safe_type, .score = InfoHero::getTeamScore()}, leave,
                      endingUnless(onFailure));
}

bool isEnding() {
    return run.isEnding;
}

void finishQuest(OnReply<proto::dungeon_finish_quest> onSuccess, OnError onFailure) {
    // The type is captured at the call, so that the tracking goes by the run that asked. The run
    // is not marked as ending here, as it is in `finishStage`.
    const auto finish = [=, type = getType()](const proto::dungeon_finish_quest::Reply& reply) {
        notify::dispatch(InfoDungeon::kQuestFinish);
        if (type == TYPE::QUEST) trackQuest("quest_complete", getQuestID());
        onSuccess(reply);
    };
    Connection::request(proto::dungeon_finish_quest{}, finish, onFailure);
}

void finishStage(OnReply<proto::dungeon_finish_stage> onSuccess, OnError onFailure) {
    const auto finish = [=](const proto::dungeon_finish_stage::Reply& reply) {
        notify::dispatch(InfoDungeon::kStageFinish);
        trackStageEnd("world_win", "team_win", reply.time_used);
        onSuccess(reply);
    };
    Connection::request(proto::dungeon_finish_stage{.score = InfoHero::getTeamScore()}, finish,
                        endingUnless(onFailure));
}

void enterCamp() {
    goToCamp(Value::object());
}

void toMap(const std::string& tag) {
    const Value enterInfo = tag.empty() ? Value::object() : Value::object({{"tag", tag}});
    if (!inDungeon()) return goToCamp(enterInfo);
    const bool isAbyss = getType() == TYPE::ABYSS;
    if (isAbyss && !isLayerSafe()) return Alert::open(getSrcText("这一层还不安全，无法离开"));
    // The camp is entered only on success, so a refusal leaves the party in its run. Outside the
    // abyss the exit is `Lossy`; in the abyss the check above has made sure that the layer is
    // safe.
    exit(isAbyss ? ExitKind::FromSafeLayer : ExitKind::Lossy, [enterInfo] { goToCamp(enterInfo); });
}

void saveTeamState(bool isAll, const proto::teamState& data, bool isTopChanged, OnSuccess onSuccess,
                   OnError onFailure) {
    // In camp, with a fixed team or in a gap nothing is sent, and neither callback runs, so a
    // caller must not wait for one.
    if (!inDungeon() || isFixedTeam() || inGap()) return;
    proto::dungeon_state request{.is_all = isAll, .state = data, .is_top = isTopChanged};
    if (getType() == TYPE::ABYSS) request.abyss_layer = getDungeonCSV().run.integer("layer");
    Connection::request(request, onSuccess, onFailure);
}

}
