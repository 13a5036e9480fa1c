/*
 * Keeps the client's copy of the battle passes, their tasks and the player's heat, and answers
 * questions about levels, rewards and progress by combining those records with sheet rows. In each
 * of the three namespaces a query reply or a push fills the held state, and `init` must run before
 * pushes are heard. Claims and purchases only send requests: nothing is marked as claimed here, so
 * a reward stays claimable until a reply or push brings the new marks. `getHeat` reads the overall
 * record and `isStale` asks for the current pass, so these parts depend on each other's data.
 */
#include "model/bp/info_bp.h"

#include "base/checked_math.h"
#include "base/wire/record.h"
#include "net/connection.h"
#include "runtime/bit_util.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheet_util.h"
#include "runtime/time.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace InfoBp {
namespace {

std::map<std::int64_t, Pass> passes;

/// Stores a new pass, or copies the pushed fields into the held one, which stays the same record.
void mergeInto(std::map<std::int64_t, Pass>& held, const proto::bpInfo& record) {
    const auto found = held.find(record.id);
    if (found == held.end())
        held[record.id] = make<proto::bpInfo>(record);
    else
        proto::merge(*found->second, record);
}

// Both tracks need a reward and an unset mark, and the paid one also needs the tier bought. The
// level is not tested here; `claimableList` does that before it calls.
bool isClaimable(const proto::bpInfo& pass, const Row& gift, int position, bool isPay) {
    if (!hasReward(gift, isPay) || getRecord(pass, position, isPay) != 0) return false;
    return !isPay || isPaid(pass);
}

}

void init() {
    Connection::listen<proto::bp_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::bp_query{},
        [onSuccess](const proto::bp_query::Reply& reply) {
            // The records go in before the callback runs, so the callback can already read them
            // through `getCurrent`.
            onQuery(reply);
            if (onSuccess) onSuccess();
        },
        [onFailure](const auto&) {
            if (onFailure) onFailure({});
        });
}

void onQuery(const proto::bp_query::Reply& loaded) {
    passes.clear();
    for (const auto& record : *loaded.list) passes[record.id] = make<proto::bpInfo>(record);
}

void sync(const proto::bp_sync& push) {
    if (push.is_all == 1) {
        passes.clear();
        for (const auto& record : *push.list) passes[record.id] = make<proto::bpInfo>(record);
    } else {
        // Passes that the push leaves out stay held, unlike in the full case above.
        for (const auto& record : *push.list) mergeInto(passes, record);
    }
    // Told only once the map is up to date, because a listener may read it back at once.
    notify::dispatch(kCampaignChanged);
    ManagerInfo::dataChange(kTopic);
}

Pass getCurrent() {
    const auto now = static_cast<std::int64_t>(std::floor(Time::now()));
    Pass current;
    for (const auto& [id, pass] : passes) {
        // The opening second counts and the closing one does not: with `stime` 100 and `etime`
        // 200, the pass is open from 100 to 199.
        if (pass->close == 1 || pass->stime > now || now >= pass->etime) continue;
        // Being strict, the comparison keeps the pass with the lower id when two open ones share a
        // session.
        if (!current || pass->session > current->session) current = pass;
    }
    return current;
}

std::vector<Row> getGiftList(const proto::bpInfo& pass) {
    // Sheet rows belong to the pass's `base_id`, while the map and `getRewardAll` go by the
    // record's own `id`; the two must not be swapped.
    return CsvParser::getCsvList("bp_gift", {.filters = {{"pass_id", *pass.base_id}}});
}

std::int64_t getExp(const proto::bpInfo& pass) {
    return pass.exp;
}

// Pays for the rows one after another and stops at the first that the exp cannot cover. With 250
// exp and rows costing 100 and 200, the first leaves 150 and sets the level; the second would
// leave -50, so `left` stays 150, `total` becomes 200 and `top` turns false. Exp that meets a cost
// exactly reaches that row with 0 left. Once all rows are paid, `top` stays true and `total` keeps
// its default.
Level getPassLevel(const proto::bpInfo& pass) {
    // Exp below none is none, so that the walk down the rows cannot run past the lowest number.
    std::int64_t exp = std::max<std::int64_t>(0, pass.exp);
    Level level{.left = exp};
    for (const Row& gift : getGiftList(pass)) {
        exp -= gift.integer64("next_exp");
        if (exp < 0) {
            level.total = gift.integer64("next_exp");
            level.top = false;
            break;
        }
        level.level = gift.integer("pass_level");
        level.left = exp;
    }
    return level;
}

std::int64_t getPassExpMax(const proto::bpInfo& pass) {
    std::int64_t total = 0;
    for (const Row& gift : getGiftList(pass)) total += gift.integer64("next_exp");
    return total;
}

bool isPaid(const proto::bpInfo& pass) {
    return pass.paid > 0;
}

std::int64_t getRecord(const proto::bpInfo& pass, int position, bool isPay) {
    const auto [word, bit] = BitUtil::split(kMarksInWord, position);
    return BitUtil::getBitByIndex((isPay ? pass.pay_record : pass.free_record).get(word), bit);
}

