#pragma once

#include "model/hero/hero_ref.h"
#include "ui/list_of.h"

enum class BagTabKind : std::uint8_t { Equipment = 1, Cards, Usable, Bag, Biography, Potential, Artifacts };

struct BagTab {
    /// A source text.
    const char* label = "";
    BagTabKind type = BagTabKind::Equipment;
    bool (*redotFunc)(const proto::heroInfo&) = nullptr;
};

/// The tabs of the hero screen's bag side.
class LIST_bag_tag final : public ListOf<BagTab> {
public:
    /// Those that the hero has, where the player is now.
    static std::vector<BagTab> tabsFor(const proto::heroInfo& hero);

    explicit LIST_bag_tag(const engine::Rect& box);

    /// For the red dots and the grey tabs. Set it before the items.
    void setHero(HeroRef heroInfo) { heroInfo_ = std::move(heroInfo); }

private:
    engine::Size getCellSize(int row) override;
    std::string getCellName(int row) override;
    void onCellInit(UILayout& ui, const Item& tab, int index) override;
    void onCellSelected(UILayout& ui, const Item& tab, bool selected, bool isInit) override;
    bool isGrey(const BagTab& tab) const;

    HeroRef heroInfo_;
};

/// The heads in the hero screen's side strip.
class LIST_hero_detail final : public ListOf<HeroRef> {
public:
    explicit LIST_hero_detail(const engine::Rect& box);

private:
    void onCellInit(UILayout& ui, const Item& hero, int index) override;
    void onCellSelected(UILayout& ui, const Item& hero, bool selected, bool isInit) override;
};
