#pragma once

#include "engine/clip_node.h"
#include "engine/easing.h"
#include "runtime/event_listener.h"
#include "ui/drag_speed.h"
#include "ui/frame_tasks.h"

#include <any>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class ListCell;
class UIComponent;
class UILayout;

enum class ListDirection : std::uint8_t { DIRECTION_VERTICAL = 1, DIRECTION_HORIZONTAL };

/// What a list class says about itself: `{.cell = "cell_tavern", .extent = 245, .cols = 2, .isBounc = false}`.
struct ListOptions {
    /// The layout of one item.
    std::string cell;
    /// The length of a row along the scroll axis. Across it, a row is as large as the list.
    double extent = 0;
    int cols = 1;
    ListDirection direction = ListDirection::DIRECTION_VERTICAL;
    /// Before the first row and after the last.
    double topSpace = 0;
    double bottomSpace = 0;
    /// Before the first column and after the last.
    double leftSpace = 0;
    double rightSpace = 0;
    bool isBounc = true;
    bool noEmptyText = false;
    bool noClipping = false;
    /// Rows that fall short of the window stand in its middle, the spaces above added on both sides of them.
    bool centreShort = false;
};

/// What the events about an item carry.
struct ListEvent {
    /// The layout that shows the item.
    Ref<UILayout> ui;
    /// The item's number; 0 in a "select" that clears the selection.
    int index = 0;
    /// In the list's coordinates for a tap or touch, on the screen for a pick.
    engine::Vec2 point;
    engine::TouchPhase state = engine::TouchPhase::Ended;
    /// A copy of the item, which stays good when a listener refills the list.
    std::any item;
};

/// A scrolling list in which only the rows inside the window have cells. This is the half that knows items by their
/// number only; list classes derive from `ListOf<Item>` (list_of.h). Items, rows and columns count from 1.
///
/// An offset is the place of the node that holds the cells. A vertical list shows its beginning at the minimum, a
/// horizontal one at the maximum.
class List : public engine::RectClip, public FrameTasks, public EventTarget {
public:
    using enum ListDirection;
    static constexpr std::string_view type = "list";

    static constexpr Signal<ListEvent> kTap{"onTapListIcon"};
    static constexpr Signal<ListEvent> kTouch{"onTouchListIcon"};
    static constexpr Signal<ListEvent> kSelect{"select"};
    static constexpr Signal<ListEvent> kPickBegan{"pickBegan"};
    static constexpr Signal<ListEvent> kPickMoved{"pickMoved"};
    static constexpr Signal<ListEvent> kPickEnded{"pickEnded"};
    /// With `scrollOffset`, whenever the visible rows have been brought up to date.
    static constexpr Signal<double> kScroll{"scroll"};
    /// With `bouncValue`, when a touch that went beyond an end is over.
    static constexpr Signal<double> kBouncRelease{"bouncRelease"};

    ~List() override;

    /// Listeners go when the list is cleaned up, so they may capture the `this` of its screen.
    HandlerId on(Signal<double> signal, OnSignal<double> listener);
    HandlerId on(Signal<ListEvent> signal, OnSignal<ListEvent> listener);

    // ---- Shape. Set it before the items; an absent value stays as it is.

    void setSpace(std::optional<double> top, std::optional<double> bottom = {});
    void setCols(int count, std::optional<double> left = {}, std::optional<double> right = {});
    void setCellName(std::string name) { cellName = std::move(name); }
    void setCellSize(engine::Size size) { cellSize = size; }
    /// The name under which cells without a layout are pooled. Without one they are not.
    void setCellAlias(std::string alias) { cellAlias = std::move(alias); }
    /// The rows are not laid out again.
    void setRect(const engine::Rect& box);
    void setActive(bool isActive);

    struct Arc {
        engine::Vec2 center;
        double minScale = 1;
        double maxScale = 1;
    };
    /// Bends a vertical list of one column about a centre.
    void setArc(const Arc& arc) { arc_ = arc; }

    /// The flag on which the empty text is drawn.
    void setParentInfo(const Ref<UILayout>& parent, const std::string& flagName);
    void setEmptyText(const std::string& text);
    void refreshEmptyText();

    // ---- Rows

