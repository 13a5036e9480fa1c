#pragma once

#include "driver/angler.h"
#include "driver/game_fixture.h"
#include "model/fishing/info_fishing.h"
#include "view/fishing/fishing_fight.h"
#include "view/hud/frame_dungeon.h"
#include "world/clip/effect.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/unit/player.h"

/// A journey of a player who fishes: the angler's moves are the fixture's own.
class FishingFixture : public GameFixture, protected Angler {
protected:
    FishingFixture() : Angler(static_cast<GameFixture&>(*this)) {}
};
