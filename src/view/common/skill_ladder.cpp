/*
 * Fills the cells of a skill list, answers taps on them, and hides the party while the panel
 * around the list is open. `show` draws a `Rung` and leaves its cost and the bar's segments on the
 * cell as a `Shown` attachment. `routeTap` and `setLifted` read that attachment, so they work on
 * what the cell showed last, and `show` has to run before them. `nameSize` is meant to be asked
 * first, with the names of the whole list, and its result passed on in each `Rung`.
 */
#include "view/common/skill_ladder.h"

#include "model/item/info_item.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/shader.h"
#include "ui/text_area.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/item/frame_item_detail.h"
#include "world/map/map.h"
#include "world/unit/hero.h"
#include "world/unit/team_manager.h"

#include <algorithm>

namespace {

constexpr double kOpaque = 255;
constexpr double kLeavingZoom = 1.5;
constexpr double kSegmentGap = 3;
constexpr double kTextSpace = 5;
constexpr double kNameSize = 22;

void setPartyOpacity(double opacity) {
    for (const auto& unit : TeamManager::getUnits()) {
        unit->setOpacity(opacity);
        // The leader's name plate goes with the hidden party, rather than hang over nothing beside the building.
        for (const auto& plate : {unit->titleLabel, unit->titleMedals, unit->titleUnion}) {
            if (plate) plate->setVisible(opacity > 0);
        }
    }
}

/// What a pooled cell shows now.
struct Shown {
    std::optional<ItemCount> cost;
    std::vector<Ref<UIComponent>> segments;
};

void showLevelBar(UILayout& cell, int level, int max) {
    const engine::Rect track = cell.flag("flag_bar");
    // A maximum of 0 still counts as one segment, which keeps the division below from dividing by
    // zero.
    const int count = std::max(max, 1);
    // Segments and gaps fill the track exactly: 100 wide with a maximum of 5 gives (100 - 3 * 4) /
    // 5 = 17.6 for each, with starts 20.6 apart.
    const double width = (track.width - kSegmentGap * (count - 1)) / count;
    // The cell may last have shown a skill with another maximum, so the old copies go before new
    // ones are made.
    cell.clearDuplicated("bar");
    auto& segments = cell.attachment<Shown>().segments;
    segments = cell.duplicateComponent("bar", count - 1, width + kSegmentGap, 0);
    for (int i = 0; i < std::ssize(segments); ++i) {
        segments[i]->setSize(width, {});
        segments[i]->setPos(track.x + i * (width + kSegmentGap), track.y);
        // Frame 1 marks a level reached and frame 2 one still to come: level 2 of 5 gives 1, 1, 2,
        // 2, 2.
        segments[i]->setFrame(i < level ? 1 : 2);
    }
}

void showCost(UILayout& cell, const ItemCount& cost) {
    const std::int64_t owned = InfoItem::getNum(cost.base_id);
    // Only the owned number turns red, and only when it falls short: 3 of 5 is red, 5 of 5 is not.
    const LabelStyle style = owned < cost.num ? LabelStyle{.color = Style::red} : LabelStyle{};
    cell.createIconOnFlag("flag_cost_icon", IconManager::getItemIcon(cost.base_id), {.fit = SCALE_TYPE::SMALL});
    cell.createLabelGroupOnFlag("flag_cost_num",
                                {{StringUtil::simplifyNumber(static_cast<double>(owned)), style}, "/", cost.num});
}

}

void SkillLadderPanel::initUI() {
    coverScreen();
    blockTouches("bg");
    closeButton();
    setPartyOpacity(0);
}

void SkillLadderPanel::onClose() {
    // Takes back what `initUI` did; without it the party would stay invisible after the screen has
    // gone.
    setPartyOpacity(kOpaque);
    if (Map::current) Map::current->setViewZoom(kLeavingZoom);
}

