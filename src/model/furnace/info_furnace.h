#pragma once

#include "net/reply.h"
#include <cstdint>

/// The furnace, and the mines that feed it.
namespace InfoFurnace {

/// Above 0 once that mine has been taken.
int getMineRecord(int mineIndex);

struct Cash {
    std::int64_t stock = 0;
    std::int64_t max = 0;
    double speed = 0; ///< per hour
};

Cash getCash();

/// In seconds.
struct FillTime {
    double left = 0;
    double fromEmpty = 0;
};

FillTime getTime();
/// Coins in an hour, with all bonuses.
double getSpeed();
int getMineNum();
void harvest(Callback<void(std::int64_t coins)> onSuccess, OnError onFailure);

}
