#pragma once

#include "view/guide/guide_base.h"
#include "world/map/map_point.h"

class LIST_guide;
class MapHud;
class UILayout;
class Unit;

/// Walks the player through one drag from a slot: onto a target on the map (a hero's skill, a spell, a quick item),
/// or into the cancel area. It takes the touches that its owner hands it, draws the gesture, and ticks a checklist of
/// three lines as the finger holds, drags and lets go. A wrong release starts it over.
class GUIDE_cast final : public GUIDE_base {
public:
    /// Why a release failed: it was a flick, or it was in the wrong place.
    static constexpr int kFlick = 1;
    static constexpr int kWrongPlace = 2;
    using OnFailure = Callback<void(int code)>;

    /// The battle HUD for casts and the cancel, the map HUD for an item.
    explicit GUIDE_cast(const Ref<MapHud>& mainUI) : mainUI(mainUI) {}

    /// `index` is the hero's place in the team, or with `isModao` the spell slot; `position` is where to aim.
    void initCast(int skillID, int index, MapPoint position, Callback<void()> onComplete, OnFailure onFailure,
                  bool isModao = false);
    /// Into the cancel area, from the hero's slot. `position` is the battle's centre.
    void initCancel(int index, MapPoint position, Callback<void()> onComplete, Callback<void()> onFailure);
    /// From the quick slot that holds the item onto a fallen hero.
    void initItem(int itemID, const Ref<Unit>& target, Callback<void()> onComplete, OnFailure onFailure);

    /// As if the touch had landed on the frame's "mask". Points are on the screen.
    void forceTouch(engine::TouchPhase event, engine::Vec2 point);
    /// Ticks lines 1 to `step` and unticks the others.
    void setStep(int step);

    Weak<MapHud> mainUI;
    Ref<UILayout> frame;
    Ref<LIST_guide> list;
    int skillID = 0;
    int itemID = 0;
    int index = 0;
    MapPoint position;
    bool isModao = false;

private:
    enum class Mode : std::uint8_t { Cast, Cancel, Item };

    struct Line {
        const char* text;
        bool isWarning = false;
    };

    void build(const std::string& layout, const std::vector<Line>& lines);
    void offsetMap(bool toLeft);
    void startTry();
    Ref<engine::Node> slot() const;
    engine::Vec2 slotPoint() const;
    bool isOverSlot(engine::Vec2 point) const;
    engine::Vec2 targetFinger() const;
    /// Within a tile of the target on both axes.
    bool isNearTarget(engine::Vec2 finger) const;
    bool isFlick() const;
    bool anywhereCounts() const;

    void onTouch(engine::TouchPhase event, engine::Vec2 point);
    void touchBegan(engine::Vec2 point);
    void touchMoved(engine::Vec2 point);
    void touchEnded(engine::Vec2 point);
    void cancelEnded(engine::Vec2 point);
    /// Hands the touch to the HUD's own drag handling.
    void handOn(engine::TouchPhase event, engine::Vec2 point, bool isGuideCast = false) const;
    void setCastDisabled(bool disabled) const;
    void showTileFocus();
    void removeMarks();
    void fail(std::optional<int> code);
    void close();

    Mode mode_ = Mode::Cast;
    Weak<Unit> target_;
    Callback<void()> onComplete_;
    OnFailure onFailure_;
    Callback<void()> onCancelFailure_;
    bool isTouching_ = false;
    Ref<engine::Node> focus_;
    Ref<engine::Node> tileFocus_;
    Ref<engine::Node> curve_;
};
