#pragma once

#include "engine/color.h"
#include "runtime/row.h"
#include "ui/list_of.h"

#include <set>

/// The colour of a total of chosen points out of all modes' points: green with none, yellow at half, red with all.
/// With no points at all it is the colour of none, never a division by 0.
engine::Color narakaScoreColor(int chosen, int all);

/// Every row of "naraka_mode", two a line. The gate toggles them; the boss stage's pop-up only shows its choice.
class LIST_naraka_mode final : public ListOf<Row> {
public:
    explicit LIST_naraka_mode(const engine::Rect& box);

    const std::set<int>& chosen() const { return chosen_; }
    void setChosen(std::set<int> ids);
    /// Adds the mode, or takes it away.
    void toggle(int id);

private:
    void onCellInit(UILayout& ui, const Item& mode, int index) override;
    void showChosen(UILayout& ui, const Row& mode) const;

    std::set<int> chosen_;
};
