#pragma once

#include <optional>

/// The battle pass.
namespace InfoBp {

/// The `base_id` of the running pass.
std::optional<int> getCurrent();

}
