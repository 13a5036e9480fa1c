#pragma once

#include "net/reply.h"

/// The market.
namespace InfoExchange {

void checkSys();

/// The player's stall has no decoration or no name yet.
bool isApprEmpty();
void getPrice(OnSuccess onSuccess);

}
