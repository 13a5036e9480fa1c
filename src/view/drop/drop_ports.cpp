/*
 * Sends a single reward entry to the detail screen for its type, and whole reward lists to the
 * shared reward popup. The two list functions differ in the element type that they accept and in
 * the popup's entry point that they call; both put the title through `getSrcText` first, so
 * callers pass the source text and not a translated one.
 */
#include "base/not_built.h"
#include "model/drop/ports.h"
#include "runtime/localization.h"
#include "view/common/pop_reward.h"
#include "view/equip/frame_equip_detail.h"
#include "view/hero/frame_hero.h"
#include "view/hero/frame_skill_detail.h"
#include "view/item/frame_item_detail.h"
#include "view/monster/frame_monster_detail.h"

namespace drop::ports {

void openDetail(const rewardInfo& entry) {
    switch (entry.type) {
    case DropType::ITEM: FRAME_item_detail::open(entry.item()); break;
    case DropType::ITEM_GROWTH: FRAME_item_detail::openGrowth(entry.item()); break;
    case DropType::EQUIP: FRAME_equip_detail::open(entry.equip()); break;
    case DropType::CARD: NOT_BUILT("FRAME_card::open"); break;
    case DropType::SKILL: FRAME_skill_detail::open(entry.baseId()); break;
    case DropType::PET: NOT_BUILT("FRAME_pet::open"); break;
    // `std::get` throws when `info` holds another alternative, so an entry typed MONSTER must
    // carry a `ShownMonster`.
    case DropType::MONSTER: FRAME_monster_detail::open(std::get<ShownMonster>(entry.info)); break;
    case DropType::HERO: FRAME_hero::openDetail(entry.record<proto::heroInfo>()); break;
    case DropType::SIGIL: NOT_BUILT("FRAME_sigil_detail::open"); break;
    case DropType::ARTIFACT: NOT_BUILT("FRAME_artifact::open"); break;
    // An entry of a type not listed above opens nothing.
    default: break;
    }
}

void showRewards(const std::vector<rewardInfo>& rewards, const std::string& title) {
    POP_reward::open(rewards, {}, getSrcText(title));
}

void showServerRewards(const std::vector<proto::serverReward>& rewards, const std::string& title) {
    POP_reward::openMixed(rewards, {}, getSrcText(title));
}

}
