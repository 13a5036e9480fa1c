#pragma once

#include "model/equip/info_equip.h"
#include "ui/list_of.h"

/// A column of affix bars: each row's text over a bar in its quality's colour, filled to the share of the most that
/// the affix can reach on a piece of that level.
class LIST_sigil final : public ListOf<InfoEquip::AffixLine> {
public:
    explicit LIST_sigil(const engine::Rect& box);

    /// Writes the affix's text on "flag_desc" and fills the layout's "bar"; the reforge list draws its rows so too.
    static void showAffix(UILayout& ui, const InfoEquip::AffixLine& affix);

private:
    void onCellInit(UILayout& ui, const Item& affix, int index) override;
};
