#pragma once

#include "runtime/row.h"
#include "runtime/time.h"

#include <optional>
#include <string>
#include <vector>

/// The reset calendar of the sheets "refresh" and "refresh_cost". Moments fall in the server's zone; a server passes
/// its own `zone`. Asking for the moments of a type that has no row is an `Error`.
namespace RefreshManager {

/// Features also take type codes from their own sheets.
namespace TYPE {
enum : int {
    TAVERN = 1000,
    SHOP_1 = 2000,
    SHOP_2 = 2001,
    KANBAN = 3000,
    TASK = 3001,
    TRAVEL = 4001,
    ARENA_TIMES = 5001,
    ARENA_REFRESH = 5002,
    ARENA_SEASON = 5003,
    ARENA_WEEK_REWARD = 5004,
    ARENA_SHOP = 5010,
    SIGN_IN = 6001,
    GIFT_SHOP_1 = 7001,
    GIFT_SHOP_2 = 7002,
    GIFT_SHOP_3 = 7003,
    INVEST = 8001,
    LIKES_DAILY = 9001,
    FARM_SHOP = 10001,
    GACHA_SHOP = 11001,
    FISHING_SHOP = 13001,
    ABYSS_GIFT = 14001,
    ABYSS_GIFT_SHOP = 16001,
    CAMPFIRE = 18001,
    NAKARA = 21001,
    MARUKA_REWARD = 22001,
    NARAKA_SHOP = 23001,
    HOME_SHOP = 24001,
    DAILY_ORDER = 25001,
    DUST_ACHIEVE_DAY = 30001,
    DUST_ACHIEVE_WEEK = 31002,
    DUST_BOSS_REWARD = 32001,
    DUST_SHOP = 33001,
    UNION_DONATE = 40001,
    UNION_MEMBER_SHOP = 40002,
    UNION_WAR_ENROLL = 40003,
    UNION_WAR_ROUND_1 = 40004,
    UNION_WAR_ROUND_2 = 40005,
    UNION_WAR_ROUND_3 = 40006,
    UNION_WAR_ROUND_4 = 40007,
    UNION_WAR_ROUND_5 = 40008,
    UNION_WAR_END = 40009,
    UNION_PVE_PREPARE = 40010,
    UNION_PVE_BOSS1 = 40011,
    UNION_PVE_BOSS2 = 40012,
    UNION_PVE_BOSS3 = 40013,
    UNION_PVE_END = 40014,
    UNION_PVE_REFRESH_CHALLENGE_TIMES = 40020,
    BP_ACHIEVE_DAY = 50001,
    BP_ACHIEVE_WEEK = 50002,
    BACK_SIGN = 80001,
    BACK_ACHIEVE_DAY = 80002,
    BACK_STAGE = 80003,
    PET_FEED = 90001,
};
}

/// The type's rows in id order; none for an unknown type.
std::vector<Row> getRefreshMoments(int type);

/// The next reset strictly after `time`.
double getNextTime(int type, double time, double zone = Time::getTimezoneOffset());
/// The next moment of each row.
std::vector<double> getMoments(int type, double time, double zone = Time::getTimezoneOffset());
/// Whether a reset lies in (before, now].
bool checkTimePassed(int type, double now, double before, double zone = Time::getTimezoneOffset());
/// The whole days between the resets that follow the two times.
int checkTimePassedDays(int type, double now, double before, double zone = Time::getTimezoneOffset());

/// Where a time stands in the cycle of a type's rows.
struct Section {
    /// The row whose moment came last, counted from 1.
    int section = 1;
    double nextMoment = 0;
    double lastRowMoment = 0;
    std::vector<double> moments;
};

Section getSection(int type, double time, double zone = Time::getTimezoneOffset());
/// Whether `time` lies in section 1.
bool checkOpenTime(int type, double time, double zone = Time::getTimezoneOffset());
/// The ordinal of the period, by the type's first row.
int getSharp(int type, double time, double zone = Time::getTimezoneOffset());

struct Material {
    int base_id = 0;
    int num = 0;

    bool operator==(const Material&) const = default;
};

struct Cost {
    /// Absent when no further refresh is possible.
    std::optional<std::vector<Material>> materials;
    /// Refreshes beyond this one cost the same.
    int highestTimes = 0;
};

/// What manual refresh number `times` costs. An `Error` when the sheet has no such row.
Cost get(int costType, int times);

/// The schedule in words: that of row `index`, counted from 1, or of the last row.
std::string getDesc(int type, std::optional<int> index = std::nullopt);
/// Drops the descriptions.
void clearCache();
/// Drops the descriptions and the schedules, which otherwise last for the whole run: for a run that ends with the
/// process still going.
void forgetSchedules();

}
