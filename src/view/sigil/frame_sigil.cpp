/*
 * Runs a two-stage screen: a hero list first, then, once a hero is chosen, a side panel with that
 * hero's sigil board while the grid of unworn sigils takes the list's place. hero_ decides the
 * stage, and refresh() redraws everything from it. Drags from the grid and from the board share
 * target_, an index into cells_ that marks the highlighted position. A drop only calls InfoSigil
 * to put on or take off; the new state reaches the board through the data topic, which calls
 * refresh() again.
 */
#include "view/sigil/frame_sigil.h"

#include "engine/action.h"
#include "model/hero/info_hero.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "ui/ui_manager.h"
#include "view/bag/list_bag.h"
#include "view/common/drop_slot.h"
#include "view/hero/frame_hero.h"
#include "view/hero/hero_display.h"
#include "view/hero/list_hero_reborn.h"
#include "view/sigil/frame_sigil_detail.h"
#include "world/unit/hero.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kColumnWidth = 150;
constexpr double kFade = 0.2;
constexpr double kCellFade = 0.3;
constexpr double kDimmedPanel = 100;
constexpr double kFigureScale = 1.8;
constexpr int kRaisedDepth = UILayout::kListDepth + 10;

}

void FRAME_sigil::open(const Ref<ClipOnMap>& npc) {
    make<FRAME_sigil>()->openBeside(npc);
}

// Fades the cells in at their places. Without a radius, half the flag's width is used. Positions
// refer to a cell's lower left corner, hence the subtraction of half its size.
void FRAME_sigil::arrange(UILayout& ui, const std::string& flag, const std::vector<Ref<UILayout>>& cells,
                          std::optional<double> radius) {
    if (cells.empty()) return;
    const UIFlag& place = ui.flag(flag);
    const double r = radius.value_or(place.width / 2);
    const double cx = place.x + place.width / 2;
    const double cy = place.y + place.height / 2;
    const auto count = static_cast<double>(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // The start angle of 3π/2 has cosine 0 and sine -1, and the subtracted sine puts the first
        // cell at cy + r, the top. With 4 cells the second angle is 2π, which gives cx + r, the
        // right side.
        const double angle = static_cast<double>(i) * 2 * std::numbers::pi / count + 3 * std::numbers::pi / 2;
        const engine::Size size = cells[i]->getContentSize();
        // The layout's y grows upwards.
        cells[i]->setPosition({cx + r * std::cos(angle) - size.width / 2, cy - r * std::sin(angle) - size.height / 2});
        cells[i]->setOpacity(0);
        cells[i]->runAction(engine::action::fadeTo(kCellFade, 255));
    }
}

void FRAME_sigil::initUI() {
    coverScreen();
    blockTouches("bg");
    // Rounded down to an even number so that the grid's column count comes out whole: 5 extra
    // columns become 4, giving 6 hero columns and 6 * 3 / 2 = 9 grid columns in the same width.
    const int extra = extraColumns(kColumnWidth) / 2 * 2;
    widenLeft({"bg", "bg1", "mask", "flag_list", "holder", "holder_bg"}, extra * kColumnWidth);
    initHeroList();
    initGrid();
    initPanel();
    grid_->setCols(static_cast<int>(std::lround((2 + extra) * 3.0 / 2)));
    heroList_->setCols(2 + extra);
}

void FRAME_sigil::initHeroList() {
    heroList_ = SigilBoard::makeHeroList(*this, [this](const HeroRef& hero, int) { showHero(hero); });
}

void FRAME_sigil::initGrid() {
    grid_ = createListOnFlag<LIST_bag>("flag_list", 3);
    expose("sigil_grid", grid_);
    grid_->setEmptyText(getSrcText("没有可用的魔纹"));
    grid_->setTapGroup();
    grid_->setPickable(true, {.oneDirection = true});
    grid_->addPick([this](const auto& pick) { onGridPick(pick.data, pick.point, pick.state); });
    grid_->addTap([](const auto& tap) { FRAME_sigil_detail::open(tap.data.template record<proto::sigilInfo>()); });
    // The hero list comes first; refreshLists() swaps the two.
    grid_->setVisible(false);
}

