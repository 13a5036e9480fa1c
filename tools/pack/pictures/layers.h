#pragma once

#include "tools/pack/pictures/drawing.h"

namespace pack {

/// One drawing in a picture: where it goes and what is done to it.
struct Layer {
    enum class Blend { Over, Clip, Erase };

    Drawing drawing;
    Fit fit = Fit::Inside;
    Blend blend = Blend::Over;
    double scaleX = 1;
    double scaleY = 1;
    double offsetX = 0; ///< in hundredths of the picture
    double offsetY = 0;
    double degrees = 0;
    bool flipX = false;
    bool flipY = false;
    bool grounded = false;
    /// The pixels that the filters need around the drawing.
    int margin = 0;
    std::vector<std::function<void(engine::Image&)>> filters;
    std::string recipe;

    void apply(const Option& option, const Palette& palette, const Place& place);
};

/// Draws the layers from the back to the front.
engine::Image compose(const std::vector<Layer>& layers, Size size);

}
