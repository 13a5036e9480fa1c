/*
 * Answers the model's requests about heroes and the party by passing them on to the current player
 * and TeamManager.
 */
#include "base/not_built.h"
#include "model/hero/ports.h"
#include "model/tavern/ports.h"
#include "proto/records/hero.h"
#include "world/map/map.h"
#include "world/unit/team_manager.h"

std::optional<HeroId> hero::ports::steeredHero() {
    const auto player = Player::current.lock();
    return player && player->info ? std::optional<HeroId>(player->info->id) : std::nullopt;
}

void hero::ports::refreshTeam() {
    TeamManager::refreshTeam();
}

void hero::ports::refreshBattleData(HeroId id) {
    // An id for which no unit is found is passed over silently.
    if (const auto unit = TeamManager::getHeroByID(id)) unit->refreshBattleData();
}

void hero::ports::showNewLookToOthers(HeroId) {
    NOT_BUILT("OnlineCamp::updateAppear");
}

void tavern::ports::createPartyOnMap() {
    // Without a current map no units are created.
    if (Map::current) TeamManager::createUnitsOnMap();
}
