#pragma once

#include "ui/ui_base.h"

/// The badge of a card's perk that feature screens carry. It shows nothing before the tutorial's end.
class FRAME_season_guide final : public UI_base {
public:
    /// Puts the badge on the screen's flag `flagName`, where the screen's layout has one.
    static void addTo(UILayout& screen, int cardID, int perk, const std::string& flagName = "flag_season_guide");

    FRAME_season_guide(int cardID, int perk);

    /// From now on the background is only as wide as the lines that it shows.
    void fitToLines();

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    bool isActive() const;
    double rightOf(const std::string& tag, const engine::Node& label) const;

    const int cardID_;
    const int perk_;
    /// The background as the layout draws it, for all three lines.
    engine::Size bgSize_;
    double bgBottom_ = 0;
    bool fitsLines_ = false;
    /// Where the card's name ends.
    double nameRight_ = 0;
};
