#pragma once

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

}
