// What the quick items do to the party of a run. The client holds health and mana to their maxima.

#include "model/attr/combat_attr.h"
#include "model/item/info_item.h"
#include "standin/dungeon.h"
#include "standin/frame/server.h"
#include "standin/hero.h"
#include "standin/item.h"

namespace standin {
namespace {

namespace USE_TYPE = InfoItem::USE_TYPE;

/// Of the hero's health without gear.
std::int64_t shareOfHealth(const proto::heroInfo& hero, double percent) {
    // The result is rounded to the nearest whole number, with halves away from zero: 30 percent of
    // 125 is 37.5 and becomes 38.
    return std::llround(CombatAttr::getBodyAttr(hero)["hp"] * percent / 100);
}

void heal(Account& account, const Row& item, const proto::item_use& request) {
    const bool isShare = item.integer("use_type") == USE_TYPE::HEAL_SHARE;
    // A share item says in "use_value1" whether it heals one hero, with 1, and keeps its
    // percentage in "use_value2". The other two types tell the target by their type, and
    // "use_value1" is the amount.
    const bool isForAll = isShare ? item.integer("use_value1") != 1 : item.integer("use_type") == USE_TYPE::HEAL_ALL;
    bool hasHealed = false;
    for (const proto::heroInfo& hero : teamOf(account)) {
        auto& hp = openRun(account).hero_hp[static_cast<int>(hero.pos)];
        // A fallen hero is passed over, as bringing one back is left to revive.
        if (hp <= 0 || (!isForAll && hero.id != request.target_id)) continue;
        hp += isShare ? shareOfHealth(hero, item.number("use_value2")) : item.integer64("use_value1");
        hasHealed = true;
    }
    // Refused when nobody was healed, such as when the target has fallen or is not in the team.
    require(hasHealed, "item_no_target");
    pushParty(account);
}

void revive(Account& account, const Row& item, const proto::item_use& request) {
    const proto::heroInfo& hero = heroOf(account, request.target_id);
    require(hero.pos > 0, "item_no_target");
    auto& hp = openRun(account).hero_hp[static_cast<int>(hero.pos)];
    // The hero must have a recorded health of exactly 0, so a living one cannot be revived.
    require(hp.has() && hp == 0, "item_no_target");
    hp = shareOfHealth(hero, item.number("use_value1"));
    pushParty(account);
}

void restoreMana(Account& account, const Row& item, const proto::item_use&) {
    openRun(account).modao_mp += item.integer64("use_value1");
    pushParty(account);
}

}

void addDungeonItems() {
    // One handler serves the three types and tells them apart by the item's row.
    for (const int type : {USE_TYPE::HEAL_ONE, USE_TYPE::HEAL_ALL, USE_TYPE::HEAL_SHARE}) onItemUse(type, heal);
    onItemUse(USE_TYPE::REVIVE, revive);
    onItemUse(USE_TYPE::MANA, restoreMana);
}

}
