#pragma once

#include <cstdint>

/// What the pet model counts of its own work, for the benchmarks.
namespace InfoPet {

/// How often `getSynthListFor` has run. A sort of the fusion list runs it once for each pet.
std::int64_t synthListCount();

}
