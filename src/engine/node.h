#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/callback.h"
#include "base/ref.h"
#include "engine/color.h"
#include "engine/geometry.h"
#include "engine/input.h"

namespace engine {

struct Action;
class Renderer;
class ShaderProgram;

/// In the order in which a node meets them. Children get each before their parent, except `Cleanup`.
enum class NodeEvent : std::uint8_t { Enter, EnterTransitionFinish, ExitTransitionStart, Exit, Cleanup };

/// A perspective view from `distance` in front of the middle of the screen.
struct Camera {
    double fieldOfView = 60;
    double distance = 500;
    double nearPlane = 1;
    double farPlane = 2000;
};

/// An element of the scene graph, made by `make<T>()`. A parent owns its children.
///
/// Actions, timers, updates, touches and keys only reach a node while it is in the running scene. An error in any of
/// its callbacks goes to the error hook, and the frame goes on.
class Node : public Object {
public:
    Node();
    ~Node() override;

    /// How many nodes exist, in the scene or not: a count that must come back after a screen or a map has gone.
    static int liveCount();

    // ---- The tree

    /// Children are drawn by depth and then in the order they came; those of negative depth behind their parent.
    /// Without a depth the child keeps its own. A child that has a parent already is an `Error`.
    void addChild(const Ref<Node>& child, std::optional<int> depth = {});

    /// Makes a node and adds it: `auto icon = add<Sprite>("#coin");`
    template <class T, class... Args>
    Ref<T> add(Args&&... args) {
        auto child = make<T>(std::forward<Args>(args)...);
        addChild(child);
        return child;
    }

    /// Leaves the parent and is cleaned up. It lives at least to the end of the frame. Harmless without a parent.
    void removeFromParent();

    /// Leaves the parent but keeps its actions and handlers, to be added somewhere again.
    void detach();
    void moveToParent(Node& parent, std::optional<int> depth = {});
    void removeAllChildren();

    Ref<Node> getParent() const;

    /// A copy, in drawing order.
    std::vector<Ref<Node>> getChildren() const;
    int getChildCount() const { return static_cast<int>(children_.size()); }

    int getDepth() const { return depth_; }

    /// A new depth puts the node in front of its siblings of that depth.
    void setDepth(int depth);

    /// Whether it is in the running scene.
    bool isRunning() const { return running_; }

    /// Whether it was cleaned up and has not been added anywhere since: for the game it no longer exists.
    bool isCleanedUp() const { return cleanedUp_; }

    // ---- Place and size

    /// Where the anchor lies in the parent's coordinates.
    Vec2 getPosition() const { return position_; }
    void setPosition(Vec2 position) { position_ = position; }
    void setPosition(double x, double y) { position_ = {x, y}; }
    void setPositionX(double x) { position_.x = x; }
    void setPositionY(double y) { position_.y = y; }

    /// The point that the node is placed by, and scales and turns about, as a fraction of its content size.
    /// The lower-left corner at first; a sprite's is its middle.
    Vec2 getAnchor() const { return anchor_; }
    void setAnchor(Vec2 anchor) { anchor_ = anchor; }

    /// The node's own coordinates have their origin at the lower-left corner of this box.
    virtual Size getContentSize() const { return contentSize_; }
    virtual void setContentSize(Size size) { contentSize_ = size; }

    virtual double getScale() const { return scale_.x; }
    virtual void setScale(double scale) { scale_ = {scale, scale}; }
    double getScaleX() const { return scale_.x; }
    double getScaleY() const { return scale_.y; }
    void setScaleX(double scale) { scale_.x = scale; }
    void setScaleY(double scale) { scale_.y = scale; }

    /// Degrees clockwise.
    double getRotation() const { return rotation_; }
    void setRotation(double degrees) { rotation_ = degrees; }

    /// Turns the node about the x axis; a negative angle leans its top away. Only drawing takes it into account.
    void setTilt(double degrees) { tilt_ = degrees; }

    /// Draws this node and all below it in perspective.
    void setCamera(std::optional<Camera> camera);

    Affine getTransformToParent() const;
    Affine getTransformToScreen() const;
    Vec2 toScreen(Vec2 local) const;
    Vec2 toLocal(Vec2 screen) const;

    /// The upright box around the content, in the parent's coordinates and on the screen.
    Rect getBoundingBox() const;
    Rect getScreenBox() const;

    // ---- Looks

    bool isVisible() const { return visible_; }
    virtual void setVisible(bool visible) { visible_ = visible; }

