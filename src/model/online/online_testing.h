#pragma once

#include <optional>

/// For tests: the presence as the server's pushes and answers would leave it.
namespace OnlineCamp::testing {

void setPresence(std::optional<int> state);

}
