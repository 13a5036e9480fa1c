#pragma once

#include "base/ref.h"
#include "net/reply.h"
#include "proto/record.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <cstdint>
#include <vector>

/// The login sign-ins, one record for each kind, whose days count the player's login days: a day is claimable once
/// reached, and stays so. A kind may be gated by a festival. Pushes merge field by field, raise "campaign_changed" and
/// are told as "record_fest".
namespace InfoRecordFest {

inline constexpr DataTopic kTopic{"record_fest"};
inline constexpr EventName kCampaignChanged{"campaign_changed"};

enum TYPE { FIRST = 1, WEEK = 2 };

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::record_fest_query::Reply& loaded);
void sync(const proto::record_fest_sync& push);

void getReward(int type, int day, OnReply<proto::record_fest_get_reward> onSuccess = {}, OnError onFailure = {});
/// Non-zero when the day is claimed; 0 without a record.
std::int64_t getRecord(int type, int day);
/// The login days reached, counting the sign-in resets since the server counted them; 0 without a record.
int getDays(int type);
/// The kind's rows of "record_fest", by day.
const std::vector<Row>& getList(int type);
/// The reached days not claimed, while the festival gate is open.
int countRedot(int type);
/// The gate is open and some day is not claimed.
bool isOpen(int type);
/// The kind has a record and its gate is open.
bool checkOpening(int type);
bool isActived(int type);

}

/// The month sign-in, in turns: the days of the current turn of "record_month", claimable one per login day. Pushes
/// overwrite its fields, raise "campaign_changed" and are told as "record_month".
namespace InfoRecordMonth {

inline constexpr DataTopic kTopic{"record_month"};

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
/// Then asks for the next turn, when it is due.
void onQuery(const proto::record_month_query::Reply& loaded);
void sync(const proto::record_month_sync& push);

void getReward(int day, OnReply<proto::record_month_get_reward> onSuccess = {}, OnError onFailure = {});
/// Asks for the next turn once every day of this one is claimed and a sign-in reset has passed since the last claim.
void checkNextTurn(OnSuccess onSuccess = {}, OnError onFailure = {});
std::int64_t getRecord(int day);
int getDays();
/// The current turn's rows, by day.
const std::vector<Row>& getList();
/// The reached days not claimed, walking from day 1 up to the first gap.
int countRedot();

}
