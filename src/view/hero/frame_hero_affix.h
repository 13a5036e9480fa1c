#pragma once

#include "model/hero/hero_ref.h"
#include "model/item/item_count.h"
#include "ui/ui_base.h"

class LIST_hero_affix;

/// Spends a personality item on the personality that the player picks for a hero.
class FRAME_hero_affix final : public UI_base {
public:
    static Ref<FRAME_hero_affix> open(const ItemCount& itemInfo, const HeroRef& heroInfo);

    FRAME_hero_affix(const ItemCount& itemInfo, HeroRef heroInfo);

private:
    void initUI() override;
    void refresh() override;
    /// The selected personality, or else the hero's own.
    int affixInView() const;
    void use();

    ItemCount itemInfo_;
    HeroRef heroInfo_;
    Ref<LIST_hero_affix> list_;
};
