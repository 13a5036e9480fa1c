#pragma once

#include <cstdint>

/// Purchases for real money.
namespace InfoOrder {

double getTotalPay();
std::int64_t getTotalPay100();

}
