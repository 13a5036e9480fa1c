#pragma once

#include "ui/ui_base.h"

#include <array>
#include <string>

/// A developer's side panel beside the map: the map's light colour, its least light and its light radius on five
/// vertical sliders, and rain and lightning to see under them. It changes the map in memory only, when a drag ends.
class POP_envcolor final : public UI_base {
public:
    static void open();
    static void close();
    static void switchOpen();
    static bool isOpen();

    POP_envcolor();

    /// A colour channel's value, and a light value, for a fraction of the track.
    static int channelAt(double fraction);
    static double lightAt(double fraction, double maximum);
    /// As shown: cut to two decimals.
    static std::string lightText(double value);

private:
    void initUI() override;
    void colorSlider(int channel, const std::string& key);
    void lightSlider(double& value, double maximum, const std::string& key);
    /// The fraction of the track under the touch.
    double fractionOn(const std::string& key, engine::Vec2 screen) const;
    void placeHandle(const std::string& key, double fraction);
    void refreshColor();
    void refreshLight();

    std::array<int, 3> rgb_{};
    double min_ = 0;
    double radius_ = 0;
};
