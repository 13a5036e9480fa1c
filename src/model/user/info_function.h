#pragma once

#include "runtime/row.h"

/// Which features are open to the player.
namespace InfoFunction {

Row checkFuncOpen(int id);

}
