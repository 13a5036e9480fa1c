#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "net/reply.h"
#include "proto/actv.h"
#include "runtime/event_name.h"

#include <cstdint>
#include <vector>

/// The seven-day sign-ins of activities, one record each: which days are signed and claimed, the current day by the
/// sign-in resets since the start, the red dots and the automatic sign. Pushes merge field by field and are told as
/// "actv_record".
namespace InfoActvRecord {

inline constexpr DataTopic kTopic{"actv_record"};
inline constexpr int DAYS = 7;
/// After an answer that left a day unsigned, the sign is asked again this late at the earliest, or on the next day.
inline constexpr double kSignRetry = 60;

using Record = Ref<const proto::actvRecordInfo>;

/// A day's reward, with the record that it belongs to.
struct DayAward {
    proto::actvRecordItem item;
    Record config;
};

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::actv_record_query::Reply& loaded);
void sync(const proto::actv_record_sync& push);

bool checkOpening(int actvID);
bool checkShopOpening(int actvID);
/// The bit of the day, from 1; non-zero when set.
std::int64_t getRecord(std::int64_t record, int day);
bool checkSign(int actvID, int day);
bool checkRewarded(int actvID, int day);
/// Day 1 lasts from the start to the first sign-in reset; capped at 7 unless `noMinDays`.
int getCurrentDay(int actvID, bool noMinDays = false);
bool checkRedot(int actvID, int day);
int countRedot(int actvID);
std::vector<DayAward> getAwardList(int actvID);
/// The records with a red dot, the highest activity id first.
std::vector<Record> getJumpList();
Record getData(int actvID);

void getReward(int day, int actvID, bool isRecover, OnReply<proto::actv_record_get_reward> onSuccess = {},
               OnError onFailure = {});
/// Signs today in the open sign-ins that are not signed yet, with one request for them all. None goes out while one
/// is unanswered, nor, after an answer that left a day unsigned, before the next sign-in day or `kSignRetry` seconds.
void trySign();
/// Runs `then` once the sign that is out has been answered, and so its day signed; at once when none is out.
void afterSign(Callback<void()> then);
/// Forgets the sign that was out on the line that was lost, and runs what waited for it.
void clearOnReconnect();

}
