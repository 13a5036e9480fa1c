#pragma once

#include "ui/ui_base.h"

/// The feature buttons along the lower edge of a map. Each kind of map has a layout of its own.
class BottomBar final : public UI_base {
public:
    BottomBar() : UI_base(getBottomUiName(), BIG_TYPE::BOTTOM) {}

    static std::string getBottomUiName();
    void refreshUnion();
    /// Tells the bard strip how far it may reach.
    void refreshBardPosition() const;

    /// The left edge of the buttons or slots.
    double bottomX = 0;

private:
    void initUI() override;
    void initMaruka();
    void initHub();
    void initHome();
    void refreshNavButtons();
    void dressUnionButton();
    void dressDustButton();
    void refreshPaygift();
    void refreshMaruka();
    void refreshDustButtons();
};
