/*
 * Tells the list base how rows of rewards look and fills their cells. Two lists have one slot to a
 * cell; LIST_reward_preview mixes headings and blocks, and its size, layout name and filling each
 * branch on the same variant, so a new kind of row must be added to all three. A block's slots
 * hang in a Parts attached to the cell, which showRewards fills, slotAt searches and onCellRemove
 * empties.
 */
#include "view/common/reward_lists.h"

#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"

namespace {

constexpr double kHeadingHeight = 50;
constexpr double kRuleMargin = 15;
constexpr double kPartPitch = 90;
constexpr engine::Vec2 kFirstPart{5, 10};

/// The layouts of a block's rewards.
struct Parts {
    void clear() {
        // The member is emptied before the first part is removed, so it never lists a part that
        // has already left its parent.
        for (const auto& part : std::exchange(layouts, {})) part->removeFromParent();
    }

    std::vector<Ref<UILayout>> layouts;
};

}

LIST_pop_reward::LIST_pop_reward(const engine::Rect& rect, int cols)
    : ListOf(rect, {.cell = "cell_pop_reward", .extent = kRowHeight, .cols = cols, .topSpace = 20, .bottomSpace = 20}) {
}

void LIST_pop_reward::onCellInit(UILayout& ui, const Item& reward, int) {
    ui.widgetOnFlag<DropSlot>("flag_slot", "slot_02")->setDrop(reward);
}

LIST_show_item::LIST_show_item(const engine::Rect& rect)
    : ListOf(rect, {.cell = "cell_show_item",
                    .extent = 120,
                    .direction = DIRECTION_HORIZONTAL,
                    .topSpace = 10,
                    .bottomSpace = 10}) {}

void LIST_show_item::onCellInit(UILayout& ui, const Item& item, int) {
    ui.widgetOnFlag<DropSlot>("flag_slot")->setDrop({DropType::ITEM, item});
}

Ref<DropSlot> LIST_reward_preview::slotAt(const Event& tap) const {
    // A heading's cell has no parts, so a tap on it gives an empty result.
    for (const auto& part : tap.ui->attachment<Parts>().layouts) {
        const auto slot = part->getMember("flag_slot").as<DropSlot>();
        if (slot->component("bg")->getTouchOver(toScreen(tap.point))) return slot;
    }
    return {};
}

int LIST_reward_preview::linesFor(const Rewards& rewards) const {
    // Rounds up: 7 rewards with 5 to the line take 2 lines. lineNum_ must be positive.
    return (static_cast<int>(rewards.size()) + lineNum_ - 1) / lineNum_;
}

engine::Size LIST_reward_preview::getCellSize(int row) {
    const auto* rewards = std::get_if<Rewards>(&getData(row));
    // Two lines make a row of 2 * 90 + 10 = 190. This has to use the same line count as
    // showRewards, or the slots would not fit their row.
    return {rect.width, rewards ? linesFor(*rewards) * kPartPitch + kFirstPart.y : kHeadingHeight};
}

std::string LIST_reward_preview::getCellName(int row) {
    return std::holds_alternative<Rewards>(getData(row)) ? "cell_reward_preview" : "cell_reward_preview_label";
}

void LIST_reward_preview::onCellInit(UILayout& ui, const Item& item, int) {
    if (const auto* rewards = std::get_if<Rewards>(&item)) return showRewards(ui, *rewards);
    showHeading(ui, std::get<std::string>(item));
}

void LIST_reward_preview::onCellRemove(UILayout& ui, const Item&, int) {
    ui.attachment<Parts>().clear();
}

void LIST_reward_preview::showHeading(UILayout& ui, const std::string& heading) const {
    const double start = ui.createLabelOnFlag("flag_label", heading)->rect().right() + kRuleMargin;
    // In a list 600 wide, a heading that ends at 200 gets a rule from 215 that is 370 long,
    // leaving 15 free at the right.
    const double length = rect.width - kRuleMargin - start;
    const auto rule = ui.component("line");
    // Set both ways, so a cell whose rule was hidden by a long heading shows it again for a short
    // one.
    rule->setVisible(length > 0);
    if (length <= 0) return;
    rule->setSize(length, {});
    rule->setPos(start, {});
}

void LIST_reward_preview::showRewards(UILayout& ui, const Rewards& rewards) const {
    Parts& parts = ui.attachment<Parts>();
    // Filling the same cell twice must not leave the earlier parts under the new ones.
    parts.clear();
    for (int k = 0; k < std::ssize(rewards); ++k) {
        // Heights count upwards, so the first line needs the largest offset. With 7 rewards and 5
        // to the line, the first slot stands at y 100 and the seventh at x 95, y 10.
        const int linesBelow = linesFor(rewards) - 1 - k / lineNum_;
        const auto part = UIManager::getUI("com_reward_preview");
        part->setPosition(kFirstPart.x + k % lineNum_ * kPartPitch, kFirstPart.y + linesBelow * kPartPitch);
        ui.addChild(part, UILayout::kListDepth);
        const auto slot = part->widgetOnFlag<DropSlot>("flag_slot");
        slot->setAlwaysShowNumber(true);
        slot->setDrop(rewards[k]);
        parts.layouts.push_back(part);
    }
    ui.expose("part", parts.layouts);
}
