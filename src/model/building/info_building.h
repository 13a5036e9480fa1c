#pragma once

#include "runtime/row.h"

/// The buildings of the camp, with their levels and plug-ins.
namespace InfoBuilding {

namespace TAG {
enum : int { TAVERN = 2 };
}

struct Level {
    int effective = 0;
};

struct Rows {
    Row current;
    Row next;
};

Level getBuildingLevel(int tag);
Rows getBuildingData(int tag);
Row getPlusData(int tag, int type);

}
