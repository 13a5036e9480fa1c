/*
 * Turns numbered sheet columns into item rewards, and lays rewards out as a row of square slots on
 * a flag.
 */
#include "view/common/slot_row.h"

#include "runtime/sheet_util.h"
#include "view/common/drop_slot.h"

#include <algorithm>

std::vector<rewardInfo> itemsOfColumns(const Row& row, std::string_view idPrefix, std::string_view numPrefix) {
    std::vector<rewardInfo> items;
    for (const Row& column : SheetUtil::getColumnList(row, {idPrefix, numPrefix}, {"base_id", "num"}))
        items.push_back({DropType::ITEM, ItemCount{column.integer("base_id"), column.integer64("num")}});
    return items;
}

std::vector<Ref<DropSlot>> placeSlotRow(UILayout& ui, const std::string& flagTag,
                                        const std::vector<rewardInfo>& rewards, const std::string& slotLayout,
                                        double gap, bool centred) {
    const engine::Rect box = ui.flag(flagTag).rect();
    const double side = box.height;
    // Three rewards on a flag 60 high with a gap of 10 take 60 * 3 + 10 * 2 = 200. The maximum
    // keeps an empty list from counting a negative gap.
    const double width = side * std::ssize(rewards) + gap * std::max<double>(0, std::ssize(rewards) - 1);
    // A centred row 200 wide on a flag whose middle is at 300 starts at 200. Nothing is shrunk, so
    // a long row runs past the flag.
    double x = centred ? box.center().x - width / 2 : box.x;
    std::vector<Ref<DropSlot>> slots;
    for (const rewardInfo& reward : rewards) {
        const auto slot = make<DropSlot>(engine::Rect{x, box.y, side, side}, slotLayout);
        ui.addChild(slot, UILayout::kListDepth + 1);
        slot->setDrop(reward);
        slots.push_back(slot);
        x += side + gap;
    }
    return slots;
}
