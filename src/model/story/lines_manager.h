#pragma once

#include "runtime/row.h"

/// Picks the lines that characters say.
namespace LinesManager {

Row getAbyssHint(bool isEnter, int level, int seed);

}
