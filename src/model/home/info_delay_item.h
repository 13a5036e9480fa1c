#pragma once

#include "runtime/event_name.h"

#include <vector>

/// Items that take time to be made. Changes are told as "delay_item".
namespace InfoDelayItem {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"delay_item"};

/// The kinds of timed craft. The two "other" ones are made at a station in a home that the player visits.
namespace TYPE {
enum : int { HOME_CRAFT = 1, HOME_ALCHEMY = 2, HOME_CRAFT_OTHER = 3, HOME_ALCHEMY_OTHER = 4, HOME_WORKSHOP = 5 };
}

int countReady(const std::vector<int>& types);

/// The highest share that is done of any of them, from 0 to 1.
double getBestProgress(const std::vector<int>& types);

}
