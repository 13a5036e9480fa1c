#pragma once

#include "engine/color.h"
#include "engine/easing.h"
#include "engine/skeleton.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Where a bone is in its parent, or a slot's picture in its bone. Rotation is clockwise, as for nodes.
struct SkeletonPose {
    double x = 0;
    double y = 0;
    double rotation = 0;
    double scaleX = 1;
    double scaleY = 1;
    /// From 0 to 1. A bone passes it on.
    double alpha = 1;

    Affine transform() const;
};

/// One number of a pose over time.
struct SkeletonTrack {
    struct Key {
        double time;
        double value;
        /// Of the way from the key before.
        Ease ease;
    };

    double valueAt(double time) const;

    double SkeletonPose::* property;
    /// The value multiplies the resting one, in place of being added to it.
    bool multiplies;
    std::vector<Key> keys;
};

/// What an animation does to one bone or slot.
struct SkeletonMotion {
    SkeletonPose applyTo(SkeletonPose rest, double time) const;

    std::vector<SkeletonTrack> tracks;
    std::vector<std::pair<double, std::string>> attachments;
};

struct SkeletonAnimation {
    std::string name;
    double duration = 0;
    /// One for each bone and for each slot, in their order.
    std::vector<SkeletonMotion> bones;
    std::vector<SkeletonMotion> slots;
    /// By time.
    std::vector<SkeletonEvent> events;
};

/// The contents of a skeleton file.
struct SkeletonData {
    struct Bone {
        std::string name;
        /// It comes before its children.
        std::optional<std::size_t> parent;
        SkeletonPose rest;
    };

    struct Slot {
        std::string name;
        std::size_t bone = 0;
        SkeletonPose rest;
        std::string attachment;
        Color color;
        Blend blend;
    };

    /// An `Error` that names `source` and what is wrong with it.
    static SkeletonData parse(std::string_view json, std::string_view source);

    std::optional<std::size_t> findSlot(std::string_view name) const;

    std::vector<Bone> bones;
    /// From the back to the front.
    std::vector<Slot> slots;
    std::map<std::string, SkeletonAnimation, std::less<>> animations;
};

}
