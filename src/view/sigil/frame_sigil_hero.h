#pragma once

#include "model/hero/hero_ref.h"
#include "ui/ui_base.h"
#include "view/sigil/sigil_board.h"

/// The board on which a hero wears its sigils, to look at. It shows the board as it was when it opened.
class FRAME_sigil_hero final : public UI_base {
public:
    /// With `isShow` the hero is another player's copy or only viewed, and its own colours judge each echo.
    static void open(const HeroRef& heroInfo, bool isShow);

    FRAME_sigil_hero(HeroRef heroInfo, bool isShow)
        : UI_base("frame_sigil_hero", BIG_TYPE::POP), heroInfo_(std::move(heroInfo)), isShow_(isShow) {}

private:
    void initUI() override;

    HeroRef heroInfo_;
    bool isShow_;
    std::vector<SigilBoard::Cell> cells_;
};
