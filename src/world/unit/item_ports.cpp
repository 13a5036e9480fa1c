/*
 * Takes a snapshot of the heroes and relics on the map as records for the item model; each call
 * builds a new list.
 */
#include "model/item/ports.h"
#include "world/unit/combat_unit.h"
#include "world/unit/npc.h"

namespace item::ports {

std::vector<HeroOnMap> heroesOnMap() {
    std::vector<HeroOnMap> heroes;
    for (const auto& clip : ClipOnMap::getUnitList({"hero"})) {
        if (const auto hero = clip.as<CombatUnit>())
            heroes.push_back({hero, hero->battleData.hp < hero->attrs["hp"], hero->isDead()});
    }
    return heroes;
}

std::vector<RelicOnMap> relicsOnMap() {
    std::vector<RelicOnMap> relics;
    for (const auto& clip : ClipOnMap::getUnitList({"npc"})) {
        const auto npc = clip.as<Npc>();
        // The "npc" list is narrowed to relics here, and the null test comes first because the
        // kind is read through the pointer.
        if (!npc || npc->npcType != Npc::TYPE::RELIC) continue;
        relics.push_back({npc, npc->data.integer("type"), npc->isInteractive(), npc->isHidden(), {npc->x, npc->y}});
    }
    return relics;
}

}
