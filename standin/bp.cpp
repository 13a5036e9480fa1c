/*
 * Runs the seasons of a pass, with free and paid rewards by level and tasks that yield exp. The
 * world holds one timetable, and each account holds its own passes and tasks. Other features
 * report deeds through countBpTask; a claimed task adds exp, exp sets the level, and the level
 * opens rewards to claim. Pass records are made by passesOf, which the query and the search for
 * the running pass go through, while claims just look a record up. Tasks exist once renewTasks has
 * handed them out.
 */
#include "standin/bp.h"

#include "model/bp/info_bp.h"
#include "proto/bp.h"
#include "runtime/bit_util.h"
#include "runtime/csv_parser.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheet_util.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/order.h"
#include "standin/records.h"

#include <algorithm>

namespace standin {
namespace {

using proto::bpAchieveTask;
using proto::bpInfo;

constexpr std::int64_t kDay = 86400;
/// The first season began this long before the world was first asked.
constexpr std::int64_t kOpenedBefore = 3 * kDay;

std::vector<ItemCount> itemsOf(const Row& row, std::string_view idPrefix, std::string_view numPrefix) {
    std::vector<ItemCount> items;
    for (const Row& item : SheetUtil::getColumnList(row, {idPrefix, numPrefix}, {"id", "num"}))
        items.push_back({item.id(), item.integer64("num")});
    return items;
}

/// The seasons, back to back in session order, timed once for the whole world.
proto::bpState& timetable(Account& account) {
    auto& world = account.server().world().state<proto::bpState>();
    // The first account to ask fixes the times for everybody; from then on the list is not empty
    // and stays as it is.
    if (world.list->empty()) {
        // Asked at 1,000,000, with a first row of 30 days, the first season runs from 740,800 to
        // 3,332,800, and the second starts at that same moment.
        std::int64_t start = account.now() - kOpenedBefore;
        for (const Row& row : CsvParser::getCsvList("bp", {.sortKey = "session"})) {
            const std::int64_t end = start + row.integer64("days") * kDay;
            world.list.edit().push_back({.id = row.id(),
                                         .base_id = row.id(),
                                         .session = row.integer64("session"),
                                         .stime = start,
                                         .etime = end,
                                         .close = 0});
            start = end;
        }
    }
    return world;
}

/// The account's record of each pass, with the world's times.
std::vector<bpInfo>& passesOf(Account& account) {
    auto& own = account.state<proto::bpState>().list;
    for (const bpInfo& season : *timetable(account).list) {
        bpInfo& pass = findOrAdd(own, &bpInfo::id, *season.id);
        proto::merge(pass, season);
        // This runs at every query and every search for the running pass, so the zeros go only
        // where a field is still unset.
        if (!pass.exp.has()) pass.exp = 0;
        if (!pass.paid.has()) pass.paid = 0;
    }
    return own.edit();
}

// Refuses when no season covers the present, so it must not be called where a pass is merely
// optional.
bpInfo& runningPass(Account& account) {
    bpInfo* running = nullptr;
    for (bpInfo& pass : passesOf(account)) {
        // The end is exclusive: at the very second a season ends, the next one, which starts then,
        // is the running one.
        if (pass.close == 1 || pass.stime > account.now() || account.now() >= pass.etime) continue;
        if (!running || pass.session > running->session) running = &pass;
    }
    if (!running) refuse("bp_no_pass");
    return *running;
}

// Takes a pass by its id whether or not its season is running, and refuses one that has no record
// yet instead of making it.
bpInfo& passOf(Account& account, std::int64_t id) {
    bpInfo* pass = find(account.state<proto::bpState>().list, &bpInfo::id, id);
    require(pass != nullptr, "bp_no_pass");
    return *pass;
}

void pushPass(Account& account, const bpInfo& pass) {
    account.push(proto::bp_sync{.list = std::vector{pass}, .is_all = 0});
}

void addExp(Account& account, bpInfo& pass, std::int64_t exp) {
    // Exp beyond the last level is lost, as the purchase's question tells.
    pass.exp = std::min(InfoBp::getPassExpMax(pass), pass.exp + exp);
    pushPass(account, pass);
}

// Takes single and collected claims alike. The pass is pushed once after the loop, and the rewards
// of the whole list are granted together.
std::vector<proto::serverReward> claim(Account& account, std::int64_t bpID, const std::vector<proto::bpClaim>& claims) {
    bpInfo& pass = passOf(account, bpID);
    require(!claims.empty());
    const auto gifts = InfoBp::getGiftList(pass);
    const int level = InfoBp::getPassLevel(pass).level;
    std::vector<ItemCount> items;
    for (const auto& [index, isPay] : claims) {
        // Claims count gifts from 1, so this range must hold before index - 1 is used.
        require(index >= 1 && index <= std::ssize(gifts), "bp_not_due");
        const Row& gift = gifts[index - 1];
        const auto [word, bit] = BitUtil::split(InfoBp::kMarksInWord, static_cast<int>(*index));
        require(word <= 4, "bp_not_due");
        // Free and paid rewards have separate marks, so one index can be claimed once in each
        // tier. `marks` is a reference into the pass: the bit set below is seen by the next turn
        // of the loop, and an index listed twice for one tier is refused.
        auto& marks = (isPay == 1 ? pass.pay_record : pass.free_record)[word];
        require(gift.integer("pass_level") <= level && BitUtil::getBitByIndex(marks, bit) == 0, "bp_not_due");
        require(isPay != 1 || pass.paid > 0, "bp_not_paid");
        const auto given =
            isPay == 1 ? itemsOf(gift, "pay_reward_", "pay_num_") : itemsOf(gift, "free_reward_", "free_num_");
        // A level that gives nothing in this tier is refused, not marked.
        require(!given.empty(), "bp_not_due");
        marks = BitUtil::setBitByIndex(marks, bit, 1);
        std::ranges::copy(given, std::back_inserter(items));
    }
    pushPass(account, pass);
    return grant(account, items);
}

// ---- Tasks

int periodOf(std::int64_t type) {
    // Whatever is not DAY is treated as weekly, so LIFE has to be sorted out beforehand, as isOld
    // does.
    return type == InfoBpAchieve::DAY ? RefreshManager::TYPE::BP_ACHIEVE_DAY : RefreshManager::TYPE::BP_ACHIEVE_WEEK;
}

// Tells whether a refresh of the task's period lies between `time` and now, by the server's time
// zone. Lifetime tasks do not age.
bool isOld(Account& account, std::int64_t type, std::int64_t time) {
    if (type == InfoBpAchieve::LIFE) return false;
    return RefreshManager::checkTimePassed(periodOf(type), static_cast<double>(account.now()),
                                           static_cast<double>(time), account.server().options().zoneOffset);
}

/// Hands out anew the tasks of the stale periods, and all of them for a new pass.
void renewTasks(Account& account) {
    auto& set = account.state<proto::bpAchieveState>();
    const std::int64_t passID = runningPass(account).id;
    const bool newPass = set.bp_id != passID;
    const bool dayDue = newPass || !set.day_refresh.has() || isOld(account, InfoBpAchieve::DAY, set.day_refresh);
    const bool weekDue = newPass || !set.week_refresh.has() || isOld(account, InfoBpAchieve::WEEK, set.week_refresh);
    // On a new day in the same week and pass, day tasks are due while week and lifetime tasks stay
    // with their counts. Lifetime tasks change with the pass alone.
    const auto due = [&](std::int64_t type) {
        return type == InfoBpAchieve::DAY ? dayDue : type == InfoBpAchieve::WEEK ? weekDue : newPass;
    };
    proto::bp_achieve_sync_remove removed;
    std::vector<bpAchieveTask> kept;
    for (const bpAchieveTask& task : *set.list) {
        if (due(task.type))
            removed.list.edit().push_back(task.base_id);
        else
            kept.push_back(task);
    }
    proto::bp_achieve_sync added;
    for (const Row& row : CsvParser::getCsvList("bp_achieve")) {
        // Goes by the same `due` as the loop above, so each period that was cleared is refilled
        // from the sheet, with counts and reward marks at zero.
        if (!due(row.integer("type"))) continue;
        const bpAchieveTask task{
            .base_id = row.id(), .type = row.integer("type"), .count = 0, .count_time = account.now(), .rewarded = 0};
        kept.push_back(task);
        added.list.edit().push_back(task);
    }
    set.list = kept;
    set.bp_id = passID;
    // The refresh times move only for periods that were renewed; otherwise a new day would also
    // put off the week's renewal.
    if (dayDue) set.day_refresh = added.day_refresh = account.now();
    if (weekDue) set.week_refresh = added.week_refresh = account.now();
    added.bp_id = passID;
    // Renewed tasks have the same base ids as those removed, so the removal must go out first, or
    // it would strike the new ones.
    if (!removed.list->empty()) account.push(removed);
    account.push(added);
}

void claimTask(Account& account, const proto::bp_achieve_get_exp& request) {
    auto& set = account.state<proto::bpAchieveState>();
    bpAchieveTask* task = find(set.list, &bpAchieveTask::base_id, request.base_id);
    require(task != nullptr, "bp_task_not_due");
    const Row row = rowOf("bp_achieve", task->base_id);
    // A count from an earlier period is worth nothing even before the tasks are renewed: a day
    // task filled yesterday reads as 0 today.
    const std::int64_t count = isOld(account, task->type, task->count_time) ? 0 : *task->count;
    require(task->rewarded == 0 && count >= row.integer64("num"), "bp_task_not_due");
    task->rewarded = 1;
    account.push(proto::bp_achieve_sync{{.list = std::vector{*task}}});
    // The exp goes to the pass for which the tasks were handed out, which need not be the one
    // running now.
    addExp(account, passOf(account, set.bp_id), row.integer64("exp"));
}

void buyExp(Account& account, const proto::bp_buy_exp&, proto::bp_buy_exp::Reply&) {
    // Price and exp both come from the running season's row; what exceeds the last level is cut
    // off in addExp.
    bpInfo& pass = runningPass(account);
    const Row row = rowOf("bp", pass.base_id);
    pay(account, {{row.integer("exp_item"), row.integer64("exp_item_num")}});
    addExp(account, pass, row.integer64("exp_num"));
}

}

void countBpTask(Account& account, std::string_view kind, std::int64_t amount) {
    auto& set = account.state<proto::bpAchieveState>();
    // Before the first renewal there are no tasks, and the deed is not kept for later.
    if (set.list->empty()) return;
    std::vector<bpAchieveTask> changed;
    for (bpAchieveTask& task : set.list.edit()) {
        if (rowOf("bp_achieve", task.base_id).text("kind") != kind) continue;
        // A stale count starts over: 4 from yesterday plus 1 today makes 1, not 5. The sum may
        // pass the task's goal, since claimTask asks for at least that number.
        task.count = (isOld(account, task.type, task.count_time) ? 0 : *task.count) + amount;
        task.count_time = account.now();
        changed.push_back(task);
    }
    if (!changed.empty()) account.push(proto::bp_achieve_sync{{.list = changed}});
}

void grantPaidBp(Account& account) {
    bpInfo& pass = runningPass(account);
    // Just a flag that `claim` reads, so paid rewards of levels already reached can be claimed at
    // once.
    pass.paid = 1;
    pushPass(account, pass);
}

void addBp(Server& server) {
    // The advanced pass of the running season, whichever step of heat priced it.
    onGoods("bp", [](Account& account, int) {
        // The goods handler returns an empty list because what was bought is the flag on the pass,
        // not items.
        grantPaidBp(account);
        return std::vector<proto::serverReward>{};
    });
    server.on<proto::bp_query>([](Account& account, const auto&, auto& reply) { reply.list = passesOf(account); });
    server.on<proto::bp_get_reward>([](Account& account, const auto& request, auto& reply) {
        reply.rewards = claim(account, request.bp_id, {{.index = request.index, .is_pay = request.is_pay}});
    });
    server.on<proto::bp_get_reward_all>([](Account& account, const auto& request, auto& reply) {
        reply.rewards = claim(account, request.bp_id, request.list);
    });
    server.on<proto::bp_buy_exp>(buyExp);

    server.answerWithState<proto::bp_achieve_query, proto::bpAchieveState>();
    server.on<proto::bp_achieve_get_exp>(
        [](Account& account, const auto& request, auto&) { claimTask(account, request); });
    server.on<proto::bp_achieve_refresh>([](Account& account, const auto&, auto&) { renewTasks(account); });
    server.answerWithState<proto::bp_overall_query, proto::bpOverallState>();
}

}
