#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "engine/input.h"

#include <string>

/// Points are in screen coordinates. Either handler may be written without parameters.
using TapHandler = Callback<void(engine::Vec2 point)>;
/// A cancelled touch comes as `Ended`.
using TouchHandler = Callback<void(engine::TouchPhase phase, engine::Vec2 point)>;

/// The touch handling that components and touchable labels share. A tap is a touch that began on the node and ends
/// inside its box. Handlers are dropped for good when the node leaves the scene, so they may capture a screen's `this`.
class Tappable {
public:
    /// From now on a touch that begins on the node reaches nothing below it.
    void toTouchable();
    /// The handlers stay set.
    void removeTouchable();

    void addTap(TapHandler handler) { tapHandler = std::move(handler); }
    void removeTap() { tapHandler = {}; }
    void addTouch(TouchHandler handler) { touchHandler = std::move(handler); }
    void removeTouch() { touchHandler = {}; }
    void clearTouch();

    /// The group's feedback is played on `target`, or else on this node.
    void setTapGroup(const std::string& groupName, const Ref<engine::Node>& target = {});

    /// Calls the tap handler, without feedback and whatever the input lock says.
    void forceTap(engine::Vec2 point = {}) { tapHandler(point); }
    /// Handles the event as if the player had touched, provided that there is a touch handler.
    void forceTouch(engine::TouchPhase phase, engine::Vec2 point);

    /// Whether the point is inside the box. The node's own scale is ignored, so that a pressed button keeps its area.
    bool getTouchOver(engine::Vec2 point) const;
    /// The box's upper left corner on the screen.
    engine::Vec2 getGlobalPosition() const;

    /// The box, which is centred on the node's position.
    double width = 0;
    double height = 0;
    TapHandler tapHandler;
    TouchHandler touchHandler;
    std::string tapGroupName;
    Weak<engine::Node> customTapTarget;

protected:
    explicit Tappable(engine::Node& node) : node_(node) {}
    virtual ~Tappable() = default;

    virtual void dispatchTouch(engine::TouchPhase phase, engine::Vec2 point) = 0;
    Ref<engine::Node> feedbackTarget() const;

private:
    engine::Node& node_;
};
