#pragma once

#include "proto/records/arena.h"
#include "runtime/row.h"

namespace standin {

/// The team of a row of "arena_robot", as its fights and looks show it.
proto::arenaTeam robotTeam(const Row& robot);

}
