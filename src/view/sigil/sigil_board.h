#pragma once

#include "model/sigil/info_sigil.h"
#include "rules/attr_set.h"
#include "ui/list_of.h"
#include "ui/ui_base.h"

class DropSlot;
class LIST_hero_reborn;
class POP_mask;

/// One summed attribute of a board, as the totals show it.
struct SigilTotal {
    AttrId attr;
    std::string text;
    LabelStyle style;
};

/// The totals of a board, one row per attribute.
class LIST_sigil_attr_total final : public ListOf<SigilTotal> {
public:
    explicit LIST_sigil_attr_total(const engine::Rect& box);
    /// The taller rows of the pop-up.
    void setPop();

private:
    void onCellInit(UILayout& ui, const SigilTotal& row, int index) override;
};

/// All of a board's totals, over the screen that showed them.
class FRAME_attr_sigil final : public UI_base {
public:
    static void open(std::vector<SigilTotal> rows);

    explicit FRAME_attr_sigil(std::vector<SigilTotal> rows)
        : UI_base("frame_attr_sigil", BIG_TYPE::POP), rows_(std::move(rows)) {}

private:
    void initUI() override;
    void onCleanup() override;

    std::vector<SigilTotal> rows_;
    /// The darkness under it.
    Weak<POP_mask> backdrop_;
};

/// The cells of a hero's board on a circle, as the warehouse, the shown board and the colour change draw them.
namespace SigilBoard {

/// The heroes on "flag_list" of `screen`, as "hero_list": a press held more than 0.3 seconds opens the hero's screen,
/// and the tap that ends it is ignored; a scroll cancels the press. `onTap` hears the other taps.
Ref<LIST_hero_reborn> makeHeroList(UI_base& screen, Callback<void(const HeroRef& hero, int index)> onTap);

struct Cell {
    InfoSigil::Position position;
    Ref<UILayout> ui;
    /// Only where a sigil is worn.
    Ref<DropSlot> slot;
};

/// Rebuilds the cells on the flag "flag_circle" of `screen`, in place of `old`. A locked cell tells its opening rule
/// when tapped.
std::vector<Cell> build(UILayout& screen, std::vector<Cell>& old, const proto::heroInfo& hero, bool isCopy = false);
/// The totals of the sigils on the cells, in the order of the sheet "attr". `judge` is the hero whose colours wake the
/// echo, or null for each sigil's wearer.
std::vector<SigilTotal> totals(const std::vector<Cell>& cells, const proto::heroInfo* judge);
/// The open cell whose centre is nearest to the point on the screen; the first of equals.
std::optional<std::size_t> nearestOpen(const std::vector<Cell>& cells, engine::Vec2 point);
/// The order of the hero lists: the team by position first, then quality, level and score downwards, then class and
/// id upwards.
bool heroOrder(const proto::heroInfo& a, const proto::heroInfo& b);
/// A tap on a totals row shows its text in a bubble above it.
void hintOnTap(LIST_sigil_attr_total& list);
/// Fills the totals on the flag "flag_attr" of `screen`; without any, the well says that no sigil is set rather than
/// stand blank.
void showTotals(UILayout& screen, LIST_sigil_attr_total& list, std::vector<SigilTotal> rows);

}
