#pragma once

/// The furnace, and the mines that feed it.
namespace InfoFurnace {

/// Above 0 once that mine has been taken.
int getMineRecord(int mineIndex);

}
