#pragma once

#include "engine/geometry.h"
#include "tools/pack/models/motion.h"
#include "tools/pack/pictures/picture.h"

#include <map>
#include <string>
#include <vector>

/// The files content/<feature>/models/*.models; docs/content.md tells their form.
namespace pack::models {

/// A picture's description, and where it was written.
struct Look {
    std::string description;
    Place place;
};

/// A part of the body. Its picture is as large as the whole model, and it turns about its joint.
struct Limb {
    std::string name;
    std::string parent;
    engine::Vec2 joint; ///< pixels from the top left corner
    /// The avatar layers whose pieces it holds.
    std::vector<std::string> holds;
    Look look;
};

/// One thing that moves in an action: the body, or else a picture of its own.
struct Part {
    Motion motion;
    Look look;
};

struct Action {
    std::string name;
    int length = 30;    ///< in map frames
    bool once = false;  ///< its last picture is the end of the motion, not the step before it begins again
    bool blade = false; ///< a weapon that is swung in it leaves a trail
    int hold = 0;       ///< the frames that its last picture stays, if not as long as the others
    double hit = 0;     ///< the share of the length after which a skeleton strikes
    std::vector<Part> parts;
};

/// A model with all that it inherits.
struct ModelSource {
    bool has(const std::string& option) const { return options.contains(option); }
    std::string text(const std::string& option, const std::string& fallback = {}) const;
    double number(const std::string& option, double fallback = 0) const;

    std::string name;
    Place place;
    Size size{48, 48};
    /// Those that begin with "$" are put into the descriptions of its pictures.
    std::map<std::string, std::string> options;
    std::vector<Limb> limbs;
    std::vector<Action> actions;
};

/// All models, without the patterns.
std::vector<ModelSource> readModels(const std::vector<SourceFile>& files);

}
