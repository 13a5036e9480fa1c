#pragma once

#include "proto/records/actv.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The schedule of live activities, which every kind of activity content hangs on.
//
// An activity is a row of the sheet "actv_schedule": its texts in both languages, its pictures (served at
// "/actv/NAME.png" of the web side, from the pack's folder "image/pic/actv"), its times in hours from the schedule's
// start, and the kinds of content it hosts (`kinds`, codes joined by ";"). A kind adds its own activities in a file
// of its own, content/<feature>/sheets/actv_schedule.<kind>.sheet, and finds them with `activitiesOfKind`. The whole
// world shares one schedule, timed once: its start is the midnight (of the server's zone) before the world was first
// asked, so a test that sets the clock before the first log-in gets the same times every run. The sheet's rows run
// only with `Options::liveEvents`, which tests turn on when they want them.
namespace standin {

class Account;
class Server;

/// As the account is sent it, absolute times and its own `ignore_time` and `buy_count` included; absent when the
/// schedule has no such activity.
std::optional<proto::actvData> findActivity(Account& account, std::int64_t actvID);
/// The scheduled activities that host content of that kind, by ascending id.
std::vector<std::int64_t> activitiesOfKind(Account& account, int kind);
/// Bound to the kind, not closed, and from `stime` to `etime` now, both included.
bool isActivityOpen(Account& account, std::int64_t actvID, int kind);
/// The same until `shop_time`.
bool isActivityShopOpen(Account& account, std::int64_t actvID, int kind);

/// Adds the activity, with absolute times, or replaces the one of its id, with its kinds; and sends every line the
/// whole list at once (within a request, just before its reply). For tests and the developer's requests.
void putActivity(Server& server, const proto::actvData& record, const std::vector<int>& kinds);
/// The addresses at which the web side serves those pictures of the pack's activities, the Chinese one and the English
/// one (the same where none is named), for a record's `page` or `banner`.
std::string activityPicture(Server& server, std::string_view name, std::string_view englishName = {});
/// Sends the account the whole list again, bindings included.
void pushActivities(Account& account);

}
