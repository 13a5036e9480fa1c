/*
 * Reports what the party does with a map's events and applies the server's answers to the local
 * event records. A won fight goes through `finishMonster`, which keeps its report in `lastReport`
 * so that a resend can repeat it; the reply then ends in `onReportRefused` or `onReportConfirmed`.
 * Gathers and shrines go through `useEvent`. Both routes meet in `onEventComplete`, which marks
 * the event, updates the run's pass count and places relics. `isPassed` judges the run from that
 * count, and `checkGuide` asks about the event completed last.
 */
#include "model/dungeon/dungeon_reports.h"

#include "model/dungeon/dungeon_events.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_services.h"
#include "model/dungeon/dungeon_state.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dungeon/run.h"
#include "model/guide/info_guide.h"
#include "net/connection.h"
#include "rules/event_draws.h"
#include "rules/map_event.h"
#include "runtime/csv_parser.h"
#include "runtime/host_bridge.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"
#include "runtime/ports/battle_state.h"
#include "runtime/ports/map_state.h"
#include "runtime/random.h"
#include "runtime/string_util.h"
#include "runtime/ta_helper.h"
#include "ui/alert.h"
#include "ui/pop_confirm.h"

#include <cmath>

namespace InfoDungeon {
namespace {

constexpr int kFirstFightGuide = 4;
constexpr int kFirstFightStep = 11600;
/// A quest of this type is met by most of its events.
constexpr int kClearingQuest = 1;
// Compared with a percentage that has been rounded down, so 89.9 counts as 89 and falls short.
constexpr double kClearingPercent = 90;
/// The server's refusal of a request that it will never take as it stands: sent again, it is refused again.
constexpr char kWrongRequest[] = "bad_request";
/// The server holds no run: one that it ended, such as by a leave that reached it while the line was cut before its
/// reply.
constexpr char kNoRun[] = "dungeon_not_in";

/// One fight's report, shared by its resends.
struct FightReport {
    // The fields as first built. A resend works on a copy, so these stay as they were when the
    // fight was won.
    proto::dungeon_finish_monster dungeon_finish_monster_params;
    // The event's record at the time of the fight, or null if the map had none for the index.
    // Holding it lets a late reply tell this event from one with the same index on another map.
    Ref<EventInfo> event;
    // Set by the first success. Replies that come later, refusals included, are then dropped.
    bool isConfirmed = false;
};

// Replaced by each new fight. A request under way holds its own reference, so its reply still
// reaches the right report after a newer one has taken this place.
Ref<FightReport> lastReport;
// Set by `onEventComplete` and read by `checkGuide`. The reference keeps the record usable after
// the party has left its map.
Ref<EventInfo> preCompleteEventInfo;

/// Makes a resend differ from what was sent before.
std::string padding() {
    // Starts as zeros of a random length; adding a draw such as 5 to '0' gives '5', so the text
    // stays made of digits.
    std::string digits(Unseeded::nextInt(16, 32), '0');
    for (char& digit : digits) digit += Unseeded::nextInt(1, 9);
    return digits;
}

// Takes a snapshot of the fight. The party's state and the fight's description are read here and
// not again for a resend, by which time both may have changed.
Ref<FightReport> buildReport(int eventIndex, bool isDrama) {
    const auto report = make<FightReport>();
    report->event = findEventInfo(eventIndex);
    auto& fields = report->dungeon_finish_monster_params;
    sealFight(fields, eventIndex, isDrama);
    fields.map_index = getMapIndex();
    fields.event_index = eventIndex;
    fields.state = DungeonState::getState();
    describeFight(fields);
    return report;
}

// Sorts a refusal by whether sending again can help. `onFailure` runs just for the last branch; a
// refusal for good goes to `onRefusedForGood`, and an outdated client gets a prompt whose button
// quits the game.
void onReportRefused(const proto::dungeon_finish_monster::Reply& reply, const OnError& onFailure,
                     const OnError& onRefusedForGood) {
    // Either holds the fight for good if it is sent again: the run is taken again from the server instead.
    if (reply.err == kHashRefused || reply.err == kWrongRequest) {
        offerRetry();
        onRefusedForGood(reply.err);
    } else if (reply.err == kNoRun) {
        // No resend finds the run again: the party goes home, as a reconnect that finds the run over has it.
        onRefusedForGood(reply.err);
        enterCamp();
    } else if (reply.err == "dungeon_finish_monster_no_hash") {
        POP_confirm::open(getSrcText("版本已更新，请重新进入游戏"),
                          {.confirmFunc = ExternalGeneral::exit, .confirmDesc = getSrcText("退出")});
    } else {
        // `getBattleHash` mixes in the session, so a hash made after this uses the one that the
        // server has just named. A reply without a session leaves the old one in place.
        lasting.session = reply.session.valueOr(lasting.session);
        onFailure(reply.err);
    }
}

// Applies the first success of a report. The event is updated before `onSuccess` runs, and the
// signal goes out last, so both find it finished.
void onReportConfirmed(FightReport& report, const proto::eventCompletion& reply, const OnCompletion& onSuccess) {
    report.isConfirmed = true;
    const int eventIndex = report.dungeon_finish_monster_params.event_index;
    // Compares records, not indices: if the party has moved on, index 3 may now be another event,
    // which must not be completed by this reply. If both are null, `onEventComplete` returns
    // without doing anything.
    if (findEventInfo(eventIndex) == report.event) {
        onEventComplete(eventIndex, reply);
    } else if (report.event) {
        report.event->fin = reply.fin.valueOr(1); // the party has left that map
    }
    trackRunesUsed();
    onSuccess(reply);
    notify::dispatch(InfoDungeon::kMonsterFin);
}

/// A gather or a shrine.
template <class M>
void useEvent(M request, const OnCompletion& onSuccess, const OnError& onFailure) {
    // Map and state are filled in here, so callers give just what is particular to their request.
    request.map_index = getMapIndex();
    request.state = DungeonState::getState();
    // The index is copied out now because the request is moved away when it is sent.
    const auto complete = [=, eventIndex = toInteger(request.event_index)](const proto::eventCompletion& reply) {
        // The choice within the set is recorded before completion, so whatever completion triggers
        // already sees it.
        if (reply.eventset_index.has()) onEventsetSelect(eventIndex, reply.eventset_index);
        onEventComplete(eventIndex, reply);
        notify::dispatch(InfoDungeon::kTopMapRefresh);
        onSuccess(reply);
        notify::dispatch(InfoDungeon::kGuideRantile);
    };
    Connection::request(std::move(request), complete, onFailure);
}

// Handles events that the server finishes by itself. An entry that the current map does not hold
// changes no record, but its signal still goes out. Pass count and relics are not touched on this
// path.
void onEventsFinished(const proto::dungeon_event_fin& push) {
    for (const proto::eventFin& entry : push.list) {
        if (const auto info = findEventInfo(entry.index)) {
            info->fin = entry.fin;
            ports::showEventOpened(entry.index);
        }
        notify::dispatch(kEventFin, toInteger(entry.index));
    }
}

// Quests and tasks keep their rows in different tables. Any other type of run gives an empty row,
// which `isPassed` takes as having no quest.
Row questRow() {
    if (getType() == TYPE::QUEST) return CsvParser::getCsvData("quest", getQuestID());
    return getType() == TYPE::TASK ? CsvParser::getCsvData("task_quest", getQuestID()) : Row();
}

}

void offerRetry() {
    POP_confirm::open(getSrcText("检测到战斗异常，请重试"),
                      {.confirmFunc = [] { retry(); }, .confirmDesc = getSrcText("重试")});
}

void listenToEvents() {
    Connection::listen<proto::dungeon_event_fin>(onEventsFinished);
}

// Sends a new report, or the last one again if `isRetry` is set. A resend must name the same event
// and drama flag as the first call: the seal is made from these arguments, the other fields come
// from the kept report.
void finishMonster(int eventIndex, OnCompletion onSuccess, OnError onFailure, const ReportOptions& options) {
    if (eventIndex == 0) return onSuccess({});
    if (checkAllDie()) return ports::showBattleLose();

    // A retry with no report to repeat is treated as a first send.
    const bool isResend = options.isRetry && lastReport;
    if (!isResend) {
        lastReport = buildReport(eventIndex, options.isDrama);
        if (InfoGuide::getFreeRecord(kFirstFightGuide) == 0) TaHelper::taGuideDetail(kFirstFightStep);
    }
    proto::dungeon_finish_monster request = lastReport->dungeon_finish_monster_params;
    // The copy gets new padding and is sealed again, so its hash follows the current session
    // rather than the one that the first send used.
    if (isResend) {
        request.redun = padding();
        sealFight(request, eventIndex, options.isDrama);
    }
    Connection::request(request, [=, report = lastReport](const proto::dungeon_finish_monster::Reply& reply) {
        if (report->isConfirmed) return;
        if (reply.err.has()) return onReportRefused(reply, onFailure, options.onRefusedForGood);
        onReportConfirmed(*report, reply, onSuccess);
    });
}

void finishMonsterYD(int, int eventIndex, OnCompletion onSuccess, OnError onFailure, const ReportOptions& options) {
    finishMonster(eventIndex, onSuccess, onFailure, options);
}

void finishMonsterDrama(int eventIndex, OnCompletion onSuccess, OnError onFailure) {
    finishMonster(eventIndex, onSuccess, onFailure, {.isDrama = true});
}

// The event must exist on the current map, since its seed is read without a check. The result
// changes with the session and the battle's check sum, so it holds for the moment of the call.
std::string getBattleHash(int eventIndex, bool isDrama) {
    return RunPlan::battleHash(lasting.session, getMapIndex(), eventIndex, getEventInfo(eventIndex)->seed, isDrama,
                               ports::battleCheckSum());
}

FightSeal sealOf(int eventIndex, bool isDrama) {
    return {.check = ports::battleCheckSum(), .hash = getBattleHash(eventIndex, isDrama)};
}

// Brings a server reply into the local record; an index that the current map does not hold is
// ignored. The completed event is remembered first, so listeners that call `checkGuide` during the
// later steps get the right one.
void onEventComplete(int eventIndex, const proto::eventCompletion& reply) {
    const auto info = findEventInfo(eventIndex);
    if (!info) return;
    preCompleteEventInfo = info;
    info->fin = reply.fin.valueOr(1);
    // Stores the new count and compares the old one with it: going from 4 to 5 sends the signal, a
    // repeated 5 does not.
    if (reply.pass_count.has() && std::exchange(run.passCount, *reply.pass_count) != reply.pass_count) {
        notify::dispatch(InfoDungeon::kPassChanged);
    }
    if (reply.relic.has()) {
        // Must precede `addRelic`, which is given just the index and not the relics.
        info->relics = reply.relic;
        addRelic(eventIndex, true);
    }
    if (reply.shrine.has()) setShrines(reply.shrine);
    ports::linkTrigger(info->data);
    ManagerInfo::dataChange(InfoDungeon::kTopic);
}

void onEventsetSelect(int eventIndex, int eventsetIndex) {
    // Long enough to read; the usual toast is gone before the eye has left the stone.
    constexpr double kToldSeconds = 2.5;
    const auto info = getEventInfo(eventIndex);
    // Zero means that nothing was chosen yet. Going from 0 to 2 is a first choice; a second reply
    // with 2 is not, so the message is not repeated.
    const bool isFirstChoice = !std::exchange(info->set_index, eventsetIndex);
    // The others' buttons go, and their lights with them, without a word of why.
    if (isFirstChoice && info->data && EventDraws::eventsetMembers(*info->data, getLevel()).size() > 1) {
        Alert::open(getSrcText("只能选其中一个，其余的已经黯淡了。"), kToldSeconds);
    }
    ports::refreshNearbyRings();
}

// Looking at the loot may already settle the choice within a set: if the reply names one, it is
// recorded before `onSuccess` shows the loot.
void getGatherInfo(int eventIndex, std::optional<int> eventsetIndex, Callback<void(const proto::eventLoot&)> onSuccess,
                   OnError onFailure) {
    const auto show = [=](const proto::eventLoot& loot) {
        if (loot.eventset_index.has()) onEventsetSelect(eventIndex, loot.eventset_index);
        onSuccess(loot);
    };
    const proto::dungeon_get_gather_info request{
        .map_index = getMapIndex(), .event_index = eventIndex, .eventset_index = eventsetIndex};
    Connection::request(request, show, onFailure);
}

void getGather(int eventIndex, const std::optional<std::vector<proto::lootSlot>>& bagInfo,
               std::optional<int> eventsetIndex, OnCompletion onSuccess, OnError onFailure) {
    useEvent(proto::dungeon_get_gather{.event_index = eventIndex, .eventset_index = eventsetIndex, .bag = bagInfo},
             onSuccess, onFailure);
}

void getShrine(int eventIndex, std::optional<int> eventsetIndex, OnCompletion onSuccess, OnError onFailure) {
    useEvent(proto::dungeon_get_shrine{.event_index = eventIndex, .eventset_index = eventsetIndex}, onSuccess,
             onFailure);
}

// Does not complete the event, and unlike gathers and shrines it sends no party state.
void getDropItem(int eventIndex, const std::vector<proto::droppedItem>& items, OnSuccess onSuccess, OnError onFailure) {
    const auto taken = [=] {
        onSuccess();
        notify::dispatch(InfoDungeon::kGuideRantile);
    };
    const proto::dungeon_get_drop_item request{.map_index = getMapIndex(), .event_index = eventIndex, .items = items};
    Connection::request(request, taken, onFailure);
}

// Entries are compared whole: with "3,12" the guide 12 is found, but 1 is not. Before any event
// has been completed the answer is false.
bool checkGuide(int id) {
    if (!preCompleteEventInfo) return false;
    const auto guides = StringUtil::split(preCompleteEventInfo->data->parsedInfo()["new_guide"].text(), ",");
    return std::ranges::find(guides, std::to_string(id)) != guides.end();
}

Passed isPassed() {
    const int count = run.passCount;
    const int total = run.passTotal;
    const Row quest = questRow();
    // Runs without a clearing quest need every counted event. A total of zero also ends here,
    // which keeps it out of the division below; 0 of 0 counts as passed.
    if (!quest || quest.integer("type") != kClearingQuest || total <= 0) return {count >= total, count, total};
    // With 19 of 21 the share is 90.47, rounded down to 90, and the run passes; 17 of 19 gives 89
    // and does not.
    return {std::floor(static_cast<double>(count) / total * 100) >= kClearingPercent, count, total};
}

}