void FRAME_sigil::initPanel() {
    const auto bg = component("bg");
    panel_ = UIManager::getUI("frame_sigil_mini");
    addChild(panel_);
    expose("frame_sigil_mini", panel_);
    const engine::Size size = panel_->getContentSize();
    // The panel stands directly left of the background and is centred on its height.
    panel_->setPosition({bg->x - size.width, bg->y + (bg->height - size.height) / 2});
    panel_->blockTouches("bg");
    panel_->setVisible(false);
    // Starting from zero opacity lets the first showHero() fade the panel in.
    panel_->setOpacity(0);
    panel_->button("bt_cancel", [this] { removeHero(); });
    totals_ = panel_->createListOnFlag<LIST_sigil_attr_total>("flag_attr");
    // The flag also holds the words that stand for no totals.
    expose("sigil_totals", totals_);
    totals_->setTapGroup();
    totals_->addTap([this](const auto&) { FRAME_attr_sigil::open(totals_->items()); });

    const auto slot = panel_->widgetOnFlag<DropSlot>("slot_hero", "slot_01");
    slot->addTap([this](engine::Vec2) {
        // The slot can still be tapped while the panel fades out, when hero_ is already empty.
        if (hero_) FRAME_hero::openDetail(hero_);
    });
    slot->setDrag({.dragMovedHandler = [this](engine::Vec2 point) { onHeroSlotDrag(point, false); },
                   .dragOverHandler = [this](engine::Vec2 point) { onHeroSlotDrag(point, true); },
                   .checkDragFunc = [this] { return static_cast<bool>(hero_); }});
}

double FRAME_sigil::focusX() const {
    const auto bg = component("bg");
    // The middle of the space between x = 0 and the background's left edge.
    return bg->x / 2;
}

// ---- Showing

void FRAME_sigil::showHero(const HeroRef& hero) {
    hero_ = hero;
    // Runs while a newly opened panel is still hidden, so refresh() skips the switch effect and
    // the panel only fades in. Switching heroes on a visible panel plays the effect.
    refresh();
    panel_->setVisible(true);
    fadePanel(255);
}

void FRAME_sigil::removeHero() {
    // The panel is hidden only after the fade, but the hero and the board go at once, so the hero
    // list is back while the panel is still fading.
    fadePanel(0, safeFunc([this] { panel_->setVisible(false); }));
    hero_ = {};
    // The figure is taken off together with its parent node, and so is the one that rebuildBoard()
    // replaces.
    if (figure_) figure_->getParent()->removeFromParent();
    figure_ = {};
    for (const SigilBoard::Cell& cell : cells_) cell.ui->removeFromParent();
    cells_.clear();
    refreshLists();
    refreshCount();
}

void FRAME_sigil::fadePanel(double opacity, Callback<void()> onDone) {
    // Stopping the running fade also drops its pending callback. Without this, a hero shown during
    // removeHero()'s fade would have the panel hidden again when that fade ended.
    panel_->stopAllActions();
    panel_->runAction(
        engine::action::sequence({engine::action::fadeTo(kFade, opacity), engine::action::call(std::move(onDone))}));
}

void FRAME_sigil::refresh() {
    if (hero_) {
        // Takes the latest record of the same hero; if the lookup finds none, the old one stays in
        // use.
        if (const HeroRef current = InfoHero::getHero(hero_->id)) hero_ = current;
        panel_->widgetOnFlag<DropSlot>("slot_hero", "slot_01")->setDrop({DropType::HERO, hero_});
        if (panel_->isVisible()) Style::switchEffect(panel_, true);
        rebuildBoard();
    }
    refreshLists();
    refreshCount();
}

void FRAME_sigil::subscribe() {
    ManagerInfo::onDataChange(this, InfoSigil::kTopic, [this] { refresh(); });
}

// Needs hero_ to be set. The former cells are handed to the builder and then replaced, so indexes
// and references into cells_ must not be kept across this call without care.
void FRAME_sigil::rebuildBoard() {
    cells_ = SigilBoard::build(*panel_, cells_, *hero_);
    for (SigilBoard::Cell& cell : cells_) {
        // Only cells that have a slot can be dragged or tapped.
        if (cell.slot) makeDraggable(cell);
    }
    SigilBoard::showTotals(*panel_, *totals_, SigilBoard::totals(cells_, nullptr));

    if (figure_) figure_->getParent()->removeFromParent();
    figure_ = HeroDisplay::createFigure(*panel_, kFigureScale);
    HeroDisplay::dress(*figure_, hero_);
}

