/*
 * Lets the player pick a hero, then an open position on that hero's board, and pay to have its
 * colour changed. Picking a hero clears the chosen position and redraws the panel; picking a
 * position redraws only the choice. Confirming just sends hero and position to InfoHero, and the
 * result appears when a data topic triggers refresh(). The chosen position survives that refresh,
 * so the same place stays marked with its new colour.
 */
#include "view/sigil/frame_sigil_color.h"

#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/misc_config.h"
#include "ui/alert.h"
#include "ui/ui_manager.h"
#include "view/common/item_lists.h"
#include "view/hero/frame_hero.h"
#include "view/hero/hero_display.h"
#include "view/hero/list_hero_reborn.h"
#include "world/unit/hero.h"

namespace {

constexpr double kColorColumnWidth = 150;
constexpr double kColorFigureScale = 1.8;

// Reads item and amount from the config table at each call, so the cost shown and the cost checked
// come from the same row.
ItemCount price() {
    const Row row = CsvParser::getCsvData("config", "sigil_set_color_item");
    return {row.integer("value1"), row.integer64("value2")};
}

}

void FRAME_sigil_color::open(const Ref<ClipOnMap>& npc) {
    make<FRAME_sigil_color>()->openBeside(npc);
}

void FRAME_sigil_color::initUI() {
    coverScreen();
    blockTouches("bg");
    // The frame layout is shared with the sigil warehouse, whose counter has no use here.
    hide("count_bg");
    removeLabelOnFlag("flag_count");
    const int extra = extraColumns(kColorColumnWidth);
    widenLeft({"bg", "bg1", "mask", "flag_list", "holder", "holder_bg"}, extra * kColorColumnWidth);
    initHeroList();
    heroList_->setCols(2 + extra);
    initPanel();
    // The hero level in the first row of sigil_set is the entry bar, and a hero exactly at that
    // level is listed.
    const int lowest = CsvParser::getCsvData("sigil_set", 1).integer("hero_level");
    heroList_->setItems(InfoHero::getAll([lowest](const proto::heroInfo& hero) { return hero.level >= lowest; },
                                         SigilBoard::heroOrder));
}

void FRAME_sigil_color::initHeroList() {
    heroList_ = SigilBoard::makeHeroList(*this, [this](const HeroRef& hero, int index) {
        heroList_->setSelectedIndex(index);
        hero_ = hero;
        // A position chosen for the previous hero must not carry over to this one.
        chosen_.reset();
        refresh();
    });
}

void FRAME_sigil_color::initPanel() {
    const auto bg = component("bg");
    panel_ = UIManager::getUI("frame_sigil_color");
    addChild(panel_, kListDepth);
    expose("frame_sigil_color", panel_);
    const engine::Size size = panel_->getContentSize();
    panel_->setPosition({bg->x - size.width, bg->y + (bg->height - size.height) / 2});
    panel_->blockTouches("bg");
    // Stays hidden until refresh() runs with a hero.
    panel_->setVisible(false);
    cost_ = panel_->createListOnFlag<CostList>("flag_cost");
    panel_->button("bt_confirm", [this] { confirm(); });
}

double FRAME_sigil_color::focusX() const {
    // Half the background's left edge, the middle of the space beside it.
    return component("bg")->x / 2;
}

void FRAME_sigil_color::subscribe() {
    for (const DataTopic topic : {InfoHero::kTopic, InfoSigil::kTopic}) {
        ManagerInfo::onDataChange(this, topic, [this] { refresh(); });
    }
}

void FRAME_sigil_color::refresh() {
    // Data changes that arrive before a hero is picked have nothing to redraw.
    if (!hero_) return;
    // Moves to the hero's latest record, and keeps the old one if the lookup finds none.
    if (const HeroRef current = InfoHero::getHero(hero_->id)) hero_ = current;
    panel_->setVisible(true);
    Style::switchEffect(panel_, true);
    rebuildBoard();
    // The figure is created once and then only dressed anew for each hero or change.
    if (!figure_) figure_ = HeroDisplay::createFigure(*panel_, kColorFigureScale);
    HeroDisplay::dress(*figure_, hero_);
    showChoice();
}

void FRAME_sigil_color::rebuildBoard() {
    cells_ = SigilBoard::build(*panel_, cells_, *hero_);
    for (const SigilBoard::Cell& cell : cells_) {
        // Locked positions get no tap handler and so cannot be chosen. The handler captures the
        // position's number rather than the cell, which the next rebuild replaces.
        if (cell.position.locked) continue;
        cell.ui->button("bg", [this, pos = cell.position.csv.id()] { choose(pos); });
    }
}

void FRAME_sigil_color::choose(int pos) {
    chosen_ = pos;
    showChoice();
}

void FRAME_sigil_color::showChoice() {
    // An empty chosen_ equals no number, so without a choice every mark is hidden.
    for (const SigilBoard::Cell& cell : cells_) cell.ui->show("selected", chosen_ == cell.position.csv.id());
    panel_->show("bt_confirm", chosen_.has_value());
    panel_->show("label_cost", chosen_.has_value());
    panel_->show("no_select", !chosen_);
    cost_->setVisible(chosen_.has_value());
    // The layout's own line waits for a colour: without a chosen position nothing stands over the hint.
    if (!chosen_) {
        panel_->removeLabelGroupOnFlag("flag_color");
        return panel_->removeLabelOnFlag("flag_color");
    }

    const auto cell = std::ranges::find_if(cells_, [this](const auto& c) { return c.position.csv.id() == *chosen_; });
    const int color = cell != cells_.end() ? cell->position.color : 0;
    // Colours count from 1 and the tables from 0. Colour 1 gives index 0, while colour 0 wraps to
    // the largest std::size_t and fails the range check below.
    const auto index = static_cast<std::size_t>(color - 1);
    if (index < MiscConfig::sigilColor.size()) {
        panel_->replaceLabelGroupOnFlag("flag_color", {{getSrcText(MiscConfig::sigilColorName.at(index)),
                                                        {.color = MiscConfig::sigilColor.at(index)}}});
    }
    cost_->setItems({price()});
}

void FRAME_sigil_color::confirm() {
    // The price is checked again on confirming, since the player's items may have changed since
    // the cost was shown.
    if (!InfoItem::checkCost({price()})) return Alert::open(getSrcText("消耗物品不足"));
    if (!chosen_ || !hero_) return;
    InfoHero::setSigilColor(hero_->id, *chosen_);
}