    int getRowCount() const { return static_cast<int>(cellSpaces_.size()) - 1; }
    /// How many items the rows show.
    int getItemCount() const { return shownItems_; }
    /// The sum of all rows' extents, in either direction.
    double totalHeight() const { return cellSpaces_.back(); }
    /// Where the row begins, counted along the axis from the beginning of the first.
    double getCellPxByIndex(int row) const;
    /// 0 before the first row, and one more than the last beyond it.
    int getCellIndexByPx(double px) const;

    /// The cells of the rows inside the window.
    const std::map<int, Ref<ListCell>>& getCells() const { return cells_; }
    Ref<ListCell> getCell(int row) const;
    /// Under a point in the list's coordinates.
    Ref<ListCell> getCurrentCell(engine::Vec2 point) const;
    /// The layout that shows the item; absent while its row is outside the window.
    Ref<UILayout> getCellUI(int index) const;

    /// Neither brings the window up to date: follow with a scroll or with new items.
    void removeFirst();
    void removeLast();
    /// Takes away the rows, but leaves `items` as it is.
    void removeAll();

    /// Cells are shared by all lists of a scene, and this ends them with it.
    static void clearCellPool();

    // ---- Scrolling

    struct Range {
        double min = 0;
        double max = 0;
    };
    Range getMinMax() const;
    /// The end beyond which `offset`, or else the offset asked for last, lies.
    std::optional<double> getOverRange(std::optional<double> offset = {}) const;

    /// Beyond an end the content follows only a little, or without `isBounc` not at all.
    void setContentOffset(double offset, bool animated = false, std::optional<double> seconds = {},
                          std::optional<engine::Ease> easing = {});
    void stopMove();
    void scrollToMax(bool animated = false) { setContentOffset(getMinMax().max, animated); }
    void scrollToMin(bool animated = false) { setContentOffset(getMinMax().min, animated); }
    bool isMax() const { return scrollOffset == getMinMax().max; }
    bool isMin() const { return scrollOffset == getMinMax().min; }
    /// Brings the item to about the middle of the window.
    void scrollToIndex(int index, bool animated = false, double offset = 0);
    /// Brings the row to the top edge of a vertical list.
    void toIndex(int row, bool animated = false);

    // ---- Selection. It is kept by number, also when the items are replaced.

    void setSelectEnabled(bool enabled, bool secondTapUnselects = false);
    /// With `isManual` a tap selects nothing, in either kind of selection: the screen does.
    void setMultiSelectEnabled(bool enabled, bool isManual = false);
    /// In multi-selection the item is toggled, unless `multiSelected` says how it is to be.
    void setSelectedIndex(std::optional<int> index, std::optional<bool> multiSelected = {});
    void setUnselected();
    std::optional<int> getSelectedIndex() const { return selectedIndex_; }

    void setSelectedMulti(const std::vector<int>& indices);
    std::vector<int> getSelectedMulti() const { return {multiSelectIndex_.begin(), multiSelectIndex_.end()}; }
    bool isSelectedMulti(int index) const { return multiSelectIndex_.contains(index); }
    virtual void setUnselectedMulti();

    // ---- Picking: dragging a widget out of its cell

    struct PickRules {
        /// The rows of a list with one column that can be picked.
        std::optional<int> minIndex;
        std::optional<int> maxIndex;
        /// Only a move across the scroll axis picks, so that the list still scrolls; while it has nothing to scroll,
        /// any move does.
        bool oneDirection = false;
    };
    void setPickable(bool pickable) { setPickable(pickable, PickRules{}); }
    void setPickable(bool pickable, const PickRules& rules);
    /// Hears every pick event after the listeners.
    void setPickCallback(OnSignal<ListEvent> callback) { pickCallback_ = std::move(callback); }
    /// Ends the widget's flight home at once. Hide it if the drop was accepted: `onCellInit` then has to show it.
    void stopPickAnimation(bool isHide = false);

    // ---- Thumbs: components of the screen's layout that show where the window stands

    void setHolders(std::vector<Ref<UIComponent>> holders, bool alwaysVisible = false, double holderSpace = 0);
    /// The usual thumb: that component of the list's layout, seen while the list moves, 5 from the ends.
    void useHolder(const std::string& tag = "holder");
    void resetHolder();
    void moveHolder();
    void onMoveStart();
    void onMoveStop();
    bool isMoving() const { return moving_; }

