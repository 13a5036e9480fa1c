#pragma once

#include "model/hero/hero_ref.h"
#include "ui/list_of.h"

/// Heroes with their level against their job's cap, and the icon of their skill.
class LIST_hero_transfer : public ListOf<HeroRef> {
public:
    using MarkFunc = Callback<bool(const proto::heroInfo&)>;

    explicit LIST_hero_transfer(const engine::Rect& box) : LIST_hero_transfer(box, "cell_hero_transfer", kExtent) {}

    /// Which heroes bear the mark. Set it before the items.
    void setMarkFunc(MarkFunc markFunc) { markFunc_ = std::move(markFunc); }

    static bool isAtJobCap(const proto::heroInfo& hero);
    /// "flag_level", whose text takes the shown level, green at the job's cap and red below it, and that cap.
    static void showLevel(UILayout& ui, const proto::heroInfo& hero);

protected:
    /// The heights of "cell_hero_transfer" and "cell_hero_transfer_attr".
    static constexpr double kExtent = 190;
    static constexpr double kGradedExtent = 208;

    LIST_hero_transfer(const engine::Rect& box, std::string cell, double extent);

    void onCellInit(UILayout& ui, const Item& hero, int index) override;

private:
    void onCellSelected(UILayout& ui, const Item& hero, bool selected, bool isInit) override;

    MarkFunc markFunc_;
};

/// The same with the growth grades in place of the skill, a line each.
class LIST_hero_transfer_attr final : public LIST_hero_transfer {
public:
    explicit LIST_hero_transfer_attr(const engine::Rect& box)
        : LIST_hero_transfer(box, "cell_hero_transfer_attr", kGradedExtent) {}

private:
    void onCellInit(UILayout& ui, const Item& hero, int index) override;
};
