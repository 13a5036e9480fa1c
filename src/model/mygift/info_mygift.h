#pragma once

#include <vector>

/// The offers that are made to this player alone.
namespace InfoMygift {

std::vector<int> getTabList();

}
