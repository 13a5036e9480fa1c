#pragma once

#include "model/hero/hero_ref.h"
#include "model/pet/pet_ref.h"
#include "runtime/event_name.h"

/// The goals of the first week.
namespace InfoFirstAchieve {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"achieve"};

/// Reports the lowest enhance level among the four main pieces that the hero wears.
void fxxkCheck300(HeroId heroID);
/// Reports the lowest level of equipment that the pet wears.
void fxxkCheck380(PetId petID);

bool isOpening();
int countRedot();
int getTargetDayLeft();

}
