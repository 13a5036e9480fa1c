#pragma once

#include <optional>

/// The event for players who return.
namespace InfoBack {

std::optional<int> getCurrent();
int countRedot(int entry);
/// The days that are left; absent once it has closed.
std::optional<int> checkOpening(int entry);

}
