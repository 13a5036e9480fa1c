/*
 * Runs the events for returning players: it opens them, counts their tasks and pays their rewards.
 * `makeReturning` creates an event together with its sign-in record and its tasks, which both
 * point to the event through `back_id`. `countBackTask` then moves the tasks forward, and the
 * claims check that the event is open and the reward due, mark it as taken and only then grant it.
 * Nothing is reset by a timer: daily values are stored with a time, and code that reads them must
 * first ask whether a reset has come since. The absence that triggers an event is measured from
 * the time stored on disconnect.
 */
#include "standin/back.h"

#include "model/back/info_back.h"
#include "proto/back.h"
#include "rules/run_type.h"
#include "runtime/csv_parser.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "standin/dungeon.h"
#include "standin/frame/client.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/records.h"

#include <algorithm>
#include <cmath>

namespace standin {
namespace {

using proto::backAchieve;
using proto::backInfo;
using proto::backRecord;

constexpr std::int64_t kDay = 86400;
/// A player away this long is welcomed back with an event of the first kind.
constexpr std::int64_t kAbsence = 7 * kDay;
constexpr int kWelcomeKind = 1;

// The number of the calendar day in the server's zone. The offset is added before the division so
// that the number changes at local midnight: with an offset of 3600, time 82799 is still day 0 and
// 82800 is day 1. `floor` rounds down for negative sums too, where integer division would round
// toward zero.
std::int64_t dayOf(Account& account, std::int64_t time) {
    return static_cast<std::int64_t>(
        std::floor(static_cast<double>(time + account.server().options().zoneOffset) / static_cast<double>(kDay)));
}

// Tells whether a reset of that refresh type has come between `time` and now. Callers pass the
// time stored with a value to learn whether the value is out of date.
bool hasPassed(Account& account, int type, std::int64_t time) {
    return RefreshManager::checkTimePassed(type, static_cast<double>(account.now()), static_cast<double>(time),
                                           account.server().options().zoneOffset);
}

// The `back_id` column holds a list split by commas. Whole entries are compared, so "1, 12"
// matches 1 and 12 but not 2, and spaces around an entry do not matter.
bool usedBy(const Row& row, std::int64_t baseID) {
    for (const std::string& entry : StringUtil::split(row.text("back_id"), ","))
        if (StringUtil::trim(entry) == std::to_string(baseID)) return true;
    return false;
}

// Pairs the item columns with the count columns by their prefixes, giving a list that `grant` can
// take.
std::vector<ItemCount> itemsOf(const Row& row, std::string_view idPrefix, std::string_view numPrefix) {
    std::vector<ItemCount> items;
    for (const Row& item : SheetUtil::getColumnList(row, {idPrefix, numPrefix}, {"id", "num"}))
        items.push_back({item.id(), item.integer64("num")});
    return items;
}

// Counts calendar days, not spans of 24 hours. An event made on day 100 that lasts 7 days is open
// through day 106 and closed from the start of day 107, whatever the hour it was made.
bool isOpen(Account& account, const backInfo& event) {
    return dayOf(account, account.now()) - dayOf(account, event.create_time) < event.lasting_days;
}

/// An open event of the account's; refused otherwise.
backInfo& openEvent(Account& account, std::int64_t backID) {
    backInfo* event = find(account.state<proto::backState>().list, &backInfo::id, backID);
    require(event != nullptr, "bad_request");
    require(isOpen(account, *event), "back_closed");
    return *event;
}

// A daily task's count reads as 0 once its day has passed, though the stored number stays until
// `countBackTask` writes again. Read counts of daily tasks through here, not from the field. Other
// tasks keep their count.
std::int64_t countOf(Account& account, const backAchieve& task) {
    if (task.type == InfoBackAchieve::DAY && hasPassed(account, RefreshManager::TYPE::BACK_ACHIEVE_DAY, task.day_time))
        return 0;
    return task.count;
}

// Adds the resets since `login_time` to the stored days without writing anything back.
// `makeReturning` stores 1, so after two resets the result is 3, even if the player stayed away in
// between.
int signedDays(Account& account, const backRecord& record) {
    return static_cast<int>(*record.login_days) +
           RefreshManager::checkTimePassedDays(RefreshManager::TYPE::BACK_SIGN, static_cast<double>(account.now()),
                                               static_cast<double>(*record.login_time),
                                               account.server().options().zoneOffset);
}

void pushEvent(Account& account, const backInfo& event) {
    account.push(proto::back_sync{.is_all = 0, .list = std::vector{event}});
}

std::vector<proto::serverReward> claimDay(Account& account, const proto::back_record_get_reward& request) {
    const backInfo& event = openEvent(account, request.back_id);
    backRecord* record = find(account.state<proto::backRecordState>().list, &backRecord::back_id, *event.id);
    require(record != nullptr, "back_not_due");
    const auto& days = InfoBackRecord::getList(static_cast<int>(*event.base_id));
    const std::int64_t day = request.day;
    // This check must come before the shift and the row lookup below, which both use `day - 1`:
    // day 0 would shift by a negative amount and index outside the list.
    require(day >= 1 && day <= std::ssize(days) && day <= signedDays(account, *record), "back_not_due");
    // Each day has one bit in `reward_record`, day 1 the lowest. A record of 5 means that days 1
    // and 3 are taken; day 2 tests the value 2, is still due, and turns the record into 7.
    const std::int64_t bit = std::int64_t{1} << (day - 1);
    require((record->reward_record & bit) == 0, "back_not_due");
    record->reward_record = record->reward_record | bit;
    account.push(proto::back_record_sync{.list = std::vector{*record}});
    const Row& row = days[static_cast<std::size_t>(day - 1)];
    return grant(account, {{row.integer("reward_id"), row.integer64("reward_num")}});
}

std::vector<proto::serverReward> claimDailySet(Account& account, const proto::back_achieve_get_day_reward& request) {
    backInfo& event = openEvent(account, request.back_id);
    // `achieve_rewarded` is not cleared when the day ends, so a set flag blocks the claim only
    // while no reset has come since `achieve_refresh`.
    require(event.achieve_rewarded == 0 ||
                hasPassed(account, RefreshManager::TYPE::BACK_ACHIEVE_DAY, event.achieve_refresh),
            "back_not_due");
    // Each daily row that this kind of event uses needs a task of this event with a full count. A
    // row without a task refuses the claim just as an unfinished one does.
    for (const Row& row : CsvParser::getCsvList("back_achieve", {.filters = {{"type", InfoBackAchieve::DAY}}})) {
        if (!usedBy(row, event.base_id)) continue;
        const auto& tasks = *account.state<proto::backAchieveState>().list;
        const bool done = std::ranges::any_of(tasks, [&](const backAchieve& task) {
            return task.back_id == event.id && task.base_id == row.id() &&
                   countOf(account, task) >= row.integer64("num");
        });
        require(done, "back_not_due");
    }
    event.achieve_rewarded = 1;
    event.achieve_refresh = account.now();
    pushEvent(account, event);
    return grant(account, itemsOf(rowOf("back", event.base_id), "daily_reward_", "reward_num_"));
}

/// A full task's reward; its line then goes on to its next step, if it has one.
std::vector<proto::serverReward> claimTask(Account& account, const proto::back_achieve_get_reward& request) {
    backAchieve* task = find(account.state<proto::backAchieveState>().list, &backAchieve::id, request.id);
    require(task != nullptr && task->type == InfoBackAchieve::FULL, "back_not_due");
    const backInfo& event = openEvent(account, task->back_id);
    // The row of the finished step is kept here because `base_id` may move on below, while the
    // reward must still come from this step.
    const Row row = rowOf("back_achieve", task->base_id);
    require(task->rewarded == 0 && task->count >= row.integer64("num"), "back_not_due");
    std::optional<Row> next;
    // Takes the first row in sheet order that has a higher id, the same `achieve_type` and this
    // kind of event. With rows 1, 4 and 7 on one line, a task at 1 goes on to 4.
    for (const Row& step : CsvParser::getCsvList("back_achieve", {.filters = {{"type", InfoBackAchieve::FULL}}})) {
        if (step.id() > row.id() && step.text("achieve_type") == row.text("achieve_type") &&
            usedBy(step, event.base_id)) {
            next = step;
            break;
        }
    }
    // The count is kept when the line moves on, so a player who finished a step of 10 starts a
    // next step of 30 at 10. The last step stays on its row and is marked instead, which also
    // stops `countBackTask` from counting it.
    if (next)
        task->base_id = next->id();
    else
        task->rewarded = 1;
    account.push(proto::back_achieve_sync{.list = std::vector{*task}});
    return grant(account, {{row.integer("reward_id"), row.integer64("reward_num")}});
}

/// The stage's run; its reward comes with the first entry of each reset period.
proto::dungeonRun enterStage(Account& account, const proto::back_stage_enter& request) {
    backInfo& event = openEvent(account, request.back_id);
    const Row kind = rowOf("back", event.base_id);
    require(!kind.text("stage_id").empty(), "bad_request");
    const Row stage = rowOf("back_stage", kind.integer("stage_id"));
    // The run is started before the reward is marked as taken, so a refused start does not use up
    // the reward of this period.
    proto::dungeonRun run = startStage(account, stage.integer("stage"), StageType::BACK);
    if (event.stage_rewarded == 0 || hasPassed(account, RefreshManager::TYPE::BACK_STAGE, event.stage_refresh)) {
        event.stage_rewarded = 1;
        event.stage_refresh = account.now();
        grant(account, itemsOf(stage, "reward_item_", "reward_num_"));
        pushEvent(account, event);
    }
    return run;
}

}

std::int64_t makeReturning(Account& account, int baseID) {
    const Row kind = rowOf("back", baseID);
    auto& events = account.state<proto::backState>().list;
    // One above the highest id held, so held ids 2 and 5 give 6 and an empty list gives 1.
    std::int64_t id = 1;
    for (const backInfo& held : *events) id = std::max(id, held.id + 1);
    const backInfo event{.id = id,
                         .base_id = baseID,
                         .create_time = account.now(),
                         .lasting_days = kind.integer64("lasting_days"),
                         .achieve_rewarded = 0,
                         .achieve_refresh = 0,
                         .stage_rewarded = 0,
                         .stage_refresh = 0};
    events.edit().push_back(event);
    const backRecord record{.back_id = id, .login_days = 1, .login_time = account.now(), .reward_record = 0};
    findOrAdd(account.state<proto::backRecordState>().list, &backRecord::back_id, id) = record;

    auto& tasks = account.state<proto::backAchieveState>();
    std::vector<backAchieve> added;
    std::vector<std::string> lines;
    for (const Row& row : CsvParser::getCsvList("back_achieve")) {
        if (!usedBy(row, baseID)) continue;
        // Rows with the same type and `achieve_type` are steps of one line, and only the first
        // becomes a task; `claimTask` reaches the later ones. The type is part of the key so that
        // a daily and a full line of the same `achieve_type` both get a task.
        const std::string line = fmt::format("{}:{}", row.integer("type"), row.text("achieve_type"));
        if (std::ranges::find(lines, line) != lines.end()) continue;
        lines.push_back(line);
        // Task ids come from a counter kept in the account, so they go on rising from one event to
        // the next.
        tasks.next_id = tasks.next_id + 1;
        const backAchieve task{.id = tasks.next_id,
                               .back_id = id,
                               .base_id = row.id(),
                               .type = row.integer("type"),
                               .achieve_type = row.text("achieve_type"),
                               .count = 0,
                               .day_time = account.now(),
                               .rewarded = 0};
        tasks.list.edit().push_back(task);
        added.push_back(task);
    }
    account.push(proto::back_sync{.is_all = 0, .list = std::vector{event}});
    account.push(proto::back_record_sync{.list = std::vector{record}});
    account.push(proto::back_achieve_sync{.list = added});
    return id;
}

void countBackTask(Account& account, std::string_view kind, std::int64_t amount) {
    std::vector<backAchieve> changed;
    for (backAchieve& task : account.state<proto::backAchieveState>().list.edit()) {
        // A line whose last step has been rewarded no longer counts.
        if (*task.achieve_type != kind || task.rewarded != 0) continue;
        const backInfo* event = find(account.state<proto::backState>().list, &backInfo::id, *task.back_id);
        if (!event || !isOpen(account, *event)) continue;
        // Going through `countOf` drops a count left from an earlier day: 4 from yesterday plus 1
        // gives 1, not 5. `day_time` must be written after this line, since `countOf` compares the
        // old value with now.
        task.count = countOf(account, task) + amount;
        task.day_time = account.now();
        changed.push_back(task);
    }
    if (!changed.empty()) account.push(proto::back_achieve_sync{.list = changed});
}

void addBack(Server& server) {
    server.onDisconnect([](Client& client) {
        if (Account* account = client.account()) account->state<proto::backState>().last_seen = account->now();
    });
    // The first query after a long absence opens the welcome, unless an event is open already.
    server.on<proto::back_query>([](Account& account, const auto&, auto& reply) {
        auto& state = account.state<proto::backState>();
        // An account that has never disconnected has no `last_seen` and does not count as away.
        const bool away = state.last_seen.has() && account.now() - state.last_seen >= kAbsence;
        const bool anyOpen =
            std::ranges::any_of(*state.list, [&](const backInfo& event) { return isOpen(account, event); });
        if (away && !anyOpen) makeReturning(account, kWelcomeKind);
        reply.list = state.list;
    });
    server.answerWithState<proto::back_record_query, proto::backRecordState>();
    // The task state also holds the id counter, so only its list is copied into the reply.
    server.on<proto::back_achieve_query>(
        [](Account& account, const auto&, auto& reply) { reply.list = account.state<proto::backAchieveState>().list; });
    server.on<proto::back_record_get_reward>(
        [](Account& account, const auto& request, auto& reply) { reply.rewards = claimDay(account, request); });
    server.on<proto::back_achieve_get_day_reward>(
        [](Account& account, const auto& request, auto& reply) { reply.rewards = claimDailySet(account, request); });
    server.on<proto::back_achieve_get_reward>(
        [](Account& account, const auto& request, auto& reply) { reply.rewards = claimTask(account, request); });
    server.on<proto::back_stage_enter>([](Account& account, const auto& request, auto& reply) {
        reply.dungeon_result = enterStage(account, request);
    });
}

}
