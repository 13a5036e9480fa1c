#pragma once

/// The rebate for earlier purchases.
namespace InfoRebate {

/// Asks whether this character takes it, if there is one.
void checkReward();

}
