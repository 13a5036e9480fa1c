#pragma once

#include "model/hero/hero_ref.h"
#include "view/common/side_panel.h"
#include "view/sigil/sigil_board.h"

class Hero;
class LIST_bag;
class LIST_hero_reborn;

/// The sigil altar's warehouse: the heroes that may wear sigils, and once one is chosen its board beside the grid of
/// unworn sigils. Sigils are dragged on, between positions, and out of the board.
class FRAME_sigil final : public SidePanel {
public:
    static void open(const Ref<ClipOnMap>& npc);
    /// Places the cells on a circle about the flag's middle, the first at the top and the rest clockwise.
    static void arrange(UILayout& ui, const std::string& flag, const std::vector<Ref<UILayout>>& cells,
                        std::optional<double> radius = {});

    FRAME_sigil() : SidePanel("frame_sigil") {}

    void showHero(const HeroRef& hero);
    void removeHero();

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    double focusX() const override;

    void initHeroList();
    void initGrid();
    void initPanel();
    void rebuildBoard();
    void refreshLists();
    void refreshCount();

    bool insidePanel(engine::Vec2 point) const;
    void showTarget(engine::Vec2 point);
    void onGridPick(const rewardInfo& entry, engine::Vec2 point, engine::TouchPhase state);
    void makeDraggable(SigilBoard::Cell& cell);
    void onBoardDrop(const SigilRef& sigil, engine::Vec2 point);
    void onHeroSlotDrag(engine::Vec2 point, bool isOver);
    void fadePanel(double opacity, Callback<void()> onDone = {});

    HeroRef hero_;
    std::vector<SigilBoard::Cell> cells_;
    std::optional<std::size_t> target_;
    bool isFading_ = false;
    Ref<LIST_hero_reborn> heroList_;
    Ref<LIST_bag> grid_;
    Ref<UILayout> panel_;
    Ref<LIST_sigil_attr_total> totals_;
    /// Seconds that the touch on a hero has lasted; absent while none is down.
    Ref<Hero> figure_;
};
