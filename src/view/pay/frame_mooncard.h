#pragma once

#include "ui/ui_base.h"

class Row;

/// The month card's offer; as a page of another screen when built with a layout of its own ("iframe_mooncard").
class FRAME_mooncard final : public UI_base {
public:
    /// With `buyClose`, the offer and all above it close once the store has answered.
    static void open(bool buyClose);
    /// The price of a paid offer's row on a flag, or "暂未开放" with the button, if one is named, greyed but still
    /// tappable.
    static void showPrice(UILayout& ui, const std::string& flagName, const std::string& buttonTag, const Row& offer);

    FRAME_mooncard(bool buyClose, const std::string& layout = "frame_mooncard");

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    void showPerks();
    void buy();

    const bool buyClose_;
    int lastDaysLeft_ = 0;
};

/// The season card's offer; as a page when built with "iframe_seasoncard".
class FRAME_seasoncard final : public UI_base {
public:
    static void open(bool buyClose);

    FRAME_seasoncard(bool buyClose, const std::string& layout = "frame_seasoncard");

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    void showPerks();

    const bool buyClose_;
    int lastDaysLeft_ = 0;
};

/// The campaign hub's page of both cards.
class FRAME_moon_season final : public UI_base {
public:
    FRAME_moon_season();

private:
    void initUI() override;
};
