/*
 * Gives equipment records an id type and a read-only handle, with just a forward declaration of
 * the record.
 */
#pragma once

#include "base/ref.h"

#include <cstdint>

namespace proto {
struct equipInfo;
}

using EquipId = std::int64_t;
using EquipRef = Ref<const proto::equipInfo>;
