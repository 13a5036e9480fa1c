#pragma once

#include "runtime/event_name.h"

#include <optional>

/// The books whose pages are found in runs.
namespace InfoBook {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"book"};

struct Page {
    int base_id = 0; ///< the book
    int id = 0;
};

/// An unread page that can be found at the run's level.
std::optional<Page> getRandomID();

}
