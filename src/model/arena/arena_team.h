#pragma once

#include "base/ref.h"
#include "base/value.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TeamCopy;
namespace proto {
struct campTeam;
struct arenaTeam;
}

/// One side of a fight or of a team view, decoded from its team record.
struct ArenaTeam {
    /// Never absent: a copy that does not parse is an empty team.
    Ref<const TeamCopy> copy;
    /// The copy as it came, an object; empty when it did not parse.
    Value raw;
    /// By position; empty texts where the lists say nothing.
    std::vector<std::string> heroNames;
    std::vector<std::string> petNames;
    /// The place in `copy->pet` of the pet that fights, from 1; 1 when there is none.
    int petIndex = 1;
};

/// The stored teams of the arena and the chat duels.
namespace ArenaTeams {

/// The formation messages send a team's `copy` packed; absent when it is not a packed text.
std::optional<std::string> unpack(std::string_view packed);
/// The record with its `copy` unpacked; an empty copy when that fails.
proto::arenaTeam unpacked(const proto::arenaTeam& packed);

/// Heroes and pets that do not read as records are left out; each hero and pet takes its name from the lists.
ArenaTeam decode(const proto::campTeam& team);
/// The floor of the mean level of the team's heroes; 1 without heroes.
int meanLevel(const TeamCopy& copy);

}
