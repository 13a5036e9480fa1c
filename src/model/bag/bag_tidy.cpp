/*
 * Turns a bag layout into a tidy one without sending it anywhere. The slots are sorted by a key,
 * then placed one by one, and an item stack is first poured onto the stacks of its item placed
 * before it. Slots are numbered anew from 1 without gaps. The caller gets nothing back when the
 * sorted slots all kept their number and count.
 */
#include "model/bag/info_bag.h"
#include "model/equip/info_equip.h"
#include "proto/records/sigil.h"
#include "rules/loot.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"

#include <algorithm>
#include <tuple>

namespace InfoBag {
namespace {

constexpr GameConfig::IdList kKindOrder{DropType::EQUIP, DropType::CARD, DropType::SIGIL, DropType::ARTIFACT,
                                        DropType::ITEM};

int qualityOf(const rewardInfo& entry, const Row& row) {
    if (const EquipRef piece = entry.equip()) return InfoEquip::getQuality(*piece);
    if (const auto sigil = entry.record<proto::sigilInfo>()) return sigil->quality;
    return row ? row.integer("quality") : 0;
}

/// What is equal in all else keeps its order, so that a tidy bag stays as it is.
auto tidyKey(const LayoutSlot& slot) {
    const int type = slot.type;
    // Fresh loot cannot be looked up by id, so its own record is used where there is one.
    const bool carriesRecord = type != DropType::ITEM && !std::holds_alternative<std::monostate>(slot.info);
    const rewardInfo entry = carriesRecord ? rewardInfo{type, slot.info} : getEntry(slot);
    const Row row = CsvParser::findCsvData(Loot::sheetOfGoods(type), entry.baseId());
    const int equipClass = type == DropType::EQUIP && row ? row.integer("class") : 0;
    // The negated quality and count put the higher first. The sort itself is not stable; the slot
    // number as the last key keeps ties in their present order.
    return std::tuple(kKindOrder.positionOf(type), -qualityOf(entry, row), equipClass, entry.baseId(), entry.recordId(),
                      -slot.item_num, *slot.bag_index);
}

/// Moves as much of `stack` as fits onto the stacks of its item. None is ever split to meet the limit.
void topUp(Layout& placed, LayoutSlot& stack) {
    const std::int64_t limit = getStackLimit(stack.item_id);
    for (LayoutSlot& other : placed) {
        if (other.type != DropType::ITEM || other.item_id != stack.item_id || other.item_num >= limit) continue;
        // With a limit of 99, a placed stack of 90 and 20 to place, 9 move over and 11 go on to
        // the next stack or to a slot of their own.
        const std::int64_t moved = std::min(limit - other.item_num, *stack.item_num);
        other.item_num += moved;
        stack.item_num -= moved;
    }
}

}

std::optional<Layout> autoSort(const Layout& bagItems) {
    Layout ordered = bagItems;
    // Dropping these kinds does not count as a change, since hasChanged looks only at the slots
    // that are left.
    std::erase_if(ordered, [](const LayoutSlot& slot) { return !kKindOrder.contains(slot.type); });
    std::ranges::sort(ordered, {}, tidyKey);

    Layout placed;
    bool hasChanged = false;
    for (const LayoutSlot& given : ordered) {
        LayoutSlot slot = given;
        const bool isStack = slot.type == DropType::ITEM;
        if (isStack) topUp(placed, slot);
        slot.bag_index = placed.size() + 1;
        // A stack that was poured out whole takes no slot, so the next one gets the same number.
        const bool takesSlot = (!isStack || slot.item_num > 0) && slot.bag_index <= getAmount();
        if (takesSlot) placed.push_back(slot);
        hasChanged |= !takesSlot || slot.bag_index != given.bag_index || slot.item_num != given.item_num;
    }
    return hasChanged ? std::optional(placed) : std::nullopt;
}

}
