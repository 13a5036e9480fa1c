#pragma once

#include "model/item/item_count.h"
#include "net/reply.h"
#include "proto/campfire.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <optional>
#include <vector>

/// The camp's weekly bonfire, which all players feed with wood: the player's own record, the shared fire, the season
/// check and the rewards. Changes of the own record are told as "campfire", with the push as it came.
namespace InfoCampfire {

inline constexpr DataTopic kTopic{"campfire"};

/// The shared fire with the numbers that the screen shows.
struct Fire {
    proto::campfireFire info;
    /// Absent while the shown numbers follow the server's.
    std::optional<std::int64_t> fixed_user_num;
    std::optional<std::int64_t> fixed_score;
};

void init();
/// Calls `onFailure` without the code.
void query(OnSuccess onSuccess = {}, Callback<void()> onFailure = {});
void onQuery(const proto::campfireInfo& record);
void sync(const proto::campfire_sync& push);

const proto::campfireInfo& getData();
/// Absent before the first reply of `getInfo`.
const std::optional<Fire>& getGsData();
/// The "campfire" row of the own record.
Row getCSV();

/// Asks the server only when the record's season is not the running one or its end has moved.
void checkSeason(bool force = false, OnReply<proto::campfire_check_season> onSuccess = {}, OnError onFailure = {});
void addWood(int wood_id, std::int64_t num, OnReply<proto::campfire_add_wood> onSuccess, OnError onFailure = {});
void getInfo(OnReply<proto::campfire_get_info> onSuccess, OnError onFailure = {});

/// The numbers to show: towards `target` participants along the week, never below the real ones.
Fire fixNumbers(const proto::campfireFire& info, std::int64_t target, double weekEnd, double now);

/// The fire level's rewards, then those of the player's score band; none before the shared fire is known.
std::vector<ItemCount> getRewards();
/// The first level, in ascending id, whose `score` is 0 or above the total.
std::optional<int> getLevel(double score);

/// While the week's third section, the experience phase, runs.
bool inExp();
/// Whether the server time has reached the next allowed take.
bool checkExpTimes();
struct ExpTimes {
    std::int64_t left = 0;
    std::int64_t allowed = 0;
    double exp = 0;
};
ExpTimes getExpTimes(int level);
void getExp(OnReply<proto::campfire_get_exp> onSuccess, OnError onFailure = {});

}
