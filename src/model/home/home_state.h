#pragma once

#include "proto/home.h"
#include "runtime/row.h"

#include <cstdint>

// What the home model's sources share. Nothing outside `model/home/` includes it.
namespace InfoHome {

/// The home that was last entered or visited.
struct Shown {
    proto::homeShown data;
    std::int64_t user_id = 0;
    bool any = false;
};
extern Shown shown;

/// The "home_map" row of the shown home.
Row shownMapRow();

}