    // ---- Touches

    void setTapGroup(std::string groupName = "list_click") { tapGroupName = std::move(groupName); }

    /// For a list whose touches come from its container, through `onTouch`.
    void setTouchDelegate();
    /// Returns whether a touch that begins is claimed. A cancelled one is dropped without a tap or a fling.
    bool onTouch(engine::TouchPhase phase, engine::Vec2 screen);
    bool hitTest(engine::Vec2 screen) const override { return touchRect.contains(toLocal(screen)); }

    const ListDirection direction;
    const bool centreShort;
    /// Where the list stands in its parent, and the window in its own coordinates. `setRect` sets both.
    engine::Rect rect;
    engine::Rect touchRect;
    int cols = 1;
    double topSpace = 0;
    double bottomSpace = 0;
    double leftSpace = 0;
    double rightSpace = 0;
    std::string cellName;
    std::string cellAlias;
    engine::Size cellSize;
    bool noEmptyText = false;
    std::string tapGroupName;

    /// The offset shown, or the target of an animated scroll. Absent until the first scroll.
    std::optional<double> scrollOffset;
    /// How far the offset asked for went beyond an end.
    double bouncValue = 0;
    /// Whether the touch under way, or else the last one, is a tap.
    bool isTap = true;

    bool isBounc = true;
    double bouncDecay = 0.7;
    double defaultAnimateTime = 0.2;
    engine::Ease defaultAnimateEasing = engine::Ease::OutSine;
    double dragThreshold = 20;
    /// In hundredths of a second.
    double stdDragTime = 2;
    double speedDecay = 0.95;
    double inertialThreshold = 2;

protected:
    List(const engine::Rect& box, const ListOptions& options);

    // ---- What a list class may override. The first three must always give the same answer for a row.

    virtual engine::Size getCellSize(int /*row*/) { return cellSize; }
    virtual std::string getCellName(int /*row*/) { return cellName; }
    virtual std::string getCellAlias(int /*row*/) { return cellAlias; }
    /// The widget that a pick lifts out of the item's layout. If there is none, the pick moves nothing.
    virtual Ref<engine::Node> getPickNode(UILayout& ui);

    void setUp() override;
    void onExit() override;
    void onCleanup() override;
    void drawTree(engine::Renderer& renderer) override;
    bool admitsTouch(engine::Vec2 screen) const override;

    /// Gives cells to the rows inside the window, and takes them from the others.
    void updateVisibleRange();

private:
    template <class Item>
    friend class ListOf;

    // ---- What `ListOf` supplies

    virtual bool hasItems() const = 0;
    virtual std::any copyItem(int index) const = 0;
    virtual void eraseItems(int index, int count) = 0;
    virtual void initItem(UILayout& ui, int index) = 0;
    virtual void removeItem(UILayout& ui, int index) = 0;
    virtual void selectItem(UILayout& ui, int index, bool selected, bool isInit) = 0;
    virtual bool canPickItem(UILayout& ui, int index, engine::Vec2 point) = 0;
    virtual void pickItem(UILayout& ui, const std::any& item, bool picked) = 0;

    static constexpr const char* kFlingTask = "inertialScroll";
    static constexpr const char* kHolderTask = "holderScroll";
    static constexpr const char* kAnimationTask = "onSetContentOffsetLoop";

    /// The place of a lifted widget in its cell.
    struct Lifted {
        Ref<engine::Node> node;
        Ref<engine::Node> parent;
        engine::Vec2 position;
        int depth = 0;
        std::optional<double> scale;
        /// Where that place is on the screen.
        engine::Vec2 screenPosition;

        void putBack() const;
    };

    struct Pick {
        ListEvent event;
        std::optional<Lifted> lifted;
    };

    /// A touch, from its beginning to its end.
    struct Drag {
        double startOffset = 0;
        engine::Vec2 start;
        DragSpeed speed;
        /// The item that a pick would lift.
        std::optional<int> candidate;
        std::optional<Pick> pick;
    };

    struct Holders {
        std::vector<Ref<UIComponent>> thumbs;
        bool alwaysVisible = false;
        double space = 0;
        double length = 100;
    };

