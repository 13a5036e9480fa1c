#pragma once

#include "model/hero/hero_ref.h"
#include "view/common/side_panel.h"
#include "view/sigil/sigil_board.h"

class CostList;
class Hero;
class LIST_hero_reborn;

/// Changes the colour of one open position of a hero's board, for a price; the server draws the new colour.
class FRAME_sigil_color final : public SidePanel {
public:
    static void open(const Ref<ClipOnMap>& npc);

    FRAME_sigil_color() : SidePanel("frame_sigil") {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    double focusX() const override;

    void initHeroList();
    void initPanel();
    void rebuildBoard();
    void showChoice();
    void choose(int pos);
    void confirm();

    HeroRef hero_;
    /// The position's number, from 1.
    std::optional<int> chosen_;
    std::vector<SigilBoard::Cell> cells_;
    Ref<LIST_hero_reborn> heroList_;
    Ref<UILayout> panel_;
    Ref<CostList> cost_;
    Ref<Hero> figure_;
};
