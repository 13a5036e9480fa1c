#pragma once

#include "engine/geometry.h"
#include "ui/style.h"

#include <optional>
#include <string>
#include <vector>

class Value;

/// Where a layout goes vertically when a narrow view scales it. One that is built without a kind is never scaled.
enum class BIG_TYPE : std::uint8_t { FULL = 1, BOTTOM, TOP, POP, CENTER };

/// The picture of a component.
struct PictureOrigin {
    enum MultiType : std::uint8_t { MULTI_NONE, MULTI_V, MULTI_H };
    enum ScaleType : std::uint8_t { SCALE_NONE, SCALE_3V, SCALE_3H, SCALE_9 };

    std::string pic;
    MultiType multiType = MULTI_NONE;
    int multiNum = 1;
    ScaleType scaleType = SCALE_NONE;
    /// Where the stretchable part starts and ends, in pixels; empty for the middle.
    std::vector<double> params;
};

/// One entry of a layout in the layout file: a drawn component, or a flag, which only marks a place.
struct LayoutRecord : engine::Rect {
    std::string tag;
    bool flag = false;
    /// Given to every label on a flag; a component starts at it.
    std::optional<double> opacity;
    std::string labelText;
    std::optional<LabelStyle> labelStyle;
    bool anchoredLeft = false;
    bool anchoredRight = false;
    PictureOrigin origin;
    std::string shader;
};

struct LayoutData {
    /// A layout as large as the screen, whose records are fitted to the view.
    bool isFrame = false;
    /// In drawing order.
    std::vector<LayoutRecord> coms;

    static LayoutData read(const Value& layout);
};

/// How the records of one build of a frame layout move to suit the view and its notch.
struct ScreenFit {
    /// The fit for the view as it is now.
    static ScreenFit of(std::optional<BIG_TYPE> kind);

    engine::Rect apply(const LayoutRecord& record) const;

    std::optional<BIG_TYPE> kind;
    double scale = 1;
    /// The width that the records are laid out for.
    double width = 0;
    /// How much higher than the design the view is, in the scaled layout's units.
    double gainedHeight = 0;
    /// How far a `POP` or `CENTER` layout moves up.
    double shift = 0;
};
