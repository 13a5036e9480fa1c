#pragma once

#include "model/hero/hero_ref.h"
#include "runtime/row.h"
#include "ui/list_of.h"
#include "ui/ui_base.h"

class Hero;
class LIST_td_prepare;
class LIST_td_prepare_ready;

/// A ready slot of a stage, from 1, and the hero whose id it holds; absent when empty or when the id names no hero.
struct TdReadySlot {
    int slot = 0;
    HeroRef hero;
};

/// A prepared hero and, once it stands on the map, its unit.
struct TdHeroItem {
    HeroRef hero;
    Ref<Hero> unit;
};

/// The prepared heroes as a row of cards, which are picked up across the row by their "block". A hero with a unit
/// stands higher and shows its active skill. No screen of the defence shows it.
class LIST_td_hero final : public ListOf<TdHeroItem> {
public:
    explicit LIST_td_hero(const engine::Rect& box);

private:
    void onCellInit(UILayout& ui, const Item& item, int index) override;
    Ref<engine::Node> getPickNode(UILayout& ui) override;
    static void refreshStars(UILayout& ui, const proto::heroInfo& hero);
    static void clearStars(UILayout& ui);
};

/// The choice of heroes for a defence stage: the player's heroes in a pool above the stage's ready slots. Heroes are
/// dragged between the two, or the best are filled in by score; the start saves the slots and starts the stage.
class FRAME_td_prepare final : public UI_base {
public:
    /// `onStart` runs after a start press with enough heroes, before the pop-up closes.
    static void open(int stageID, Callback<void()> onStart);

    FRAME_td_prepare(int stageID, Callback<void()> onStart);
    ~FRAME_td_prepare() override;

    void refreshHero();
    void refreshHeroList();
    void refreshReadyList();
    void autoFill();
    void onPickCallback(const ListEvent& pick, const HeroRef& hero);

    /// The heroes of the pool: all but those of slots 1 to `heroNum` whose id names a hero.
    static std::vector<HeroRef> poolOf(int heroNum);

private:
    void initUI() override;
    void refresh() override;
    void start();
    void stopPicks();

    Row stageCSV_;
    int heroNum_ = 0;
    Callback<void()> onStart_;
    Ref<LIST_td_prepare> heroList_;
    Ref<LIST_td_prepare_ready> readyList_;
};
