// The login sign-ins (the week's) and the month sign-in: each login on a new sign-in day counts a day, and a day is
// claimable once reached. A month turn that is all claimed goes on to the next after a sign-in reset.

#include "proto/record.h"
#include "model/record/info_record.h"
#include "runtime/csv_parser.h"
#include "runtime/refresh_manager.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/records.h"

#include <algorithm>

namespace standin {
namespace {

using proto::recordFestInfo;
using proto::recordMonthInfo;

// Day 1 is bit 0, so day 3 gives 4. The day must be from 1 to 64, as a shift outside the width is
// undefined; the claims therefore look the day up in the sheet before they call this.
std::int64_t bitOf(std::int64_t day) {
    return std::int64_t{1} << (day - 1);
}

bool resetPassed(Account& account, std::int64_t time) {
    return RefreshManager::checkTimePassed(RefreshManager::TYPE::SIGN_IN, static_cast<double>(account.now()),
                                           static_cast<double>(time), account.server().options().zoneOffset);
}

// Adds the sign-in days passed since the last counted login, so a player who stays on over a reset
// can claim without a new query: 3 counted days and 1 passed make 4.
std::int64_t daysReached(Account& account, std::int64_t loginDays, std::int64_t loginTime) {
    return loginDays +
           RefreshManager::checkTimePassedDays(RefreshManager::TYPE::SIGN_IN, static_cast<double>(account.now()),
                                               static_cast<double>(loginTime), account.server().options().zoneOffset);
}

/// A login on a sign-in day not counted yet counts one more.
template <class Record>
void countLogin(Account& account, Record& record) {
    // No login time means that no login has been counted yet, so the count starts at 1. Later, a
    // second query before the reset changes nothing.
    if (!record.login_time.has()) {
        record.login_days = 1;
        record.login_time = account.now();
    } else if (resetPassed(account, record.login_time)) {
        record.login_days = record.login_days + 1;
        record.login_time = account.now();
    }
}

// Returns the rows by value; the callers' iterators point into that vector, so they must keep it
// while they use the row.
std::vector<Row> rowsOf(std::string_view sheet, std::string_view column, std::int64_t value) {
    std::vector<Row> rows;
    for (const Row& row : CsvParser::getCsvList(sheet)) {
        if (row.integer64(column) == value) rows.push_back(row);
    }
    return rows;
}

// The record is created by the first query. The returned reference is into the state, so changes
// through it are kept.
recordFestInfo& weekOf(Account& account) {
    return findOrAdd(account.state<proto::recordFestState>().list, &recordFestInfo::type, InfoRecordFest::WEEK);
}

std::vector<proto::serverReward> claimFest(Account& account, const proto::record_fest_get_reward& request) {
    // Looks without adding: if no login has been counted for this type there is no record, and the
    // claim is refused.
    recordFestInfo* record = find(account.state<proto::recordFestState>().list, &recordFestInfo::type, *request.type);
    require(record != nullptr, "record_not_due");
    const std::int64_t day = request.day;
    const auto rows = rowsOf("record_fest", "type", request.type);
    const auto row = std::ranges::find_if(rows, [&](const Row& found) { return found.integer64("day") == day; });
    require(row != rows.end() && day <= daysReached(account, record->login_days, record->login_time), "record_not_due");
    // One bit stands for each claimed day. With days 1 and 2 claimed the record is 3; day 3 has
    // bit 4, which is not in it, and the record becomes 7.
    require((record->reward_record & bitOf(day)) == 0, "record_claimed");
    record->reward_record = record->reward_record | bitOf(day);
    account.push(proto::record_fest_sync{.list = std::vector{*record}});
    return grant(account, {{row->integer("item"), row->integer64("item_num")}});
}

std::vector<proto::serverReward> claimMonth(Account& account, const proto::record_month_get_reward& request) {
    recordMonthInfo& record = account.state<recordMonthInfo>();
    const std::int64_t day = request.day;
    // Only rows of the current turn are searched, so a day that this turn lacks is refused even if
    // another turn has it.
    const auto rows = rowsOf("record_month", "turn", record.turn);
    const auto row = std::ranges::find_if(rows, [&](const Row& found) { return found.integer64("day") == day; });
    require(row != rows.end() && day <= daysReached(account, record.login_days, record.login_time), "record_not_due");
    require((record.reward_record & bitOf(day)) == 0, "record_claimed");
    record.reward_record = record.reward_record | bitOf(day);
    // nextTurn measures from this time, so the turn can change only after a reset that follows the
    // last claim.
    record.reward_time = account.now();
    account.push(proto::record_month_sync{record});
    return grant(account, {{row->integer("item"), row->integer64("item_num")}});
}

void nextTurn(Account& account) {
    recordMonthInfo& record = account.state<recordMonthInfo>();
    const auto rows = rowsOf("record_month", "turn", record.turn);
    const bool allClaimed = std::ranges::all_of(
        rows, [&](const Row& row) { return (record.reward_record & bitOf(row.integer("day"))) != 0; });
    // all_of is true for no rows at all, so a turn that the sheet lacks has to be ruled out
    // separately.
    require(!rows.empty() && allClaimed && resetPassed(account, record.reward_time), "record_not_due");
    std::int64_t last = 0;
    for (const Row& row : CsvParser::getCsvList("record_month")) last = std::max(last, row.integer64("turn"));
    // Goes round after the highest turn: with 3 turns, 1 leads to 2, 2 to 3 and 3 back to 1. The
    // check above has found rows of the current turn and turns start at 1, so last is not 0 here.
    record.turn = record.turn % last + 1;
    record.reward_record = 0;
    // The day of the change is the new turn's first day, claimable at once; the login time set
    // with it keeps the next query from counting the same day again.
    record.login_days = 1;
    record.login_time = account.now();
    account.push(proto::record_month_sync{record});
}

}

void addRecord(Server& server) {
    server.on<proto::record_fest_query>([](Account& account, const auto&, auto& reply) {
        // The query is what counts the login, and it must do so before the list is copied, or the
        // reply would lack today.
        countLogin(account, weekOf(account));
        reply.list = account.state<proto::recordFestState>().list;
    });
    server.on<proto::record_month_query>([](Account& account, const auto&, auto& reply) {
        recordMonthInfo& record = account.state<recordMonthInfo>();
        // The first query starts turn 1. This has to come before the login is counted and the
        // record is merged into the reply, so that the client gets a complete record.
        if (!record.turn.has()) {
            record.turn = 1;
            record.reward_record = 0;
            record.reward_time = 0;
        }
        countLogin(account, record);
        proto::merge(reply, record);
    });
    server.on<proto::record_fest_get_reward>(
        [](Account& account, const auto& request, auto& reply) { reply.rewards = claimFest(account, request); });
    server.on<proto::record_month_get_reward>(
        [](Account& account, const auto& request, auto& reply) { reply.rewards = claimMonth(account, request); });
    // The reply carries nothing; the client learns of the new turn from the push.
    server.on<proto::record_month_next_turn>([](Account& account, const auto&, auto&) { nextTurn(account); });
}

}
