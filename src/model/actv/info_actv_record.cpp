/*
 * Holds one record per activity id, replaces them all on a query answer, merges pushes into them,
 * and reads the signed and claimed days from their bits. The current day is worked out from the
 * activity's start time, and the red dots compare those bits with it. The automatic sign shares
 * three variables: a flag while its request is out, the times of an answer that left a day
 * unsigned, and the callbacks that wait for it. init registers the push handler, and
 * clearOnReconnect has to follow a lost connection.
 */
#include "model/actv/info_actv_record.h"

#include "base/checked_math.h"
#include "base/wire/record.h"
#include "model/actv/info_actv.h"
#include "net/connection.h"
#include "runtime/bit_util.h"
#include "runtime/game_config.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"

#include <map>
#include <optional>
#include <vector>

namespace InfoActvRecord {
namespace {

std::map<int, Ref<proto::actvRecordInfo>> records;

/// The sign that is out, and the answer that left a day unsigned: its local and its server time.
bool signing = false;
struct Unsigned {
    double local = 0;
    double server = 0;
};
std::optional<Unsigned> leftUnsigned;
/// What waits for the sign that is out.
std::vector<Callback<void()>> afterAnswer;

// The list is emptied before the first callback runs, so one that ends up in afterSign again adds
// to a fresh list and cannot disturb this loop.
void runAfterAnswer() {
    for (const auto& then : std::exchange(afterAnswer, {})) then();
}

// The day has to be uncapped here: on day 9 the capped value would be 7, and a missed day 7 would
// keep asking for a sign after the seven days are over.
bool needsSign(const proto::actvRecordInfo& record) {
    const auto actvID = static_cast<int>(*record.actv_id);
    if (!checkOpening(actvID)) return false;
    const int day = getCurrentDay(actvID, true);
    return day <= DAYS && !checkSign(actvID, day);
}

bool anyNeedsSign() {
    for (const auto& [id, record] : records) {
        if (needsSign(*record)) return true;
    }
    return false;
}

// The wait in seconds runs on the local clock and the change of day on server time, which is why
// both are stored. An answer 20 seconds old blocks the next ask unless a sign-in reset has passed
// since.
bool mayAskAgain() {
    if (!leftUnsigned) return true;
    return Time::time() - leftUnsigned->local >= kSignRetry ||
           RefreshManager::checkTimePassed(RefreshManager::TYPE::SIGN_IN, Time::now(), leftUnsigned->server);
}

// Success and failure both end here, so a failed request also frees the flag and can start the
// retry wait. The state is settled before the callbacks run, since one of them may call trySign or
// afterSign.
void onSignAnswered() {
    signing = false;
    // The push of the signed day comes before the answer.
    if (anyNeedsSign())
        leftUnsigned = Unsigned{.local = Time::time(), .server = Time::now()};
    else
        leftUnsigned.reset();
    runAfterAnswer();
}

}

void init() {
    Connection::listen<proto::actv_record_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::actv_record_query{},
        [onSuccess](const proto::actv_record_query::Reply& reply) {
            onQuery(reply);
            onSuccess();
        },
        [onFailure](const std::string&) { onFailure({}); });
}

void onQuery(const proto::actv_record_query::Reply& loaded) {
    records.clear();
    for (const auto& record : *loaded.list) {
        if (fitsIntID(record.actv_id)) records[static_cast<int>(*record.actv_id)] = make<proto::actvRecordInfo>(record);
    }
}

void sync(const proto::actv_record_sync& push) {
    for (const auto& record : *push.list) {
        if (!fitsIntID(record.actv_id)) continue;
        Ref<proto::actvRecordInfo>& held = records[static_cast<int>(*record.actv_id)];
        if (held)
            proto::merge(*held, record);
        else
            held = make<proto::actvRecordInfo>(record);
    }
    notify::dispatch(InfoActv::kRedot);
    ManagerInfo::dataChange(kTopic);
}

bool checkOpening(int actvID) {
    return InfoActv::checkBindOpening(actvID, GameConfig::ACTV_TYPE::record);
}

bool checkShopOpening(int actvID) {
    return InfoActv::checkBindShopOpening(actvID, GameConfig::ACTV_TYPE::record);
}

std::int64_t getRecord(std::int64_t record, int day) {
    return BitUtil::getBitByIndex(record, day);
}

bool checkSign(int actvID, int day) {
    const Record record = getData(actvID);
    return record && getRecord(record->sign_record, day) != 0;
}

bool checkRewarded(int actvID, int day) {
    const Record record = getData(actvID);
    return record && getRecord(record->reward_record, day) != 0;
}

int getCurrentDay(int actvID, bool noMinDays) {
    const auto times = InfoActv::getTime(actvID);
    // With two resets since the start this gives 2 + 1 = day 3; with eight it gives 9, or 7 when
    // capped. An activity without times counts as day 1.
    const int day =
        (times ? RefreshManager::checkTimePassedDays(RefreshManager::TYPE::SIGN_IN, Time::now(), times->stime) : 0) + 1;
    return noMinDays ? day : std::min(day, DAYS);
}

bool checkRedot(int actvID, int day) {
    return day <= getCurrentDay(actvID) && checkSign(actvID, day) && !checkRewarded(actvID, day);
}

int countRedot(int actvID) {
    if (!checkOpening(actvID)) return 0;
    int count = 0;
    for (int day = 1; day <= getCurrentDay(actvID); ++day) count += checkRedot(actvID, day) ? 1 : 0;
    return count;
}

std::vector<DayAward> getAwardList(int actvID) {
    const Record record = getData(actvID);
    if (!record) return {};
    std::vector<DayAward> awards;
    for (const auto& item : *record->award) awards.push_back({.item = item, .config = record});
    return awards;
}

std::vector<Record> getJumpList() {
    std::vector<Record> list;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (countRedot(it->first) > 0) list.emplace_back(it->second);
    }
    return list;
}

Record getData(int actvID) {
    const auto found = records.find(actvID);
    return found == records.end() ? nullptr : Record(found->second);
}

void getReward(int day, int actvID, bool isRecover, OnReply<proto::actv_record_get_reward> onSuccess,
               OnError onFailure) {
    Connection::request(proto::actv_record_get_reward{.day = day, .actv_id = actvID, .is_recover = isRecover ? 1 : 0},
                        onSuccess, onFailure);
}

void trySign() {
    if (signing || !anyNeedsSign() || !mayAskAgain()) return;
    signing = true;
    Connection::request(
        proto::actv_record_sign{}, [](const auto&) { onSignAnswered(); }, [](const std::string&) { onSignAnswered(); });
}

void afterSign(Callback<void()> then) {
    if (!signing) return then();
    afterAnswer.push_back(std::move(then));
}

// A flag left set by an answer that never comes would block trySign for good. The retry wait is
// dropped too, so the next trySign need not wait for it.
void clearOnReconnect() {
    signing = false;
    leftUnsigned.reset();
    runAfterAnswer();
}

}