    bool isVertical() const { return direction == DIRECTION_VERTICAL; }
    double along(engine::Vec2 point) const { return isVertical() ? point.y : point.x; }
    double across(engine::Vec2 point) const { return isVertical() ? point.x : point.y; }
    double windowLength() const { return isVertical() ? touchRect.height : touchRect.width; }
    int rowOf(int index) const;
    bool isShownItem(int index) const { return index >= 1 && index <= shownItems_; }
    /// The layouts of a row that show an item, by its number.
    std::map<int, Ref<UILayout>> itemsOf(int row) const;
    /// Under a point in the list's coordinates, and on the screen.
    std::optional<int> itemAt(engine::Vec2 point) const;
    std::optional<int> itemOnScreen(engine::Vec2 screen) const;
    ListEvent eventFor(int index, engine::Vec2 point = {}, engine::TouchPhase state = engine::TouchPhase::Ended) const;
    template <class T>
    void raiseEvent(Signal<T> signal, const T& value) {
        dispatchEvent({std::string(signal.name.text()), Payload(value)});
    }

    void showNewItems(int count, bool keepOffset);
    void showMoreItems(int count);
    void appendRows(int itemCount, bool keepOffset);
    /// For a list that centres short rows: the spaces at the ends, from those asked for and the rows' length.
    void spaceEnds();
    void giveCell(int row);
    void takeCell(int row);
    void placeCell(ListCell& cell, int row) const;
    void dropRows(int firstItem, int itemCount);
    void layOutArc();

    void showSelected(int index, bool selected, bool isInit = false);
    void toggleMulti(int index, std::optional<bool> selected);

    bool onTouchBegan(engine::Vec2 point);
    void onTouchMoved(engine::Vec2 point);
    void onTouchEnded(engine::Vec2 point);
    void onTouchEndedWithTap(engine::Vec2 point);
    void onTouchEndedWithoutTap(double releaseSpeed);
    void onTouchCancelled();
    void startDrag(Drag& drag, engine::Vec2 point);
    void onTouchListIcon(engine::Vec2 point, engine::TouchPhase state);
    void onTapListIcon(engine::Vec2 point);
    void giveTouchFeedback(const Ref<UILayout>& ui, engine::TouchPhase state);
    void inertialScroll();

    std::optional<int> pickCandidateAt(engine::Vec2 point);
    void tryPick(Drag& drag, engine::Vec2 point);
    void movePick(const Drag& drag, engine::Vec2 point);
    void endPick(const Pick& pick, engine::Vec2 point);
    void raisePick(Signal<ListEvent> signal, ListEvent event, engine::TouchPhase state, engine::Vec2 point);
    void abandonPick();
    void landPick();

    const bool clips_;
    Ref<engine::Node> view_;
    /// Where each row begins, and where the last one ends.
    std::vector<double> cellSpaces_{0};
    std::map<int, Ref<ListCell>> cells_;
    /// The items that the rows show, and those before them whose rows `removeAll` took away.
    int shownItems_ = 0;
    int hiddenItems_ = 0;
    /// The first and last row of the last update.
    std::optional<std::pair<int, int>> visibleRange_;
    std::optional<Arc> arc_;
    bool active_ = true;

    std::optional<std::string> emptyText_;
    Weak<UILayout> uiParent_;
    std::string uiFlag_;
    /// The spaces before the first row and after the last that were asked for, before any centring.
    double askedTopSpace_ = 0;
    double askedBottomSpace_ = 0;

    double requestedOffset_ = 0;
    double speed_ = 0;
    Ref<Drag> drag_;

    bool selectEnabled_ = false;
    bool unselectEnabled_ = false;
    bool multiSelectEnabled_ = false;
    bool selectManual_ = false;
    std::optional<int> selectedIndex_;
    std::set<int> multiSelectIndex_;
    Callback<bool(int index)> selectableCheck_;

    std::optional<PickRules> pickRules_;
    OnSignal<ListEvent> pickCallback_;
    /// The widget that is flying home, and the action that moves it.
    std::optional<Lifted> afterPick_;
    int flight_ = 0;

    Holders holders_;
    bool moving_ = false;
};
