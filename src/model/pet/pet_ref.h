/*
 * Names pet ids and read-only pet references, with `petInfo` only declared.
 */
#pragma once

#include "base/ref.h"

#include <cstdint>

namespace proto {
struct petInfo;
}

using PetId = std::int64_t;
using PetRef = Ref<const proto::petInfo>;
