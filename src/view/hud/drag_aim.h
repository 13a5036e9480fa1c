#pragma once

#include "engine/node.h"
#include "world/map/map_point.h"

#include <deque>

class Effect;
class UILayout;

/// What aiming by a drag from a slot is on every HUD: the finger's reach and speed, the marker on the map, and the
/// area that cancels. Add it to the HUD. Finger points are on the screen.
class DragAim final : public engine::Node {
public:
    /// The finger reaches twice as far from this point as it is. At first it lies near the lower right corner.
    engine::Vec2 selectConfig = rightAnchor();
    static engine::Vec2 rightAnchor();

    MapPoint fingerToMap(engine::Vec2 finger) const;
    engine::Vec2 mapToFinger(MapPoint point) const;

    // ---- The finger's speed. It is sampled in display frames, so also while the map stands still; a frame counts as
    // the sixtieths of a second that it lasted.

    void press(engine::Vec2 finger);
    void moveFinger(engine::Vec2 finger) { finger_ = finger; }
    /// `step` runs in every frame, before the sample is taken.
    void startSelectionLoop(Callback<void()> step = {});
    void stopSelectionLoop();
    /// The finger is fast enough for a release to be a fling.
    bool checkTouchFlyout() const;
    /// The smoothed speed of the finger, in points a sixtieth of a second, and its direction on the map.
    double speed() const { return speed_; }
    double angle() const { return angle_; }

    // ---- The marker and the cancel area

    /// Shows the picture, or without one the arrow.
    void createMarker(const std::string& iconPath = {});
    void showCancelUI(UILayout& layout, const std::string& flagTag);
    /// Moves the marker, and lights the cancel area up while the finger is in it. Returns where it points.
    MapPoint follow(engine::Vec2 finger);
    bool checkCancelUI(engine::Vec2 finger) const;
    /// Lets go of the marker, which flies on from there as the finger moved.
    void skillSelectArrowFlyout(MapPoint from);
    /// Removes both, but not a marker that is flying.
    void clear();
    /// The marker while the finger holds it.
    Ref<Effect> marker() const;

private:
    void sample();

    engine::Vec2 finger_;
    std::deque<engine::Vec2> trail_;
    double speed_ = 0;
    double angle_ = 0;
    Weak<Effect> selectionArrow_;
    Weak<UILayout> skillCancelUI_;
    bool isInCancel_ = false;
};