    /// Whether it is in the running scene and neither it nor any ancestor is hidden.
    bool isShown() const;

    /// The tint. Its alpha is ignored: that is the opacity, from 0 to 255.
    Color getColor() const { return tint_.withAlpha(255); }
    virtual void setColor(Color color) { tint_ = color.withAlpha(tint_.a); }
    int getOpacity() const { return tint_.a; }
    virtual void setOpacity(double opacity) { tint_.a = Color::channel(opacity); }

    /// Whether the children are tinted and faded along with this node. Off at first.
    void setCascadeColor(bool cascade) { cascadeColor_ = cascade; }
    void setCascadeOpacity(bool cascade) { cascadeOpacity_ = cascade; }
    void setCascade(bool cascade) { cascadeColor_ = cascadeOpacity_ = cascade; }

    /// Tint and opacity with what the ancestors pass on.
    Color getDisplayedColor() const;

    /// The program that draws this node, not its children. Absent is the standard one.
    const Ref<ShaderProgram>& getShader() const { return shader_; }
    void setShader(Ref<ShaderProgram> shader) { shader_ = std::move(shader); }

    // ---- Events. Clean-up drops every listener, handler, action and timer.

    /// Listeners run before the node's own hook. Returns the id for `removeNodeListener`.
    int addNodeListener(NodeEvent event, Callback<void()> listener);
    void removeNodeListener(int id);

    /// The handler claims a touch by answering true when it begins; its other answers are ignored.
    /// It is only offered touches that pass `hitTest`. An absent handler switches touches off.
    void setTouchHandler(Callback<bool(const Touch&)> handler);
    bool hasTouchHandler() const;

    /// Whether a touch that this node claims is kept from those beneath. On at first.
    void setSwallowsTouches(bool swallows) { swallowsTouches_ = swallows; }

    /// Whether a touch beginning at this point of the screen is for this node: by default, inside its content box.
    virtual bool hitTest(Vec2 screen) const;

    void setKeyHandler(Callback<void(const KeyEvent&)> handler);

    // ---- Time, in seconds

    /// Calls `update` once every frame with the frame's duration. An absent one stops that.
    void setUpdate(Callback<void(double seconds)> update);

    /// Each returns the id for `stopAction`. The first step comes with the next frame.
    int runAction(const Action& action);
    int runAfter(double seconds, Callback<void()> function);
    int runEvery(double seconds, Callback<void()> function);
    void stopAction(int id);
    void stopAllActions();
    bool hasActions() const;
    /// How long the actions that end have still to run, the longest of them; 0 when there are none. Endless ones, such
    /// as those of `runEvery`, are left out.
    double actionTimeLeft() const;

protected:
    virtual void onEnter() {}
    virtual void onEnterTransitionFinish() {}
    virtual void onExitTransitionStart() {}
    virtual void onExit() {}
    virtual void onCleanup() {}

    /// Draws the node's own content, in its own coordinates. It must not change the tree.
    virtual void draw(Renderer&) {}

    /// Draws the content and the children. A node that clips them wraps this.
    virtual void drawTree(Renderer& renderer);

    /// False keeps a touch at this point of the screen from the node and all below it.
    virtual bool admitsTouch(Vec2) const { return true; }

private:
    friend class Renderer;
    friend struct NodeAccess;
    struct Behaviour;

    Behaviour& behaviour();
    void sortChildren() const;
    Color passOn(Color displayed) const;
    void raise(NodeEvent event);
    void enter();
    void exit();
    void cleanUp();
    void finishCleanUp();
    void revive();
    void leaveParent(bool cleaning);
    void wake();
    bool isBusy() const;
    void tick(double seconds);

    Node* parent_ = nullptr;
    mutable std::vector<Ref<Node>> children_;
    Vec2 position_;
    Vec2 anchor_;
    Vec2 scale_{1, 1};
    Size contentSize_;
    double rotation_ = 0;
    double tilt_ = 0;
    std::uint64_t arrival_ = 0;
    int depth_ = 0;
    Color tint_;
    bool visible_ = true;
    bool running_ = false;
    bool leaving_ = false;
    bool awake_ = false;
    bool cleanedUp_ = false;
    bool cascadeColor_ = false;
    bool cascadeOpacity_ = false;
    bool swallowsTouches_ = true;
    mutable bool childrenSorted_ = true;
    Ref<ShaderProgram> shader_;
    std::unique_ptr<Camera> camera_;
    /// Listeners, handlers and actions, which most nodes never have.
    std::unique_ptr<Behaviour> behaviour_;
};

}
