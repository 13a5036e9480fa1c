/*
 * Starts story scripts, tells whether one is playing, and measures how far the player is from
 * something that may set one off. Scripts are handled by DramaManager; distances come from the
 * current player and map at the time of the call.
 */
#include "runtime/ports/story.h"

#include "rules/tile_pos.h"
#include "runtime/notify.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/story/drama_manager.h"
#include "world/unit/player.h"

#include <cmath>

namespace ports {

bool startScript(const std::string& name, Callback<void()> onComplete) {
    return DramaManager::start(name, std::move(onComplete)).started;
}

std::string playingScript() {
    return DramaManager::opening ? DramaManager::getRealName() : "";
}

bool isStoryBranchPlaying() {
    return DramaManager::isBranch();
}

bool isStoryBusy() {
    // A branch counts as busy even when no script is open, while playingScript looks only at the
    // open one.
    return DramaManager::opening || DramaManager::isBranch();
}

void presetScene(const TilePos& tile, int eventIndex) {
    DramaManager::presetTile(tile);
    DramaManager::presetEventID(eventIndex);
}

// Counted in tiles, in a straight line: from (2, 3) to (5, 7) it is 5. Empty during a battle or
// while the player's direction is locked, so a caller must not read that as 0.
std::optional<double> distanceTo(const Sight& sight) {
    const Ref<Player> player = Player::current.lock();
    if (!player || !player->tile || player->isGoDirectionLocked() || WarMachine::on()) return std::nullopt;
    const auto clip = sight.object.lock().as<ClipOnMap>();
    // What is not shown yet, as the chest that a beaten pack leaves a moment after its fight, is near nothing.
    if (clip && clip->isHidden()) return std::nullopt;
    // A given point wins over the object.
    const Ref<Tile> tile = sight.point ? player->map->mapToTile(*sight.point) : clip ? clip->tile : nullptr;
    if (!tile) return std::nullopt;
    return std::hypot(tile->x - player->tile->x, tile->y - player->tile->y);
}

void onPlayerMoves(engine::Node& owner, const Callback<void()>& check) {
    // The second event matters because distanceTo gives nothing while the direction is locked, so
    // a check made then has to be repeated.
    for (const EventName event : {Player::kRetile, Player::kRecoverGoDirection})
        notify::safeRegister(&owner, event, check);
}

void presetUnit(const Sight& sight) {
    sight.point ? DramaManager::presetUnit(*sight.point)
                : DramaManager::presetUnit(sight.object.lock().as<ClipOnMap>());
}

}
