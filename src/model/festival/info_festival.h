#pragma once

#include <string>

/// The running festivals and their items.
namespace InfoFestival {

/// A festival item's first or second sound; empty for none.
std::string useItemSound(int itemID, int n = 1);

}
