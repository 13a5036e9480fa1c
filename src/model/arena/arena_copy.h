#pragma once

#include "base/value.h"
#include "model/attr/copy_attr.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace proto {
struct campTeam;
struct heroInfo;
}

/// A stored team as the screens and the fights read it: the copy, with the names of its heroes and pets written in.
/// Whatever of it cannot be read is left out, so that what is known still shows.
struct ArenaCopy {
    /// Never absent; a copy that cannot be read is an empty team.
    Ref<const TeamCopy> team = make<TeamCopy>();
    /// The place in `team->pet` of the pet that fights, from 1; 0 when there are no pets.
    int petIndex = 0;

    /// The pets in the order of their spots: the one that fights first, then the others by their place in the copy.
    CombatAttr::Pets petsInOrder() const;
    bool isEmpty() const { return team->hero.empty() && team->pet.empty(); }
};

namespace ArenaCopies {

/// The text of a copy as the formation messages pack it; empty when it is no packed text, so that it reads as an empty
/// team.
std::string unpack(std::string_view packed);

/// A copy, a name list or a pet index that cannot be read counts as absent.
ArenaCopy decode(std::string_view copy, std::string_view heroNames = {}, std::string_view petNames = {});
ArenaCopy decode(const proto::campTeam& team);
/// The same for a record whose copy comes packed.
ArenaCopy decodePacked(const proto::campTeam& team);

/// One hero of a summary sent beside a stored team (an opponent's, a ranked player's), as its copy holds it: with its
/// own name and whatever of its gear, cards, sigils and artifact can be read. Nothing when it is no hero record.
std::optional<proto::heroInfo> heroOfSummary(const Value& entry);

/// The fighting pet's place as a copy gives it, a number or numeric text, held to [1, pets]; 0 without pets.
int petIndexOf(const Value& given, int petCount);

}
