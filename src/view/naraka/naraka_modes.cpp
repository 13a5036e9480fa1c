/*
 * Draws the modes as cells and keeps the set of chosen ids, which is the state that every cell's
 * look is derived from. A cell being filled takes its look at once, while a change through
 * setChosen fades it.
 */
#include "view/naraka/naraka_modes.h"

#include "engine/action.h"
#include "model/hero/info_hero.h"
#include "runtime/icon_manager.h"

namespace {

constexpr double kModeRow = 160;
constexpr double kModesDimOpacity = 150;
constexpr double kModesFadeSeconds = 0.2;

}

engine::Color narakaScoreColor(int chosen, int all) {
    if (all == 0) return InfoHero::getHpColor(1);
    // Passes on the share not chosen: 3 of 12 points give 1 - 0.25 = 0.75. The cast matters, since
    // integer division would make 3 / 12 zero.
    return InfoHero::getHpColor(1 - static_cast<double>(chosen) / all);
}

LIST_naraka_mode::LIST_naraka_mode(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_naraka_mode", .extent = kModeRow, .cols = 2, .isBounc = false}) {}

void LIST_naraka_mode::setChosen(std::set<int> ids) {
    chosen_ = std::move(ids);
    // Rows count from 1. A row without a cell is skipped; onCellInit reads chosen_ when it gets
    // one.
    for (int index = 1; index <= getItemCount(); ++index) {
        if (const Ref<UILayout> ui = getCellUI(index)) showChosen(*ui, getData(index));
    }
}

void LIST_naraka_mode::toggle(int id) {
    std::set<int> next = chosen_;
    // erase returns 0 when the id was not in the set, and then it is added.
    if (!next.erase(id)) next.insert(id);
    setChosen(std::move(next));
}

void LIST_naraka_mode::onCellInit(UILayout& ui, const Item& mode, int) {
    ui.createLabelOnFlag("flag_name", mode.text("name"));
    ui.createLabelOnFlag("flag_desc", mode.text("desc"));
    ui.replaceLabelOnFlag("flag_star", {mode.integer("reward_score")});
    const auto icon =
        ui.createIconOnFlag("flag_icon", IconManager::getNarakaMode(mode.id()), {.fit = SCALE_TYPE::SMALL});
    if (icon) icon->setOpacity(kModesDimOpacity);
    const bool isChosen = chosen_.contains(mode.id());
    ui.show("selected", isChosen);
    ui.component("bg")->setOpacity(isChosen ? 255 : kModesDimOpacity);
}

void LIST_naraka_mode::showChosen(UILayout& ui, const Row& mode) const {
    const bool isChosen = chosen_.contains(mode.id());
    ui.show("selected", isChosen);
    const auto bg = ui.component("bg");
    // Ends a fade still running from an earlier tap, so that two fades do not pull the opacity
    // different ways.
    bg->stopAllActions();
    bg->runAction(engine::action::fadeTo(kModesFadeSeconds, isChosen ? 255 : kModesDimOpacity));
}
