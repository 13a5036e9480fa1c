#pragma once

#include "model/hero/hero_ref.h"
#include "proto/card.h"

/// The player's monster cards.
namespace InfoCard {

Ref<const proto::cardInfo> getCardOnHero(HeroId heroID, int pos);

}
