#pragma once

#include "model/hero/hero_ref.h"
#include "runtime/row.h"
#include "ui/list_of.h"
#include "ui/ui_base.h"

class DropSlot;
class RewardList;

/// The chapters of a special hero's biography: rows of "hero_story".
class LIST_hero_story final : public ListOf<Row> {
public:
    explicit LIST_hero_story(const engine::Rect& box);

    void setHeroInfo(HeroRef hero) { heroInfo_ = std::move(hero); }
    const HeroRef& heroInfo() const { return heroInfo_; }
    /// The reward under a tap; absent when there is none.
    Ref<DropSlot> slotAt(const Event& tap) const;

private:
    void onCellInit(UILayout& ui, const Item& story, int index) override;

    HeroRef heroInfo_;
};

/// One chapter, and the claim of its reward.
class FRAME_hero_story final : public UI_base {
public:
    static void open(HeroId heroID, int storyID);

    FRAME_hero_story(HeroId heroID, int storyID);

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    void claim() const;

    HeroId heroID_;
    Row story_;
    Ref<RewardList> rewards_;
};

/// Tells who a special hero is.
class FRAME_hero_sp final : public UI_base {
public:
    static void open(const HeroRef& hero);

    FRAME_hero_sp() : UI_base("frame_hero_sp", BIG_TYPE::POP) {}
};