bool hasReward(const Row& gift, bool isPay) {
    return !(isPay ? SheetUtil::getColumnList(gift, {"pay_reward_", "pay_num_"})
                   : SheetUtil::getColumnList(gift, {"free_reward_", "free_num_"}))
                .empty();
}

std::optional<Row> getNextSpReward(const proto::bpInfo& pass) {
    int position = 0;
    for (const Row& gift : getGiftList(pass)) {
        // Counts every row, special or not, because the claim marks go by the place in the full
        // list.
        ++position;
        if (gift.integer("pay_reward_sp") == 1 && getRecord(pass, position, true) == 0) return gift;
    }
    return std::nullopt;
}

std::vector<proto::bpClaim> claimableList(const proto::bpInfo& pass) {
    const int level = getPassLevel(pass).level;
    std::vector<proto::bpClaim> claims;
    int position = 0;
    for (const Row& gift : getGiftList(pass)) {
        ++position;
        // Stopping here relies on rows rising in `pass_level`; a reached row after a higher one
        // would be left out.
        if (gift.integer("pass_level") > level) break;
        if (isClaimable(pass, gift, position, false)) claims.push_back({.index = position, .is_pay = 0});
        if (isClaimable(pass, gift, position, true)) claims.push_back({.index = position, .is_pay = 1});
    }
    return claims;
}

int countRedot(const proto::bpInfo& pass) {
    // Collecting positions in a set counts a row once even if both its rewards are open: claims
    // for row 1 free, row 1 paid and row 2 free give 2.
    std::set<std::int64_t> rows;
    for (const auto& claim : claimableList(pass)) rows.insert(claim.index);
    return static_cast<int>(rows.size());
}

Heat getHeat(const proto::bpInfo& pass) {
    const auto& overall = InfoBpOverall::getData();
    // The heat holds for a pass up to one session past `pre_session` and drops by 1 for each
    // session beyond that, down to 0. With `pre_session` 3 and heat 10, session 4 gives 10 and
    // session 6 gives 10 - 2 = 8.
    const std::int64_t skipped = saturatingSub(pass.session, overall.pre_session);
    Heat heat{.heat =
                  skipped <= 1 ? *overall.heat : std::max<std::int64_t>(0, saturatingSub(overall.heat, skipped - 1))};
    const auto rows = CsvParser::getCsvList("bp_heat");
    // The first row stands in when the heat is below every `num`. After that the last row that
    // fits wins, so the steps have to be in rising order.
    if (!rows.empty()) heat.row = rows.front();
    for (const Row& row : rows) {
        if (row.integer64("num") <= heat.heat) heat.row = row;
    }
    return heat;
}

void getReward(std::int64_t bpID, int index, bool isPay, OnReply<proto::bp_get_reward> onSuccess, OnError onFailure) {
    Connection::request(proto::bp_get_reward{.bp_id = bpID, .index = index, .is_pay = isPay ? 1 : 0}, onSuccess,
                        onFailure);
}

void getRewardAll(const proto::bpInfo& pass, OnReply<proto::bp_get_reward_all> onSuccess, OnError onFailure) {
    auto claims = claimableList(pass);
    if (claims.empty()) return;
    Connection::request(proto::bp_get_reward_all{.list = std::move(claims), .bp_id = pass.id}, onSuccess, onFailure);
}

void buyExp(OnReply<proto::bp_buy_exp> onSuccess, OnError onFailure) {
    Connection::request(proto::bp_buy_exp{}, onSuccess, onFailure);
}

}

namespace InfoBpAchieve {
namespace {

std::map<std::int64_t, Task> tasks;
std::int64_t bpID = 0;
std::int64_t dayRefresh = 0;
std::int64_t weekRefresh = 0;

bool hasPassed(int type, std::int64_t time) {
    return RefreshManager::checkTimePassed(type, Time::now(), static_cast<double>(time));
}

/// The task's row of "bp_achieve"; a task that names none is neither listed nor counted.
Row rowOf(const proto::bpAchieveTask& task) {
    return CsvParser::findCsvData("bp_achieve", task.base_id);
}

void takeStamps(const proto::bpAchieveSet& set) {
    // A push may carry only some of the stamps, and an absent one must not overwrite the held
    // value that `isStale` compares with.
    if (set.bp_id.has()) bpID = set.bp_id;
    if (set.day_refresh.has()) dayRefresh = set.day_refresh;
    if (set.week_refresh.has()) weekRefresh = set.week_refresh;
}

}

void init() {
    Connection::listen<proto::bp_achieve_sync>(sync);
    Connection::listen<proto::bp_achieve_sync_remove>(syncRemove);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::bp_achieve_query{},
        [onSuccess](const proto::bp_achieve_query::Reply& reply) {
            onQuery(reply);
            if (onSuccess) onSuccess();
        },
        [onFailure](const auto&) {
            if (onFailure) onFailure({});
        });
}

