#pragma once

// All of the dungeon model. A source that needs one topic includes its header alone.
#include "model/dungeon/dungeon_abyss.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_party.h"
#include "model/dungeon/dungeon_reports.h"
#include "model/dungeon/dungeon_terrain.h"
#include "model/dungeon/dungeon_where.h"

#include "base/value.h"
#include "model/hero/hero_ref.h"
#include "net/reply.h"
#include "proto/dungeon.h"
#include "rules/map_event.h"
#include "rules/run_plan.h"
#include "runtime/event_listener.h"

#include <map>
#include <set>
