#pragma once

#include "base/callback.h"
#include "net/reply.h"
#include "proto/records/drop.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <cstdint>
#include <vector>

/// Purchases for real money.
namespace InfoOrder {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"order"};

double getTotalPay();
std::int64_t getTotalPay100();

/// The month card is active.
bool inMoon();
/// Its reward for today is still to be taken.
bool moonToday();
/// The safe returns from a run that it has left today.
int checkMoonSafe();
/// The crafts that the month card lets the home's stations run at once besides their own; 0 without the card.
int getHomeShopLimit();

/// How often that row of "once_order" has been bought.
int getOnce(int onceID);
/// The price of a row of goods, as the store writes it.
std::string getCost(int rmbType, int id);
std::string getCurrencyCode();
/// Buys a row of goods through the store.
void order(const Row& goods, Callback<void()> onComplete);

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
