#include "base/not_built.h"
#include "model/hero/ports.h"
#include "model/tavern/ports.h"

std::optional<HeroId> hero::ports::steeredHero() {
    NOT_BUILT("Player::heroID");
    return std::nullopt;
}

void hero::ports::refreshTeam() {
    NOT_BUILT("TeamManager::refreshTeam");
}

void hero::ports::refreshBattleData(HeroId) {
    NOT_BUILT("CombatUnit::refreshBattleData");
}

void hero::ports::showNewLookToOthers(HeroId) {
    NOT_BUILT("OnlineCamp::updateAppear");
}

void tavern::ports::createPartyOnMap() {
    NOT_BUILT("TeamManager::createUnitsOnMap");
}
