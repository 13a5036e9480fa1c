/*
 * Builds a pop-up that lists groups of rewards, and opens it once its panel has been fitted to the
 * rows. The groups are flattened into one sequence of rows, a label followed by its rewards, and a
 * tap on a slot shows that reward's details.
 */
#include "view/common/frame_reward_preview.h"

#include "model/drop/drop_manager.h"
#include "ui/pop_manager.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/panel_fit.h"
#include "view/common/reward_lists.h"

void FRAME_reward_preview::open(const std::vector<Group>& rewardArr) {
    constexpr int kSlotsPerLine = 6;
    const auto frame = make<FRAME_reward_preview>();
    frame->blockTouches("bg");
    frame->closeButton();

    std::vector<LIST_reward_preview::Item> rows;
    for (const Group& group : rewardArr) {
        rows.emplace_back(group.label);
        rows.emplace_back(group.arr);
    }
    const auto list = frame->createListOnFlag<LIST_reward_preview>("flag_list", kSlotsPerLine);
    list->addTap([list = list.get()](const auto& tap) {
        const Ref<DropSlot> slot = list->slotAt(tap);
        // A tap that hits no slot, as on a heading, does nothing. The entry is copied into the
        // callback, which therefore does not depend on what the slot shows later.
        if (slot)
            UIManager::callTapGroup("slot_click", slot, [entry = slot->entry()] { DropManager::popDetail(entry); });
    });
    list->setItems(rows);
    fitToRows(*frame, *list, rows);
    PopManager::open(frame);
}

/// A list shorter than its place ends below its last row, and the panel with it; the whole stays in the middle.
void FRAME_reward_preview::fitToRows(UILayout& frame, LIST_reward_preview& list,
                                     const std::vector<LIST_reward_preview::Item>& rows) {
    // Needs the items to be set already. A place 500 high with 320 of rows gives a cut of 180;
    // rows that fill the place or overflow it change nothing.
    const double cut = list.rect.height - list.totalHeight();
    if (cut <= 0) return;
    PanelFit::raiseFoot(frame, list, "flag_list", {"bg", "flag_list_bg"}, cut);
    list.setItems(rows);
}