namespace SkillLadder {

void show(UILayout& cell, const Rung& rung) {
    const auto slot = cell.widgetOnFlag<DropSlot>("flag_slot");
    slot->setDrop(rung.skill);
    slot->removeLabelOnFlag("flag_name");
    // Cells are reused, so the gray of a skill at level 0 has to be taken off for a learned one,
    // not just put on.
    rung.level > 0 ? Shader::recover(slot) : Shader::gray(slot);
    cell.createLabelOnFlag("flag_name", rung.name, {.size = rung.nameSize});
    cell.replaceLabelOnFlag("flag_level", {rung.level, rung.max});
    showLevelBar(cell, rung.level, rung.max);
    // Hidden, it still serves as a tap area: `routeTap` tests its rectangle and not whether it is
    // visible.
    cell.hide("cost_bg");

    const auto* cost = std::get_if<ItemCount>(&rung.next);
    // Written on every call, also when there is no cost, or a reused cell would answer taps with
    // the cost of the skill it showed before.
    cell.attachment<Shown>().cost = cost ? std::optional(*cost) : std::nullopt;
    cell.show("bt_lvup", cost && rung.level > 0);
    cell.show("bt_open", cost && rung.level == 0);
    if (cost) {
        cell.removeLabelOnFlag("flag_disabled");
        return showCost(cell, *cost);
    }
    // Clears what `showCost` may have left here for an earlier skill. The cost case has returned
    // above, so `next` holds the text.
    cell.removeIconOnFlag("flag_cost_icon");
    cell.removeLabelGroupOnFlag("flag_cost_num");
    cell.createLabelOnFlag("flag_disabled", StringUtil::expandLineBreaks(std::get<std::string>(rung.next)));
}

double nameSize(UILayout& cell, const std::vector<std::string>& names) {
    // Starts from the layout's own size, or 22 where it sets none; with no names this is the
    // result.
    double size = cell.getStyleByTag("flag_name").value_or(LabelStyle{}).size.value_or(kNameSize);
    // Each name as its place would shrink it alone; the list takes the smallest of those sizes.
    for (const std::string& name : names)
        size = std::min(size, cell.createLabelOnFlag("flag_name", name)->getStyle().size);
    // The labels served only to measure.
    cell.removeLabelOnFlag("flag_name");
    return size;
}

void setLifted(UILayout& cell, bool isLifted) {
    const double opacity = isLifted ? 0 : kOpaque;
    for (const char* tag : {"bg", "plate", "bt_lvup", "flag_cost_icon"}) {
        if (const auto part = cell.getComponentByTag(tag)) part->setOpacity(opacity);
    }
    for (const char* tag : {"flag_name", "flag_level", "flag_disabled", "flag_cost_num"}) {
        for (const auto& label : cell.getLabelsOnFlag(tag)) label->setOpacity(opacity);
    }
    // The segments are reached through the attachment that `showLevelBar` filled, as the tags
    // above do not cover them.
    for (const auto& segment : cell.attachment<Shown>().segments) segment->setOpacity(opacity);
}

std::string atMaximum() {
    return getSrcText("已到\n最大等级");
}

std::string waitsFor(const std::string& building, int level) {
    return StringUtil::replace(getSrcText("{1}\n等级{2}解锁"), building, level);
}

void routeTap(const List& list, const ListEvent& tap, const Callback<void()>& describe, const Callback<void()>& raise) {
    UILayout& cell = *tap.ui;
    // The tap comes in the list's coordinates; by way of the screen it is brought into the cell's,
    // in which the parts' rectangles lie.
    const engine::Vec2 point = cell.toLocal(list.toScreen(tap.point));
    const auto hits = [&](const char* tag) { return cell.component(tag)->rect().contains(point); };
    // Tested before the cost, so that the description opens for a skill at its maximum or still
    // locked as well.
    if (hits("slot_bg")) return UIManager::callTapGroup("slot_click", cell.getMember("flag_slot"), describe);

    const std::optional<ItemCount> cost = cell.attachment<Shown>().cost;
    if (!cost) return;
    if (hits("bt_lvup")) {
        // The area of "bt_lvup" stands for both buttons. At level 0 that one is hidden, so
        // "bt_open" gets the tap instead, and `raise` runs either way.
        const auto raiseButton = cell.component("bt_lvup");
        UIManager::callTapGroup("button_click", raiseButton->isVisible() ? raiseButton : cell.component("bt_open"),
                                raise);
    } else if (hits("cost_bg")) {
        UIManager::callTapGroup("button_click", cell.component("cost_bg"), [cost] { FRAME_item_detail::open(*cost); });
    }
}

void showDescription(UILayout& popUp, const rewardInfo& skill, const Row& row) {
    popUp.blockTouches("bg");
    popUp.widgetOnFlag<DropSlot>("flag_icon", "com_slot_1")->setDrop(skill);
    popUp.createLabelOnFlag("flag_name", row.text("name"));
    const auto desc = popUp.createTextAreaOnFlag("flag_desc");
    desc->setUbbEnabled(true);
    desc->setSpace(kTextSpace, kTextSpace);
    desc->setText(StringUtil::expandLineBreaks(row.text("desc")));
}

}
