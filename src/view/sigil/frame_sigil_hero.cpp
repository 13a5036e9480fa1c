/*
 * Draws a hero's worn sigils, their totals and the hero's figure, all once in `initUI`. The cells
 * come first, because both the taps and the totals are taken from them. `isShow_` decides whether
 * a tapped sigil opens in the shown form, judged by this hero, or in the plain one.
 */
#include "view/sigil/frame_sigil_hero.h"

#include "proto/hero.h"
#include "ui/pop_manager.h"
#include "view/common/drop_slot.h"
#include "view/hero/hero_display.h"
#include "view/sigil/frame_sigil_detail.h"
#include "world/unit/hero.h"

namespace {

constexpr double kHeroFigureScale = 1.8;
constexpr double kTotalHeight = 40;

}

void FRAME_sigil_hero::open(const HeroRef& heroInfo, bool isShow) {
    PopManager::open(make<FRAME_sigil_hero>(heroInfo, isShow));
}

void FRAME_sigil_hero::initUI() {
    blockTouches("bg");
    closeButton();
    const bool isCopy = heroInfo_->sigils.has();
    cells_ = SigilBoard::build(*this, cells_, *heroInfo_, isCopy);
    for (const SigilBoard::Cell& cell : cells_) {
        // A cell without a worn sigil has no slot widget to tap.
        if (!cell.slot) continue;
        cell.slot->addTap([this, sigil = cell.position.info](engine::Vec2) {
            if (isShow_) return FRAME_sigil_detail::openShown(sigil, heroInfo_);
            FRAME_sigil_detail::open(sigil);
        });
    }
    const auto totals = createListOnFlag<LIST_sigil_attr_total>("flag_attr");
    totals->setCellSize({totals->cellSize.width, kTotalHeight});
    totals->setTapGroup();
    SigilBoard::hintOnTap(*totals);
    // This hero is passed as the judge, so its colours decide which echoes count towards the sums.
    SigilBoard::showTotals(*this, *totals, SigilBoard::totals(cells_, heroInfo_.get()));

    const auto figure = HeroDisplay::createFigure(*this, kHeroFigureScale);
    HeroDisplay::dress(*figure, heroInfo_);
}
