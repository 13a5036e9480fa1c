#pragma once

#include <cstdint>

/// The player's pets.
namespace InfoPet {

std::int64_t getScoreAll();

}
