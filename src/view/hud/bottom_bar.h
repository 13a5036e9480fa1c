#pragma once

#include "ui/ui_base.h"

#include <map>
#include <optional>

/// The feature buttons along the lower edge of a map. Each kind of map has a layout of its own.
class BottomBar final : public UI_base {
public:
    BottomBar() : UI_base(getBottomUiName(), BIG_TYPE::BOTTOM) {}

    static std::string getBottomUiName();
    void refreshUnion();
    /// Tells the bard strip how far it may reach.
    void refreshBardPosition() const;
    /// Brings the dust camp's pass and its dot up by `rise` on the screen, to close up under the buttons above it.
    void raisePass(double rise);
    /// The screen boxes of the buttons shown and of the counts written over them.
    std::vector<engine::Rect> shownBoxes() const;

    /// The left edge of the buttons or slots.
    double bottomX = 0;
    /// Where the first open button of the row stands: the daily hub's place in the layout.
    std::optional<double> buttonStartX;

private:
    void initUI() override;
    void initMaruka();
    void initHub();
    void initHome();
    void refreshNavButtons();
    /// A component's x as the layout placed it, before the row was first packed.
    double layoutX(const std::string& tag);
    void dressUnionButton();
    void dressDustButton();
    void refreshPaygift();
    void refreshMaruka();
    void refreshDustButtons();

    std::map<std::string, double> layoutX_;
};