void onQuery(const proto::bpAchieveSet& loaded) {
    // The reply is the whole set, so tasks it lacks disappear. A push through `sync` only adds and
    // merges; removal has its own message.
    tasks.clear();
    for (const auto& task : *loaded.list) tasks[task.base_id] = make<proto::bpAchieveTask>(task);
    bpID = loaded.bp_id;
    dayRefresh = loaded.day_refresh;
    weekRefresh = loaded.week_refresh;
}

void sync(const proto::bp_achieve_sync& push) {
    for (const auto& task : *push.list) {
        const auto found = tasks.find(task.base_id);
        if (found == tasks.end())
            tasks[task.base_id] = make<proto::bpAchieveTask>(task);
        else
            proto::merge(*found->second, task);
    }
    takeStamps(push);
    notify::dispatch(InfoBp::kCampaignChanged);
    ManagerInfo::dataChange(kTopic);
}

void syncRemove(const proto::bp_achieve_sync_remove& push) {
    for (const std::int64_t id : *push.list) tasks.erase(id);
}

std::vector<Task> getList() {
    std::vector<Task> list;
    for (const auto& [id, task] : tasks) {
        if (rowOf(*task)) list.push_back(task);
    }
    std::ranges::stable_sort(list, [](const Task& a, const Task& b) {
        // The types are the codes of `TYPE`, so daily tasks come first, then weekly ones, then
        // those for the whole pass.
        if (a->type != b->type) return *a->type < *b->type;
        return *a->base_id < *b->base_id;
    });
    return list;
}

Exp checkExp(const proto::bpAchieveTask& task) {
    const Row row = rowOf(task);
    if (!row) return {.rewarded = task.rewarded};
    std::int64_t count = std::max<std::int64_t>(0, task.count);
    const int type = row.integer("type");
    // The held record keeps its old count when the day or week turns; only the answer given here
    // drops to 0.
    if ((type == DAY && hasPassed(RefreshManager::TYPE::BP_ACHIEVE_DAY, task.count_time)) ||
        (type == WEEK && hasPassed(RefreshManager::TYPE::BP_ACHIEVE_WEEK, task.count_time)))
        count = 0;
    const std::int64_t countMax = row.integer64("num");
    // Progress beyond the goal is cut, so 7 of 5 reads as 5 of 5.
    return {.count = std::min(count, countMax), .countMax = countMax, .rewarded = task.rewarded};
}

bool canClaim(const proto::bpAchieveTask& task) {
    // `checkExp` answers 0 of 0 for a task without a row, which would pass the test below if it is
    // unrewarded.
    if (!rowOf(task)) return false;
    const Exp exp = checkExp(task);
    return exp.rewarded == 0 && exp.count >= exp.countMax;
}

int countRedot() {
    int count = 0;
    for (const auto& [id, task] : tasks) count += canClaim(*task) ? 1 : 0;
    return count;
}

std::map<std::int64_t, int>& bpExpAlready() {
    static std::map<std::int64_t, int> days;
    return days;
}

void clearExpAlready() {
    bpExpAlready().clear();
}

bool isStale() {
    if (hasPassed(RefreshManager::TYPE::BP_ACHIEVE_DAY, dayRefresh)) return true;
    if (hasPassed(RefreshManager::TYPE::BP_ACHIEVE_WEEK, weekRefresh)) return true;
    const InfoBp::Pass current = InfoBp::getCurrent();
    // When no pass is open there is nothing to compare with, and only the day and week decide.
    return current && current->id != bpID;
}

void getExp(std::int64_t baseID, OnReply<proto::bp_achieve_get_exp> onSuccess, OnError onFailure) {
    Connection::request(proto::bp_achieve_get_exp{.base_id = baseID}, onSuccess, onFailure);
}

void refresh(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::bp_achieve_refresh{},
        [onSuccess](const auto&) {
            // The reply itself is not stored, so tasks and stamps stay as they are until `onQuery`
            // or a push changes them.
            if (onSuccess) onSuccess();
        },
        onFailure);
}

void checkRefresh(OnSuccess onSuccess, OnError onFailure) {
    if (isStale()) refresh(std::move(onSuccess), std::move(onFailure));
}

}

namespace InfoBpOverall {
namespace {

proto::bpOverallInfo record;

}

void init() {
    Connection::listen<proto::bp_overall_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::bp_overall_query{},
        [onSuccess](const proto::bp_overall_query::Reply& reply) {
            onQuery(reply);
            if (onSuccess) onSuccess();
        },
        [onFailure](const auto&) {
            if (onFailure) onFailure({});
        });
}

void onQuery(const proto::bpOverallInfo& loaded) {
    record = loaded;
}

void sync(const proto::bp_overall_sync& push) {
    // The merge runs first, being an argument, so listeners find the record already updated.
    ManagerInfo::dataChange(kTopic, {.ids = proto::merge(record, push)});
}

const proto::bpOverallInfo& getData() {
    return record;
}

}
