#pragma once

#include "base/callback.h"

#include "proto/records/drop.h"

#include "net/reply.h"
#include <cstdint>
#include <vector>

/// Purchases for real money.
namespace InfoOrder {

double getTotalPay();
std::int64_t getTotalPay100();

/// The month card is active.
bool inMoon();
/// Its reward for today is still to be taken.
bool moonToday();

/// The season card is active.
bool inSeason();
/// The value of one of its perks.
int getSeasonFunc(int perk);

int countRedotDailyOrderReward();
/// The newcomers' gifts that are still on offer.
std::vector<int> getNewgiftList(int season);
bool isNewgiftNewAll(int season);

int getMoonDayLeft();
/// Claims the month card's reward for today, and shows it.
void getMoonToday(OnSuccess onSuccess);

struct Recovered {
    std::vector<proto::serverReward> rewards;
    std::vector<int> goods; ///< Rows of "rmb_cost".
};

/// Asks for the purchases that were paid and not yet credited.
void recover(Callback<void(const Recovered&)> onSuccess);

}
