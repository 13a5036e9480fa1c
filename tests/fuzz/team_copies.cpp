// Stored teams, which come from other players: as the team view reads them, and packed as the formations send them;
// and the inputs recorded with a fight, which its replay follows.
#include "fuzz.h"
#include "model/arena/arena_copy.h"
#include "proto/online.h"
#include "world/battle/arena_fight.h"

namespace fuzz {

void teamCopies(std::string_view bytes) {
    const std::string text(bytes);
    ArenaCopies::decode(text, text, text).petsInOrder();
    ArenaCopies::decodePacked(proto::campTeam{.copy = text}).petsInOrder();
    ArenaCopies::decodePacked(proto::campTeam{.copy = "u" + text, .pet_name = text}).petsInOrder();
    ArenaInputs::encode(ArenaInputs::decode(text));
}

}
