#pragma once

#include "runtime/row.h"

#include <vector>

/// The raised chances of live events.
namespace InfoProbup {

/// One running raise: its row of "probup" and the level at which it runs.
struct Entry {
    Row csv;
    int level = 0;
};

/// The raises of that type that run now, over all activities.
std::vector<Entry> getList(int type);

}
