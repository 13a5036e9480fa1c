#pragma once

#include "base/ref.h"
#include "world/map/map_point.h"

#include <optional>

class ClipOnMap;

/// What an effect starts from or is aimed at: a clip, which is followed for as long as it exists; a point; or nothing.
class Anchor {
public:
    /// A caster that is no clip, or no longer where it was.
    struct Body {
        MapPoint position;
        double z = 0;
        double width = 0;
        double height = 0;
        /// If given, the centre is this clip's.
        Weak<ClipOnMap> centerOf;
    };

    Anchor() = default;
    Anchor(MapPoint point) : body_(Body{point}) {}
    Anchor(Body body) : body_(std::move(body)) {}
    Anchor(ClipOnMap* clip);
    template <std::derived_from<ClipOnMap> T>
    Anchor(const Ref<T>& clip) : Anchor(clip.get()) {}

    /// Whether anything was given, even if it has gone since.
    bool isGiven() const { return isClip_ || body_.has_value(); }
    /// Absent for a point, and once the clip has gone.
    Ref<ClipOnMap> clip() const;

    /// Absent for nothing, and once the clip has gone.
    std::optional<Body> body() const;
    std::optional<MapPoint> position() const;
    /// The middle of a clip's footprint.
    std::optional<MapPoint> center() const;

private:
    Weak<ClipOnMap> clip_;
    std::optional<Body> body_;
    bool isClip_ = false;
};
