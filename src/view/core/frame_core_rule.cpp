/*
 * Shows the rules text and the table of weekly rewards, one row per level step. Drawing a cell and
 * answering a tap both build their items with rewardsOf, so slot n stands for the same item in
 * either case. A tap on a filled slot opens the details of its item.
 */
#include "view/core/frame_core_rule.h"

#include "model/core/info_core.h"
#include "model/drop/drop_manager.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "ui/text_area.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"

namespace {

constexpr double kRuleRow = 100;
constexpr double kRuleSpace = 5;
constexpr double kLevelSize = 22;
constexpr double kTextSpacing = 5;
constexpr double kTextSize = 18;
constexpr int kRewardSlots = 5;

// The order of the returned items matters, as it decides which slot each one gets.
std::vector<ItemCount> rewardsOf(const Row& row) {
    std::vector<ItemCount> items;
    for (const Row& entry : SheetUtil::getColumnList(row, {"reward_item_id_", "reward_item_num_"}, {"id", "num"})) {
        items.push_back({entry.integer("id"), entry.integer("num")});
    }
    return items;
}

std::string slotName(int n) {
    return "flag_reward_" + std::to_string(n);
}

}

/// A row of "core_weekly_reward": the first level that it serves, and its rewards.
class LIST_core_rule final : public ListOf<Row> {
public:
    explicit LIST_core_rule(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_core_rule", .extent = kRuleRow, .bottomSpace = kRuleSpace}) {}

private:
    void onCellInit(UILayout& ui, const Item& row, int) override {
        // A row serves levels above its `level`, as the choice of the weekly reward compares
        // strictly: a row with 10 is for players from 11 on, so 11 is shown.
        ui.replaceLabelOnFlag("flag_level", {row.integer("level") + 1}, {.size = kLevelSize, .color = Style::font3});
        const std::vector<ItemCount> items = rewardsOf(row);
        // Goes through all the slots and not just the filled ones. With two rewards, slots 3 to 5
        // are cleared, so a reused cell shows no items of its former row.
        for (int n = 1; n <= kRewardSlots; ++n) {
            const auto slot = ui.widgetOnFlag<DropSlot>(slotName(n), "slot_04");
            if (n > std::ssize(items)) {
                slot->clearDrop();
                continue;
            }
            // Slots count from 1 and items from 0.
            slot->setDrop({DropType::ITEM, items[n - 1]}, {.look = SlotMode::Simple});
            slot->setAlwaysShowNumber(true);
        }
    }
};

void FRAME_core_rule::open() {
    PopManager::open(make<FRAME_core_rule>());
}

void FRAME_core_rule::initUI() {
    blockTouches("bg");
    closeButton();
    const auto desc = createTextAreaOnFlag("flag_desc");
    desc->setUbbEnabled(true);
    desc->setSpace(kTextSpacing, kTextSpacing);
    desc->setText(StringUtil::expandLineBreaks(Localization::getLoneText("FRAME_core_rule")),
                  {.size = kTextSize, .color = Style::font3});
    const auto list = createListOnFlag<LIST_core_rule>("flag_list");
    list->useHolder();
    list->addTap([list](const auto& tap) {
        // The hit test below takes screen coordinates, while the tap gives a point in the list.
        const engine::Vec2 point = list->toScreen(tap.point);
        const std::vector<ItemCount> items = rewardsOf(tap.data);
        // Bounded by the smaller of slots and items: with two rewards only slots 1 and 2 react,
        // and with more than five the rest have no slot to tap. This also keeps items[n - 1] in
        // range.
        for (int n = 1; n <= std::min<int>(kRewardSlots, static_cast<int>(items.size())); ++n) {
            if (!tap.ui->hitTestByFlag(slotName(n), point, true)) continue;
            UIManager::callTapGroup("slot_click", tap.ui->getMember(slotName(n)));
            // Leaves at the first slot hit, so one tap opens one detail.
            return DropManager::popDetail({DropType::ITEM, items[n - 1]});
        }
    });
    // The whole sheet in its own order, the same one from which the player's weekly reward is
    // chosen.
    list->setItems(CsvParser::getCsvList(InfoCore::kWeeklyRewardSheet));
}
