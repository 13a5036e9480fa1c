#pragma once

#include "engine/color.h"

#include <string>
#include <string_view>

/// Colours as the sheets and the markup write them: "238,199,111". A part that is no number reads as 0.
namespace ColorUtil {

/// Opaque.
engine::Color getC3B(std::string_view text);
engine::Color getC4B(std::string_view text, int opacity = 255);
std::string getUbb(engine::Color color);

/// From the sheet "hero_quality"; white for a quality that has none.
engine::Color ofQuality(int quality);

}
