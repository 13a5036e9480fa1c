/*
 * Shows the guild boss rules as marked-up text above a list of the rows of "gwar_rank_reward".
 * Each cell shows a rank range and up to five reward slots. A tap on the list is passed back to
 * it, and the list finds the slot under the finger and opens that reward's detail.
 */
#include "view/union/pve_hint.h"

#include "model/drop/drop_manager.h"
#include "model/item/item_count.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "ui/text_area.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"

#include <algorithm>

namespace {

constexpr double kPveHintRowHeight = 95;
constexpr double kRowSpace = 5;
constexpr double kTextSpace = 5;
constexpr double kPveHintHolderSpace = 5;
constexpr double kRankSize = 24;
constexpr int kRewardSlots = 5;

std::string slotFlag(int n) {
    return "flag_reward_" + std::to_string(n);
}

}

LIST_union_pve_hint::LIST_union_pve_hint(const engine::Rect& box)
    : ListOf(box,
             {.cell = "cell_union_pve_hint", .extent = kPveHintRowHeight, .topSpace = 0, .bottomSpace = kRowSpace}) {}

void LIST_union_pve_hint::onCellInit(UILayout& ui, const Item& band, int) {
    ui.replaceLabelOnFlag("flag_rank", {band.integer("ranking_a"), band.integer("ranking_b")},
                          {.size = kRankSize, .color = Style::font3});
    const std::vector<ItemCount> rewards = itemCounts(band, "reward_id_", "reward_num_");
    // Goes through all five slots whatever the row gives: with two rewards, slots 3 to 5 are
    // hidden. A filled slot is made visible again, since an earlier row may have hidden it in this
    // cell.
    for (int n = 1; n <= kRewardSlots; ++n) {
        const auto slot = ui.widgetOnFlag<DropSlot>(slotFlag(n), "slot_04");
        if (n > std::ssize(rewards)) {
            slot->setVisible(false);
            continue;
        }
        slot->setVisible(true);
        slot->setDrop(DropManager::convertDrop(DropType::ITEM, rewards[n - 1]), {.look = SlotMode::Simple});
        slot->setNum(rewards[n - 1].num);
    }
}

void LIST_union_pve_hint::tapCell(const Event& tap) const {
    UILayout& cell = *tap.ui;
    const engine::Vec2 point = toScreen(tap.point);
    // The flag and widget names must match those of onCellInit. Hidden slots are skipped, and a
    // tap between slots does nothing.
    for (int n = 1; n <= kRewardSlots; ++n) {
        const auto slot = cell.widgetOnFlag<DropSlot>(slotFlag(n), "slot_04");
        if (!slot->isVisible() || !cell.hitTestByFlag(slotFlag(n), point, true)) continue;
        return UIManager::callTapGroup("slot_click", slot, [entry = slot->entry()] { DropManager::popDetail(entry); });
    }
}

void FRAME_union_pve_hint::open() {
    PopManager::open(make<FRAME_union_pve_hint>());
}

void FRAME_union_pve_hint::initUI() {
    blockTouches("bg");
    closeButton();
    const auto desc = createTextAreaOnFlag("flag_desc");
    desc->setUbbEnabled(true);
    desc->setSpace(kTextSpace, kTextSpace);
    desc->setText(Localization::getLoneText("FRAME_union_pve_info"));
    const auto list = createListOnFlag<LIST_union_pve_hint>("flag_list");
    list->setTapGroup();
    list->setHolders({component("holder")}, false, kPveHintHolderSpace);
    // The raw pointer keeps the list from owning itself through its own tap handler.
    list->addTap([list = list.get()](const auto& tap) { list->tapCell(tap); });
    list->setItems(CsvParser::getCsvList("gwar_rank_reward"));
}
