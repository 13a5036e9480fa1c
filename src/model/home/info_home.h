#pragma once

#include <optional>

/// The player's home.
namespace InfoHome {

bool inMap();
std::optional<int> getCurrentMapItem();
void enter(int mapItem);
void resetMap();

}
