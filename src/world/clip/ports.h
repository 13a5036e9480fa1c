#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "engine/geometry.h"

#include <cstdint>
#include <string>
#include <vector>

class Clip;
class ClipOnMap;
class UILayout;
namespace wire {
struct RecordView;
}

/// What clips and effects ask of the screens, and of the units that are built on them.
namespace clips::ports {

// ---- The map HUD

/// Absent outside a map scene.
Ref<UILayout> adventureUI();
/// Where on the screen the bag button "bt_bag" is.
engine::Vec2 bagButtonPosition();

/// The resource strip's cell for an item that is on its way there.
struct ResourceLanding {
    engine::Vec2 position;
    double iconScale = 1;
    /// Adds the count to the cell, and tells the strip that this flight is over.
    Callback<void(std::int64_t num)> land;
};
ResourceLanding readyResourceFly(std::int64_t itemId);

void openPreciousPopup(std::int64_t itemId, Callback<void()> onClose);

// ---- The party

/// The player and then the followers; none without a player.
std::vector<Ref<ClipOnMap>> partyUnits();
void stopPlayer();

// ---- Units that exist only to be portrayed. They are on no map, and in no registry of their kind.

Ref<Clip> heroForPortrait(const wire::RecordView& heroInfo);
Ref<Clip> gwarHeroForPortrait(const wire::RecordView& heroInfo);
Ref<Clip> npcForPortrait(const std::string& npcId);
Ref<Clip> chanceForPortrait(const std::string& chanceId);
/// At level 1 and scale 1.
Ref<Clip> monsterForPortrait(const std::string& monsterId);

}
