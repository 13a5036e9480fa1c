#pragma once

#include "runtime/row.h"

#include <string_view>

/// The requirements that sheets and map events attach to their entries. An unknown one holds.
namespace Condition {

namespace TYPE {
enum : int {
    LEVEL = 1,
    LEVEL_MORE = 2,
    LEVEL_LESS = 3,
    HAVE_ITEM = 4,
    HAVE_ITEM_NOT = 5,
    STAGE_INDEX = 6,
    STAGE_INDEX_MORE = 7,
    STAGE_INDEX_LESS = 8,
    IS_ENTER_LAYER = 9,
    NOT_ENTER_LAYER = 10,
};
}

/// Whether every numbered pair of columns holds.
bool checkSheet(const Row& row, std::string_view typePrefix, std::string_view valuePrefix);
/// Whether all holds that lines of "type=LEVEL_MORE" and "value=5" ask for.
bool checkText(std::string_view text);

}
