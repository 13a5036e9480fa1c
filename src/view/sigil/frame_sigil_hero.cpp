#include "view/sigil/frame_sigil_hero.h"

#include "proto/hero.h"
#include "runtime/localization.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/common/drop_slot.h"
#include "view/hero/hero_display.h"
#include "view/sigil/frame_sigil_detail.h"
#include "world/unit/hero.h"

namespace {

constexpr double kHeroFigureScale = 1.8;
constexpr double kTotalHeight = 40;
constexpr double kNoneSize = 22;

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
    const std::vector<SigilTotal> sums = SigilBoard::totals(cells_, heroInfo_.get());
    totals->setItems(sums);
    // The well under the board says why it holds no totals, rather than stand blank.
    if (sums.empty())
        createLabelOnFlag("flag_attr", getSrcText("还没有镶嵌魔纹"), {.size = kNoneSize, .color = Style::font1});

    const auto figure = HeroDisplay::createFigure(*this, kHeroFigureScale);
    HeroDisplay::dress(*figure, heroInfo_);
}
