#pragma once

#include "engine/clip_node.h"
#include "runtime/frame_looper.h"
#include "ui/frame_tasks.h"
#include "ui/route_map.h"

#include <deque>
#include <set>

/// A large illustrated map that the player drags, flicks and taps spots on. Only the tiles and icons near the view
/// exist as sprites. Construct it, add it to the scene, `load`, and scroll once; its screen feeds it the touches.
class ScrollMap : public engine::RectClip, public RouteMap, public FrameTasks {
public:
    struct LAYER {
        static constexpr int ICON = 1;
    };

    enum FitPolicy { FIT_NO_BORDER = 1, FIT_SHOW_ALL = 2, FIT_FIXED_WIDTH = 3, FIT_FIXED_HEIGHT = 4 };

    explicit ScrollMap(const engine::Rect& viewRect, bool isClipping = false);

    void load(const std::string& mapName);

    // ---- The player

    /// With `onlyDragEvent` the map stays where it is and only tells `onDrag`.
    void setDraggable(bool draggable, bool onlyDragEvent = false);
    /// False while the UI is locked.
    bool onTouch(const engine::Touch& touch);

    Callback<void(const Icon& tagData)> onTapTag;
    /// Gets the centre that the drag or the glide wants.
    Callback<void(engine::Vec2)> onDrag;

    // ---- The view. Its centre is a node point.

    engine::Vec2 getCenter() const { return center_.value_or(engine::Vec2()); }
    /// Keeps the view within the border. A missing coordinate stays as it is.
    void scrollTo(std::optional<double> x, std::optional<double> y);
    void scrollToTag(const std::string& tag, double xOffset = 0, double yOffset = 0);
    /// Over `time` logic frames. `onUpdate` runs after every step, the last time with true.
    void tweenTo(engine::Vec2 target, double time, std::string_view easing = "linear", Callback<void()> onComplete = {},
                 Callback<void(bool isOver)> onUpdate = {});
    void tweenToTag(const std::string& tag, double time, std::string_view easing = "linear",
                    Callback<void()> onComplete = {});
    void stopScrolling();
    void setScrollListener(Callback<void(engine::Vec2 center)> listener) { onScroll_ = std::move(listener); }

    void setZoom(double zoom);
    /// A further scale that the border and the culling take no notice of.
    void setViewZoom(double viewZoom);
    void tweenViewZoom(double viewZoom, double time, std::string_view easing = "linear");
    void fitZoom(engine::Size size, int policy);
    /// Shifts the drawn map on the screen.
    void setPositionOffset(engine::Vec2 offset);
    /// Tilts the map by `angle` degrees; a negative one leans its top away.
    void setPerspective(double angle);

    /// Where a node point is on the screen, and how large things look there.
    engine::Vec2 mapToScreen(engine::Vec2 point) const;
    double mapToScale(engine::Vec2 point) const;

    // ---- What stands on it. Whatever is not `isPlane` stays upright on a tilted map.

    Ref<Node> getContainer(int layer);
    void addToContainer(const Ref<Node>& node, int layer, bool isPlane, engine::Vec2 point);
    /// Nothing for a tag that the map does not have.
    void addToTag(const Ref<Node>& node, int layer, bool isPlane, const std::string& tag);
    /// `callback` gets the icon's sprite each time it is made.
    void addIcon(int idx, const std::string& iconPath, int layer = LAYER::ICON,
                 Callback<void(const Ref<Node>&)> callback = {});
    /// Absent while the icon is out of view.
    Ref<Node> getIcon(int idx) const;

protected:
    void setUp() override;
    void onExit() override;
    void drawTree(engine::Renderer& renderer) override;
    bool admitsTouch(engine::Vec2 screen) const override;

private:
    struct PlacedIcon {
        std::string path;
        int layer = LAYER::ICON;
        Callback<void(const Ref<Node>&)> callback;
        engine::Vec2 anchor;
        std::set<GridCell> cells;
        Ref<Node> sprite;
    };

    struct Drag {
        engine::Vec2 startCenter;
        engine::Vec2 start;
        engine::Vec2 previous;
        double previousTime = 0;
        std::deque<engine::Vec2> recent;
        double speed = 0;
        double angle = 0;
        /// The spot under the finger, for as long as the touch counts as a tap.
        std::optional<Icon> spot;

        void estimateSpeed(engine::Vec2 point);
    };

    double drawScale() const { return zoom_ * viewZoom_; }
    engine::Vec2 halfView() const { return viewRect_.size().center() / zoom_; }
    engine::Vec2 clamped(engine::Vec2 center) const;
    engine::Vec2 centerOfTag(const std::string& tag) const;
    void scrollAgain();
    /// Moves there, or only tells.
    void pullTo(engine::Vec2 center);

    /// The cells, with rows counted from the top, that a box of file points touches.
    std::set<GridCell> cellsBetween(engine::Vec2 topLeft, engine::Vec2 bottomRight) const;
    void cull();
    void drawCell(GridCell cell);
    void eraseCell(GridCell cell);
    void drawIcon(int idx);
    void standUpright(Node& node) const;

    /// The distance from the camera of what is seen at height `y` of the screen.
    double depthAt(double y) const;
    engine::Vec2 transToPlane(engine::Vec2 screen) const;
    engine::Vec2 transToScreen(engine::Vec2 plane) const;
    void beginDrag(engine::Vec2 point);
    void moveDrag(engine::Vec2 point);
    void endDrag(engine::Vec2 point);
    void glide(double speed, double angle);

    engine::Rect viewRect_;
    bool isClipping_;
    std::optional<engine::Vec2> center_;
    double zoom_ = 1;
    double viewZoom_ = 1;
    engine::Vec2 offset_;
    std::optional<double> perspective_;
    Callback<void(engine::Vec2)> onScroll_;

    Ref<Node> tileLayer_;
    Ref<Node> contentLayer_;
    Ref<Node> tileOrigin_;
    Ref<Node> contentOrigin_;
    std::map<int, Ref<Node>> containers_;
    std::set<GridCell> visibleCells_;
    std::map<GridCell, Ref<Node>> tiles_;
    std::map<int, PlacedIcon> placedIcons_;
    std::map<GridCell, std::set<int>> iconsInCell_;
    std::vector<Weak<Node>> uprightNodes_;

    bool draggable_ = false;
    bool onlyDragEvent_ = false;
    std::optional<Drag> drag_;
    TweenId moveTween_;
    TweenId zoomTween_;
};
