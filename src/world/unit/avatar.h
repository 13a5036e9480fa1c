#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class Value;

/// The console's "tutou": every look-up of a layer's place writes a line to the debug output.
inline bool tutouCheck = false;

/// Where a frame of the body holds a piece.
struct AvatarVector {
    double x = 0; ///< in model pixels from the body's origin, y down
    double y = 0;
    double a = 0;             ///< degrees
    std::optional<double> sx; ///< percent
    std::optional<double> sy;
    std::string action; ///< of the piece's animation
    bool blade = false; ///< it leaves a trail on its way to the next frame
    bool ccw = false;
};

/// What a body model says about its layers in each frame. It is shared by all units of the model.
class AvatarTables {
public:
    struct Frame {
        std::map<int, int> depths; ///< by layer; larger is further back, and a missing layer is hidden
        std::map<int, AvatarVector> vectors;
    };

    explicit AvatarTables(const Value& avatarBlock);

    /// Direction and frame count from 1. Null where the model says nothing.
    const Frame* frame(std::string_view action, int direction, int index) const;
    const AvatarVector* vector(std::string_view action, int direction, int index, int layer) const;
    bool hasVectors(int layer) const { return vectorLayers_.contains(layer); }

private:
    std::map<std::string, std::vector<std::vector<Frame>>, std::less<>> stack_;
    std::set<int> vectorLayers_;
};
