#pragma once

#include "base/ref.h"
#include "model/drop/reward_info.h"

#include <string>

class Unit;
namespace engine {
class Node;
}

/// What the forge's character acts out on the map while one of its screens is open. Lines are source texts, and times
/// are frames.
class Smith {
public:
    static constexpr double kStrikeFrames = 30;

    explicit Smith(Ref<Unit> unit);
    ~Smith();

    const Ref<Unit>& unit() const { return unit_; }

    /// Without a time the line stays. An empty one ends his speech.
    void say(const std::string& line, double frames = 0) const;
    void complain() const;

    /// Drops the piece on the anvil, drawn at that depth of the scene, and takes up the hammer.
    void layOnAnvil(const rewardInfo& piece, int depth);
    void clearAnvil(double fadeFrames);
    /// The piece may lie above the pop-up layer, where it must not show through a further pop-up.
    void setAnvilVisible(bool visible) const;

    /// One swing, which lands after `kStrikeFrames`.
    void hammer(const std::string& line) const;
    /// Shakes the map after that time, and plays the effect on the anvil, if one is named.
    void strike(double delay, const std::string& effect = {}, double scale = 1) const;
    void after(double frames, Callback<void()> action) const;

private:
    Ref<Unit> unit_;
    Weak<engine::Node> piece_;
};
