#pragma once

#include "model/hero/info_hero.h"
#include "ui/list_of.h"
#include "ui/ui_base.h"

class LIST_perk_select;

struct ShownPerkTier : InfoHero::PerkTier {
    bool open = false;
};

/// A peak hero's perk tiers, one to a row.
class LIST_hero_perk final : public ListOf<ShownPerkTier> {
public:
    explicit LIST_hero_perk(const engine::Rect& box);

    /// Lists the hero's tiers, of which those that its points reach are open.
    void showTiersOf(const proto::heroInfo& hero);

private:
    void onCellInit(UILayout& ui, const Item& tier, int index) override;
    engine::Rect stretch(UILayout& ui, bool isLast) const;
};

/// The perks of one tier, to choose from or only to look at.
class FRAME_perk_select final : public UI_base {
public:
    /// `index` is the tier's place in the hero's list, from 1.
    static void open(const HeroRef& heroInfo, int index);
    static void openLook(const HeroRef& heroInfo, int index);

    FRAME_perk_select(HeroRef heroInfo, int index, bool isLook);

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    HeroRef heroInfo_;
    int index_;
    bool isLook_;
    Ref<LIST_perk_select> list_;
};
