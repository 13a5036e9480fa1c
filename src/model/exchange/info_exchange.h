#pragma once

/// The market.
namespace InfoExchange {

void checkSys();

}
