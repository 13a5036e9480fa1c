#pragma once

#include "base/callback.h"
#include "model/hero/hero_ref.h"

#include <optional>

/// What the heroes ask of the layers above them.
namespace hero::ports {

// Defined in world/.

/// The hero that the player steers; absent while no party stands on a map.
std::optional<HeroId> steeredHero();
/// Brings the party on the map in line with the team.
void refreshTeam();
/// Makes the hero's unit work out its battle attributes again.
void refreshBattleData(HeroId id);
/// Lets the other players in the camp see the hero's new look.
void showNewLookToOthers(HeroId id);

// Defined in view/.

void openNewHeroPopUp(const HeroRef& hero, Callback<void()> onClose);

}
