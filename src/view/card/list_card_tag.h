#pragma once

#include "ui/list_of.h"

#include <array>
#include <string>
#include <vector>

/// One tab of a card's or an artifact's screen.
struct CardTag {
    int index = 0;
    std::string label;
};

/// The upright strip of tabs beside a card or an artifact. Tapping the current tab again refreshes it.
class LIST_card_tag final : public ListOf<CardTag> {
public:
    static constexpr double kCellHeight = 80;

    explicit LIST_card_tag(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_card_tag", .extent = kCellHeight, .isBounc = false}) {}

    /// "信息" and then the three `others`, in the current language; inside a run that is not safe "信息" alone.
    static std::vector<CardTag> tabsFor(bool inNoSafe, const std::array<const char*, 3>& others);

    /// Hears the tab's layout, its entry and its place.
    void setListener(Callback<void(UILayout& ui, const CardTag& tag, int index)> listener);

private:
    void setUp() override;
    void onCellInit(UILayout& ui, const CardTag& tag, int index) override;
    void onCellSelected(UILayout& ui, const CardTag& tag, bool selected, bool isInit) override;
};