// Exactly one of the two lists is visible, and only that one gets new items; the hidden one is
// filled when its turn comes.
void FRAME_sigil::refreshLists() {
    heroList_->setVisible(!hero_);
    grid_->setVisible(static_cast<bool>(hero_));
    if (hero_) {
        grid_->setItems(InfoSigil::getWareList(), true);
    } else {
        heroList_->setItems(InfoHero::getAll([](const proto::heroInfo& hero) { return InfoSigil::checkHeroOpen(hero); },
                                             SigilBoard::heroOrder),
                            true);
    }
}

void FRAME_sigil::refreshCount() {
    show("count_bg", static_cast<bool>(hero_));
    if (!hero_) {
        // The flag may hold a plain label or a label group, and each has its own removal.
        removeLabelOnFlag("flag_count");
        return removeLabelGroupOnFlag("flag_count");
    }
    const GearCount count = InfoSigil::count(true);
    replaceLabelGroupOnFlag("flag_count", {count.owned, count.max});
}

// ---- Dragging

bool FRAME_sigil::insidePanel(engine::Vec2 point) const {
    // A hidden panel contains no point, so nothing can be dropped on it.
    return panel_->isVisible() && panel_->hitTestByComponent("mask", point, true);
}

void FRAME_sigil::showTarget(engine::Vec2 point) {
    const std::optional<std::size_t> target =
        insidePanel(point) ? SigilBoard::nearestOpen(cells_, point) : std::nullopt;
    // The board may have been rebuilt or emptied since target_ was set, so the index is checked
    // before use.
    if (target_ && *target_ < cells_.size()) cells_[*target_].ui->hide("selected");
    target_ = target;
    if (target_) cells_[*target_].ui->show("selected");
}

void FRAME_sigil::onGridPick(const rewardInfo& entry, engine::Vec2 point, engine::TouchPhase state) {
    // Until the touch ends, moving only updates the highlight.
    if (state != engine::TouchPhase::Ended) return showTarget(point);
    grid_->stopPickAnimation();
    showTarget(point);
    // Takes the target and empties target_ in one step, so the next drag does not start with an
    // old highlight.
    const std::optional<std::size_t> target = std::exchange(target_, std::nullopt);
    if (hero_) rebuildBoard();
    // A release left of the background refills the grid even when no position took the sigil.
    if (point.x < component("bg")->getScreenBox().x) grid_->setItems(InfoSigil::getWareList(), true);
    const auto sigil = entry.record<proto::sigilInfo>();
    // The position's number from its table row is passed on, not the index in cells_.
    if (target && sigil && hero_) InfoSigil::equipon(sigil->id, hero_->id, cells_[*target].position.csv.id());
}

// The handlers copy the sigil and the cell's layout, because the cell itself is an element of
// cells_ that the next rebuild replaces.
void FRAME_sigil::makeDraggable(SigilBoard::Cell& cell) {
    const SigilRef sigil = cell.position.info;
    const Ref<UILayout> ui = cell.ui;
    // The dragged cell is lifted over its neighbours and put back to list depth on release, before
    // the drop is handled.
    cell.slot->setDrag({.dragStartHandler = [ui](engine::Vec2) { ui->setDepth(kRaisedDepth); },
                        .dragMovedHandler = [this](engine::Vec2 point) { showTarget(point); },
                        .dragOverHandler =
                            [this, sigil, ui](engine::Vec2 point) {
                                ui->setDepth(UILayout::kListDepth);
                                onBoardDrop(sigil, point);
                            },
                        .checkDragFunc = [] { return true; }});
    cell.slot->addTap([sigil](engine::Vec2) { FRAME_sigil_detail::open(sigil); });
}

void FRAME_sigil::onBoardDrop(const SigilRef& sigil, engine::Vec2 point) {
    showTarget(point);
    const std::optional<std::size_t> target = std::exchange(target_, std::nullopt);
    if (target) cells_[*target].ui->hide("selected");
    // Outside the panel the sigil is taken off. Inside it, a drop without a target changes
    // nothing.
    if (!insidePanel(point)) return InfoSigil::equipoff(sigil->id);
    if (target && hero_) InfoSigil::equipon(sigil->id, hero_->id, cells_[*target].position.csv.id());
}

// While the hero is dragged the panel dims outside its own area and brightens again inside.
// Releasing outside drops the hero; releasing inside leaves the hero chosen.
void FRAME_sigil::onHeroSlotDrag(engine::Vec2 point, bool isOver) {
    const bool inside = insidePanel(point);
    if (isOver) {
        if (!inside) removeHero();
        return;
    }
    fadePanel(inside ? 255 : kDimmedPanel);
}
