#pragma once

/// The events of cumulative payment.
namespace InfoCharge {

/// Claims the tiers that were reached in events that have closed.
void recoverGift();

}
