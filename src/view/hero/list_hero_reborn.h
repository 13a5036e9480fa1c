#pragma once

#include "model/hero/hero_ref.h"
#include "ui/list_of.h"

/// The general grid of heroes, of which one can be selected.
class LIST_hero_reborn final : public ListOf<HeroRef> {
public:
    explicit LIST_hero_reborn(const engine::Rect& box, int columns = 2);

private:
    void onCellInit(UILayout& ui, const Item& hero, int index) override;
    void onCellSelected(UILayout& ui, const Item& hero, bool selected, bool isInit) override;
};
