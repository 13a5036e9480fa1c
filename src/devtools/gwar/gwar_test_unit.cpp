// The war unit that the developer's guild battle tests make of one of the player's heroes.

#include "model/attr/combat_attr.h"
#include "model/equip/info_equip.h"
#include "model/union/info_union.h"
#include "proto/equip.h"
#include "proto/hero.h"
#include "proto/union.h"
#include "rules/gwar_core.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/log.h"

#include <algorithm>
#include <cmath>

namespace {

/// The pieces that the hero shows in its displayed slots: the worn ones by their looks, then the cosmetic ones.
void takeLooks(const proto::heroInfo& hero, proto::gwarHeroInfo& unit) {
    const auto slotOf = [](const proto::equipInfo& piece) {
        return CsvParser::getCsvData("equip", *piece.base_id).integer("equip_pos");
    };
    const auto isShown = [](int slot) {
        return std::ranges::find(GameConfig::display_equip_pos, slot) !=
               std::ranges::end(GameConfig::display_equip_pos);
    };
    // Worn pieces go in first: a non-zero illusion id replaces the piece's own base id, so the
    // unit carries the look and not the item beneath it.
    for (const EquipRef& piece : InfoEquip::getEquipListOnHero(*hero.id)) {
        const int slot = slotOf(*piece);
        if (!isShown(slot)) continue;
        unit.equip[slot] = piece->illusion.get() != 0 ? piece->illusion.get() : piece->base_id.get();
    }
    // This pass must stay second: a cosmetic piece overwrites the worn look in the same slot, and
    // slots without one keep what the first loop wrote.
    for (const EquipRef& piece : InfoEquip::getShowEquipListOnHero(*hero.id)) {
        const int slot = slotOf(*piece);
        if (isShown(slot)) unit.equip[slot] = piece->base_id.get();
    }
}

}

proto::gwarHeroInfo GwarCore::getTestUnit(const proto::heroInfo& hero) {
    proto::gwarHeroInfo unit;
    unit.base_id = hero.base_id;
    unit.name = hero.name;
    unit.body = hero.body;
    unit.hair = hero.hair;
    takeLooks(hero, unit);

    AttrSet full = CombatAttr::getHeroAttr(hero, {.noDust = true}).attrs;
    CombatAttr::finalize(full, {}, true);
    double weighted = 0;
    double multiplier = 0;
    double ownShare = 0;
    // The attr table drives the sum: first weights add up to a flat total, second weights to a
    // bonus rate. A total of 1000 with a rate of 0.2 scores floor(1000 * 1.2) = 1200.
    for (const Row& row : CsvParser::getCsvRaw("attr")) {
        const std::optional<double> value = full.find(AttrId(row.text("id")));
        if (!value) continue;
        if (const double weight = row.number("ability_value1"); weight != 0) weighted += *value * weight;
        if (const double weight = row.number("ability_value2"); weight != 0) multiplier += *value * weight;
    }
    const double score = std::floor(weighted * (1 + multiplier));
    // The divisor for warValue counts just these three attributes, by first weight; one without a
    // table row adds nothing.
    for (const std::string_view name : {"hp", "atk", "def"}) {
        const Row row = CsvParser::getCsvData("attr", name);
        ownShare += full[AttrId(name)] * (row ? row.number("ability_value1") : 0);
    }

    const AttrSet base = CombatAttr::getBaseHeroAttr(hero, {.noDust = true});
    const double ratio = InfoUnion::getConfig("union_war_attr_ratio").number();
    const double power = InfoUnion::getConfig("union_war_attr_power").number();
    const auto warValue = [&](std::string_view name) {
        // Scales the attribute so that the three shares, times their first weights, add up to the
        // whole score, bonus and other attributes included. With score 1200 and ownShare 400, an
        // hp of 100 becomes 300.
        const double share = score * full[AttrId(name)] / ownShare;
        const double floorValue = std::floor(base[AttrId(name)] * ratio);
        // The scaled base value is a minimum, and just the excess above it is raised to the power.
        // Testing this first also keeps pow from getting a negative base. For instance, minimum
        // 200, share 600 and power 0.5 give 200 + 20 = 220.
        const double value =
            floorValue >= share ? floorValue : std::floor(floorValue + std::pow(share - floorValue, power));
        return static_cast<std::int64_t>(std::floor(value));
    };
    unit.score = static_cast<std::int64_t>(score);
    unit.attr_hp = warValue("hp");
    unit.attr_atk = warValue("atk");
    unit.attr_def = warValue("def");
    Log::debug("gwar test unit {}: score {} hp {} atk {} def {}", *hero.base_id, score, *unit.attr_hp, *unit.attr_atk,
               *unit.attr_def);
    return unit;
}
