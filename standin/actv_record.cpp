// The seven-day sign-ins of activities: signing today, claiming a signed day, and making up a missed one for its cost.

#include "proto/actv.h"
#include "runtime/game_config.h"
#include "runtime/refresh_manager.h"
#include "standin/actv.h"
#include "standin/actv_kinds.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/records.h"

#include <fmt/format.h>

namespace standin {
namespace {

using proto::actvRecordInfo;
constexpr int kKind = GameConfig::ACTV_TYPE::record;
// Days 1 to 7 take bits 0 to 6 of both sign_record and reward_record; sign() and claimActvRecord()
// check this bound before they set a bit.
constexpr int kDays = 7;

// Day 1 is bit 0, so day 3 gives 1 << 2 = 4, and a record of 5 means days 1 and 3. The day must be
// at least 1, as a shift by a negative count is undefined.
std::int64_t bitOf(std::int64_t day) {
    return std::int64_t{1} << (day - 1);
}

/// Day 1 runs from the start to the first sign-in reset.
int currentDay(Account& account, std::int64_t actvID) {
    const auto activity = findActivity(account, actvID);
    // Day 0 is below every day that can be claimed, so claimActvRecord() refuses each day of an
    // activity that is not found.
    if (!activity) return 0;
    return RefreshManager::checkTimePassedDays(RefreshManager::TYPE::SIGN_IN, static_cast<double>(account.now()),
                                               static_cast<double>(*activity->stime),
                                               account.server().options().zoneOffset) +
           1;
}

std::string recordPictureAddress(Account& account, const std::string& name) {
    if (name.empty()) return {};
    const std::string address = fmt::format("http://127.0.0.1:{}/actv/{}.png", account.server().web().port(), name);
    return fmt::format("cn:{}|en:{}", address, address);
}

// The place in the list is the day: claimActvRecord() reads entry day - 1. "5,10;6,20" gives 10 of
// item 5 on day 1 and 20 of item 6 on day 2. An entry that itemList() skips moves the later ones a
// day forward.
std::vector<proto::actvRecordItem> recordEntriesOf(std::string_view text) {
    std::vector<proto::actvRecordItem> entries;
    for (const ItemCount& item : itemList(text)) entries.push_back({.id = item.base_id, .num = item.num});
    return entries;
}

/// The account's records of every scheduled sign-in, made as they are first asked for. The picture's address names
/// the web side of this run, whose port may differ from the one of the run that made the record.
std::vector<actvRecordInfo>& recordInfosOf(Account& account) {
    auto& list = account.state<proto::actvRecordState>().list;
    for (const std::int64_t actvID : activitiesOfKind(account, kKind)) {
        if (find(list, &actvRecordInfo::actv_id, actvID)) continue;
        // Award, cost and the recover flag are read from the sheet only here; a record that exists
        // keeps its own when the sheet changes.
        list.edit().push_back({.actv_id = actvID,
                               .sign_record = 0,
                               .reward_record = 0,
                               .award = recordEntriesOf(configText(actvID, "record_award")),
                               .cost = recordEntriesOf(configText(actvID, "record_cost")),
                               .is_recover = configInteger(actvID, "record_recover"),
                               .pic = recordPictureAddress(account, configText(actvID, "record_pic"))});
    }
    for (actvRecordInfo& record : list.edit()) {
        const std::string picture = configText(record.actv_id, "record_pic");
        if (!picture.empty()) record.pic = recordPictureAddress(account, picture);
    }
    return list.edit();
}

// The first call adds missing records, so the search below can find a newly scheduled activity.
// The result refers into the account's own list, so what the caller changes in it stays.
actvRecordInfo& openRecord(Account& account, std::int64_t actvID) {
    recordInfosOf(account);
    require(isActivityOpen(account, actvID, kKind), "actv_closed");
    actvRecordInfo* record = find(account.state<proto::actvRecordState>().list, &actvRecordInfo::actv_id, actvID);
    require(record != nullptr, "bad_request");
    return *record;
}

// Signs today in every open activity at once. A day already signed is skipped, so a repeated
// request changes nothing and pushes nothing.
void sign(Account& account) {
    std::vector<actvRecordInfo> changed;
    for (actvRecordInfo& record : recordInfosOf(account)) {
        if (!isActivityOpen(account, record.actv_id, kKind)) continue;
        const int day = currentDay(account, record.actv_id);
        if (day > kDays || (record.sign_record & bitOf(day)) != 0) continue;
        record.sign_record = record.sign_record | bitOf(day);
        changed.push_back(record);
    }
    if (!changed.empty()) account.push(proto::actv_record_sync{.list = changed});
}

std::vector<proto::serverReward> claimActvRecord(Account& account, const proto::actv_record_get_reward& request) {
    actvRecordInfo& record = openRecord(account, request.actv_id);
    const std::int64_t day = request.day;
    // These bounds also keep bitOf() and the award's at() below in range, since the sheet may list
    // fewer than seven awards.
    require(day >= 1 && day <= kDays && day <= std::ssize(*record.award) && day <= currentDay(account, record.actv_id),
            "actv_record_not_due");
    require((record.reward_record & bitOf(day)) == 0, "actv_record_claimed");
    if (request.is_recover == 1) {
        // Making up is for an unsigned day only; today counts as one too while it is not signed. A
        // signed day is claimed without the flag, and so without a cost.
        require(record.is_recover == 1 && (record.sign_record & bitOf(day)) == 0, "actv_record_not_due");
        require(day <= std::ssize(*record.cost), "bad_request");
        const auto& cost = record.cost->at(static_cast<std::size_t>(day - 1));
        // Paid before either bit is set, so a payment that throws leaves the record as it was.
        pay(account, {{static_cast<int>(*cost.id), cost.num}});
        record.sign_record = record.sign_record | bitOf(day);
    } else {
        require((record.sign_record & bitOf(day)) != 0, "actv_record_not_due");
    }
    record.reward_record = record.reward_record | bitOf(day);
    account.push(proto::actv_record_sync{.list = std::vector{record}});
    // Counted once for each claim, made-up days included; sign() alone counts nothing.
    countActvTarget(account, "record_sign");
    const auto& award = record.award->at(static_cast<std::size_t>(day - 1));
    return grant(account, {{static_cast<int>(*award.id), award.num}});
}

}

// Called for the records it adds; the list it returns is not needed here.
void openSignIns(Account& account) {
    recordInfosOf(account);
}

void addActvRecord(Server& server) {
    server.on<proto::actv_record_query>(
        [](Account& account, const auto&, auto& reply) { reply.list = recordInfosOf(account); });
    server.on<proto::actv_record_sign>([](Account& account, const auto&, auto&) { sign(account); });
    server.on<proto::actv_record_get_reward>(
        [](Account& account, const auto& request, auto& reply) { reply.rewards = claimActvRecord(account, request); });
}

}
