#pragma once

#include "tools/pack/models/model_source.h"

#include <memory>
#include <optional>

namespace pack {
class Studio;
}

namespace pack::models {

/// One picture of a model at one moment. Places are in the model's pixels from its foot point, y up.
struct Figure {
    std::size_t picture = 0;
    engine::Affine place; ///< of the picture's middle
    double alpha = 1;
    double flash = 0; ///< how white it is
    bool isBody = false;
    bool adds = false; ///< to the light behind it
};

/// Works out where a model's pictures are at each moment of its actions.
class Stage {
public:
    /// Pictures have this many pixels for each of the model's.
    static constexpr int kDetail = 2;

    Stage(const ModelSource& model, Studio& studio);

    /// From the back to the front; the same list at every `time`, which runs from 0 to 1.
    std::vector<Figure> at(const Action& action, double time);
    /// Where the limb's joint is, and how it is turned.
    engine::Affine jointAt(const Limb& limb, const Action& action, double time) const;

    const ModelSource& model() const { return model_; }
    /// All that `at` has used so far.
    const std::vector<Picture>& pictures() const { return pictures_; }

private:
    std::size_t pictureOf(const Look& look, Size size);
    engine::Affine pose(const Motion& motion, const std::string& prefix, double time) const;
    engine::Affine limbPose(const Limb& limb, const Motion& motion, double time) const;
    engine::Vec2 jointOf(const Limb& limb) const;
    void addBody(std::vector<Figure>& figures, const Motion& motion, double time);
    void addCopies(std::vector<Figure>& figures, const Part& part, double time);

    const ModelSource& model_;
    Studio& studio_;
    /// Lengths in motions are hundredths of the model's height.
    double unit_;
    std::vector<Picture> pictures_;
    std::map<std::string, std::size_t> pictureByKey_;
};

/// Degrees clockwise.
double rotationOf(const engine::Affine& place);

/// A frame of a model: the figures painted into one picture, which lies in `box` (from the foot point, y down).
struct BakedFrame {
    Picture picture;
    Box box;
    /// Where in the picture its pixels are, if the baker measured it.
    std::optional<Box> shows;
};

class Baker {
public:
    /// With a visible `outline`, the body gets hard edges and a line of that colour around each limb. To `measure` is
    /// to find the part of each frame that its pictures show.
    Baker(engine::Pixel outline, bool measure) : outline_(outline), measure_(measure) {}

    BakedFrame bake(const std::vector<Figure>& figures, const std::vector<Picture>& pictures);

private:
    struct Source;

    engine::Pixel outline_;
    bool measure_;
    /// Each is drawn once, for the first frame that needs it.
    std::vector<std::shared_ptr<Source>> sources_;
};

}
