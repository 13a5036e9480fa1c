/*
 * Answers questions about an item from its row in the "item" sheet, joined where needed with the
 * dungeon, the hoard of items and the units on the map. Most functions look the row up afresh
 * through `rowOf`; the gem upgrades are the exception, as their reversed map is built once and
 * kept in `CacheData`. `getUseTarget` decides from the row's use type what the player must pick,
 * which units qualify and whether the item can be used now.
 */
#include "base/ref.h"
#include "engine/geometry.h"
#include "model/dungeon/dungeon_party.h"
#include "model/dungeon/dungeon_where.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/modao/info_modao.h"
#include "runtime/cache_data.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/ports/map_state.h"

#include <cmath>

namespace InfoItem {
namespace {

using ports::HeroOnMap;
using Units = std::vector<Ref<Unit>>;

/// The use types that need no target and can always be used.
constexpr GameConfig::IdList kPlainUses{22, 24, 25};
/// The relics that an item can be used on, and how near the finger they must be, in map pixels.
constexpr int kUsableRelicType = 9;
constexpr double kRelicReach = 196;

Row rowOf(int itemID) {
    return CsvParser::getCsvData("item", itemID);
}

/// All of them, without a state.
Units heroesThatAre(bool HeroOnMap::* state) {
    Units units;
    for (const HeroOnMap& hero : ports::heroesOnMap()) {
        // `state` points to one of the flags of `HeroOnMap`, so the same loop serves the wounded
        // and the fallen. The null check must come first, as a null member pointer cannot be
        // applied.
        if (!state || hero.*state) units.push_back(hero.unit);
    }
    return units;
}

Units relicsNear(double x, double y) {
    Units units;
    for (const auto& relic : ports::relicsOnMap()) {
        // The reach is a circle whose edge counts as near. A relic 138 away on both axes is about
        // 195.2 from the point and qualifies; at 140 on both it is about 198 and does not.
        const bool isNear = std::hypot(relic.position.x - x, relic.position.y - y) <= kRelicReach;
        if (relic.type == kUsableRelicType && relic.isInteractive && !relic.isHidden && isNear)
            units.push_back(relic.unit);
    }
    return units;
}

}

NameDisplay getNameDisplay(int baseID) {
    const Row item = rowOf(baseID);
    return {item.text("name"), InfoHero::getQualityColor(item.integer("quality")), item.integer("quality")};
}

int getConvertID(int itemID) {
    const Row item = rowOf(itemID);
    // An item that names no conversion yields its own id, so the result can be used without a
    // further check.
    return item.isSet("convert_item") ? item.integer("convert_item") : itemID;
}

bool isPrecious(int itemID) {
    return rowOf(itemID).integer("is_precious") == 1;
}

bool isCompose(const Row& item) {
    return item.isSet("compose_num") && item.isSet("compose_type") && item.isSet("compose_id");
}

bool isSeparate(const Row& item) {
    return item.isSet("separate_num") && item.isSet("separate_id");
}

bool isChoose(const Row& item) {
    return item.isSet("choose_items") && item.isSet("choose_num");
}

bool isUsedrop(const Row& item) {
    return item.isSet("use_drop");
}

Row getItemGem(int itemID) {
    // The gem's row is found by the item's `use_value1`, not by the item id. The row can be empty,
    // which `getGemUpgradeItem` tests before reading it.
    return CsvParser::getCsvData("gem", rowOf(itemID)["use_value1"]);
}

// Reads the gem sheet backwards, from a composed item to the item it is composed from. If the gem
// of item 5 has `compose_item` 6, the map holds 6 -> 5, and asking for 6 returns 5. An item that
// no gem composes into gives nullopt.
std::optional<int> getGemUpgradeItem(int itemID) {
    using Upgrades = std::map<int, int>;
    constexpr std::string_view kKey = "InfoItem_gemUpgradeItemMap";
    if (!CacheData::find(kKey)) {
        Upgrades upgrades;
        for (const Row& item : CsvParser::getCsvList("item", {.filters = {{"type", kGemType}}})) {
            const Row gem = getItemGem(item.id());
            // If two gems compose into the same item, the later one in the list replaces the
            // earlier.
            if (gem && gem.isSet("compose_item")) upgrades[gem.integer("compose_item")] = item.id();
        }
        CacheData::set(kKey, std::move(upgrades));
    }
    const Upgrades& upgrades = *CacheData::get<Upgrades>(kKey);
    const auto found = upgrades.find(itemID);
    return found != upgrades.end() ? std::optional(found->second) : std::nullopt;
}

std::vector<std::int64_t> getDropCheckList() {
    std::vector<std::int64_t> missing;
    for (const Row& item : CsvParser::getCsvList("item", {.filters = {{"is_precious", 1}}})) {
        // An item is listed once the player's highest abyss level reaches its `drop_level_min`,
        // and only while none is held.
        if (item.integer("drop_level_min") <= InfoDungeon::getAbyssMaxLevel() && getNum(item.id()) == 0)
            missing.push_back(item.id());
    }
    return missing;
}

UseTarget getUseTarget(int itemID, double mapX, double mapY) {
    const Row item = rowOf(itemID);
    // For uses that need a unit to act on: without a qualifying unit the item cannot be used,
    // though the selection mode and the row are still returned.
    const auto among = [&](SelectType select, const Units& units) {
        return UseTarget{select, units, !units.empty(), item};
    };
    const auto wounded = [] { return heroesThatAre(&HeroOnMap::isWounded); };

    const int useType = item.integer("use_type");
    switch (useType) {
    case USE_TYPE::HEAL_ONE: return among(SelectType::Unit, wounded());
    // Nothing is picked here, but the wounded are still returned as the units concerned, and with
    // nobody wounded the item is not usable.
    case USE_TYPE::HEAL_ALL: return among(SelectType::None, wounded());
    case USE_TYPE::ON_HERO: return {SelectType::Unit, heroesThatAre(nullptr), true, item};
    case USE_TYPE::CAMPFIRE: return {SelectType::Place, std::nullopt, true, item};
    case USE_TYPE::REVIVE: return among(SelectType::Unit, heroesThatAre(&HeroOnMap::isDown));
    case USE_TYPE::HEAL_SHARE:
        // `use_value1` of 1 lets the player pick one of the wounded; another value needs no pick.
        return among(item.integer("use_value1") == 1 ? SelectType::Unit : SelectType::None, wounded());
    case USE_TYPE::MANA:
        // At full mana the item cannot be used.
        return {SelectType::None, std::nullopt, InfoDungeon::getModaoMP() < InfoModao::getMpMax(), item};
    // The map position matters to this case alone; the others ignore it.
    case USE_TYPE::ON_RELIC: return among(SelectType::Unit, relicsNear(mapX, mapY));
    default: return {SelectType::None, std::nullopt, kPlainUses.contains(useType), item};
    }
}

}
