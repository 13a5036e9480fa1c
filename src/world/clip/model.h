#pragma once

#include "base/ref.h"
#include "base/value.h"
#include "engine/color.h"
#include "engine/geometry.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
struct SpriteFrame;
}

/// The light that a clip keeps in the dark, and the light that it casts on the tiles around it.
struct ClipLight {
    double selfLight = 0; ///< the share of full brightness that it keeps
    double light = 0;
    double radius = 0; ///< in tiles
    engine::Color rgb;
};

/// The point that a portrait centres on, and a turning picture turns about: from the foot point, y down.
struct PortraitInfo {
    int mirror = 0;
    double scale = 1;
    double x = 0;
    double y = 0;
};

/// What res/model/<name>/ holds. It is shared by all clips of the model, and loads without graphics.
struct Model {
    struct Frame {
        std::string name;
        Ref<const engine::SpriteFrame> picture; ///< absent if the sheet lacks it
        engine::Rect box;                       ///< from the foot point, y down
    };
    /// The frames of an action, for each of its directions.
    using Sheets = std::vector<std::vector<Frame>>;

    /// A step of a virtual action, which shows a frame (from 1) of a real one.
    struct Step {
        std::string action;
        int frame = 1;
    };

    /// An `Error` that names the file if the model is missing or broken.
    static Ref<const Model> read(const std::string& name);

    /// Null if there is no such action.
    const Sheets* sheets(std::string_view action) const;
    const std::vector<Step>* steps(std::string_view virtualAction) const;

    std::map<std::string, Sheets, std::less<>> stack;
    std::map<std::string, std::vector<Step>, std::less<>> vaction;
    /// The mean size of the standing figure, above its foot point.
    engine::Size size;
    double yoff = 0;
    int playSkip = 0;
    int loop = 0;
    int layer = 1;
    bool shadow = false;
    bool rotate = false;
    bool one = false;
    ClipLight light;
    std::optional<PortraitInfo> portraitInfo;
    Value avatar;
    Value param;
};

/// What res/spine_set/<name>.json holds: the skeletons that make up a skeletal clip.
struct SkeletalSet {
    struct Entry {
        std::string name;
        double scale = 1;
        double yoff = 0;
        double zoffset = 0;
        int layer = 1;
        bool rotate = false;
        bool overhead = false;
    };

    /// An `Error` that names the file if the set is missing or broken.
    static Ref<const SkeletalSet> read(const std::string& name);

    std::vector<Entry> spines;
    engine::Size size;
    ClipLight light;
};
