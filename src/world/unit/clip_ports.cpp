/*
 * Gives the clips access to the party and the player, and makes units that serve only as models
 * for a portrait.
 */
#include "base/not_built.h"
#include "base/wire/record.h"
#include "proto/records/hero.h"
#include "runtime/random.h"
#include "world/clip/ports.h"
#include "world/unit/hero.h"
#include "world/unit/monster.h"
#include "world/unit/npc.h"
#include "world/unit/team_manager.h"

namespace clips::ports {

std::vector<Ref<ClipOnMap>> partyUnits() {
    const auto party = TeamManager::getUnits();
    // The party is held in a local so that both iterators belong to one container; the range then
    // converts each unit to its base type.
    return {party.begin(), party.end()};
}

void stopPlayer() {
    if (Player::current) Player::current->stop();
}

Ref<Clip> heroForPortrait(const wire::RecordView& heroInfo) {
    const auto hero = make<Hero>();
    // The hero gets a record of its own, converted from the view, rather than the view itself.
    hero->setInfo(make<proto::heroInfo>(proto::convert<proto::heroInfo>(heroInfo)));
    return hero;
}

Ref<Clip> gwarHeroForPortrait(const wire::RecordView&) {
    NOT_BUILT("HeroGwar::setInfo");
    return {};
}

Ref<Clip> npcForPortrait(const std::string& npcId) {
    const auto npc = make<Npc>();
    npc->setID(npcId, {}, true);
    return npc;
}

Ref<Clip> chanceForPortrait(const std::string& chanceId) {
    const auto chance = make<Npc>();
    // Raised before the id is set, so that `setChanceID` already sees it.
    chance->noAddInstance = true;
    chance->setChanceID(chanceId);
    return chance;
}

Ref<Clip> monsterForPortrait(const std::string& monsterId) {
    const auto monster = make<Monster>();
    // The seed is fixed, so whatever is drawn from this generator comes out alike for each
    // portrait.
    monster->random = make<Random>(1);
    monster->setInfo({.base_id = Cell::parse(monsterId).integer()});
    monster->setScale(1);
    return monster;
}

}
