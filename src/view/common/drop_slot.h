#pragma once

#include "model/drop/reward_info.h"
#include "ui/ui_base.h"

#include <optional>
#include <string>
#include <vector>

/// How much of an entry a slot shows.
struct SlotMode {
    enum Look : std::uint8_t {
        Full,
        /// Equipment without its marks, name and sockets.
        Simple,
        /// More of a hero or pet than its head.
        Big,
    };

    Look look = Full;
    bool no_level = false;
    bool no_star = false;
    /// A sigil as it looks on a hero's disk.
    bool inDisk = false;
};

/// The square that shows one thing of any kind: an item, a piece, a hero, a pet, a card, a skill ...
///
///     const auto slot = widgetOnFlag<DropSlot>("flag_slot");
///     slot->setDrop({DropType::ITEM, ItemCount{100100, 5}});
///     slot->setDetailEnabled(true);
///
/// The layouts are in content/common/layouts/slots.layout. Each may leave out any of the parts.
class DropSlot : public UI_base {
public:
    /// The size for which icons are drawn.
    static constexpr double ICON_DESIGN_SIZE = 64;

    /// While the player holds the button that compares base values, every enhance level reads "+0".
    static inline bool compareBase = false;

    /// The layout is stretched to `rect`.
    explicit DropSlot(const engine::Rect& rect, std::string uiName = "slot_01");

    // ---- What it shows

    void setDrop(rewardInfo entry, const SlotMode& mode = {});
    void clearDrop();
    /// Of the type `NONE` while the slot is empty.
    const rewardInfo& entry() const { return entry_; }

    void setNum(const LabelText& num);
    void clearNum();
    /// Shows a count of 1, too.
    void setAlwaysShowNumber(bool on);
    /// 0 hides the row; an absent count changes nothing.
    void refreshStars(std::optional<int> n);
    void setQuality(int quality);
    void setBorderColor(engine::Color color);
    void setSelected(bool on);
    /// Grows the component by what the slot is larger than its layout. Absent if the layout lacks it.
    Ref<UIComponent> fitSize(const std::string& tag);

    // ---- Touches (drop_slot_touch.cpp). Points are on the screen.

    void toTouchable();
    void setTapGroup(const std::string& name);
    /// Call `setDrag` first if the slot is to be draggable.
    void addTap(TapHandler handler);
    void addTouch(TouchHandler handler);
    /// On, a tap opens the detail of whatever is shown then. Off, the slot takes no touches.
    void setDetailEnabled(bool on);

    struct Drag {
        TapHandler dragStartHandler;
        TapHandler dragMovedHandler;
        /// The slot is already on its way home.
        TapHandler dragOverHandler;
        /// While it answers false, the touch stays a tap.
        Callback<bool()> checkDragFunc;
    };
    void setDrag(Drag drag) { drag_ = std::move(drag); }
    /// Ends the way home at once, if the slot is on it.
    void stopDragAnimation(bool hide = false);

    const engine::Rect size;
    /// What `size` is larger than the layout.
    double widthOffset = 0;
    double heightOffset = 0;
    /// The picture or portrait, for tinting.
    Ref<engine::Node> icon;
    bool alwaysShowNumber = false;
    bool detailEnabled = false;
    double dragThreshold = 20;

protected:
    void init() override;
    void initUI() override;
    void onCleanup() override;

private:
    class Painter;

    /// The touch under way on a draggable slot.
    struct Gesture {
        bool isTap = true;
        int zOrder = 0;
        engine::Vec2 home;
        engine::Vec2 start;
    };

    /// Absent if the layout lacks it.
    Ref<UIComponent> part(const std::string& tag) const;
    void showPart(const std::string& tag, bool visible, std::optional<engine::Color> tint = {});
    void resize();
    void followEquip(std::int64_t id);
    void onDragTouch(engine::TouchPhase phase, engine::Vec2 point, const TapHandler& onTap);
    void dragTo(engine::Vec2 point);
    void flyHome();

    rewardInfo entry_;
    /// The emoji's model and the artifact's effect.
    std::vector<Ref<engine::Node>> animations_;
    /// The subscription to the shown piece lasts as long as this child.
    Ref<engine::Node> follower_;

    std::optional<Drag> drag_;
    Gesture gesture_;
    std::optional<engine::Vec2> pendingReturn_;
};
