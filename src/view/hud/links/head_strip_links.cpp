#include "view/hud/links/head_strip_links.h"

#include "base/not_built.h"
#include "model/dungeon/dungeon_where.h"
#include "ui/not_open.h"
#include "view/hero/frame_hero.h"

namespace HeadStripLinks {

void openPartyMember(const rewardInfo& member) {
    if (const HeroRef hero = member.record<proto::heroInfo>()) {
        InfoDungeon::isFixedTeam() ? FRAME_hero::openDetail(hero) : void(FRAME_hero::open(hero));
        return;
    }
    NOT_BUILT("FRAME_pet::open, or openDetail with a fixed team");
    sayNotOpen();
}

}
