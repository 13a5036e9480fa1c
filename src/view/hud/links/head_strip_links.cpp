/*
 * Picks the screen for a portrait by the kind of record it holds, hero before pet; a member with
 * neither opens nothing.
 */
#include "view/hud/links/head_strip_links.h"

#include "model/dungeon/dungeon_where.h"
#include "view/hero/frame_hero.h"
#include "view/pet/frame_pet.h"

namespace HeadStripLinks {

void openPartyMember(const rewardInfo& member) {
    if (const HeroRef hero = member.record<proto::heroInfo>()) {
        // The cast to void gives both branches of the conditional one type.
        InfoDungeon::isFixedTeam() ? FRAME_hero::openDetail(hero) : void(FRAME_hero::open(hero));
        return;
    }
    if (const PetRef pet = member.record<proto::petInfo>()) {
        InfoDungeon::isFixedTeam() ? void(FRAME_pet::openDetail(pet)) : void(FRAME_pet::open(pet));
    }
}

}
