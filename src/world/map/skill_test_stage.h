#pragma once

#include "rules/map_event.h"

/// A developer's stage on which one unit casts its skills on others.
namespace DungeonEvent {

/// `event` is linked to the stage's "battle-center", "skill_test_attacker" and "skill_test_target".
void setSkillTest(const MapEventRef& event, bool on);

}
