/*
 * Types for hero ids and read-only hero references, without the record's definition.
 */
#pragma once

#include "base/ref.h"

#include <cstdint>

namespace proto {
struct heroInfo;
}

using HeroId = std::int64_t;
using HeroRef = Ref<const proto::heroInfo>;
