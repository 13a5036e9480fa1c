#pragma once

#include "engine/node.h"
#include "runtime/row.h"
#include "world/map/map_point.h"

class DragAim;
class Effect;
class Tile;
class UILayout;
class Unit;

/// Aims a quick item, or fishing tackle, at the map, which stands still meanwhile, and uses it there.
class ItemAim final : public engine::Node {
public:
    /// What is aimed.
    struct Held {
        int itemID = 0;
        bool isTackle = false;
        /// Of tackle: the bait's number, or absent for the net.
        std::optional<int> bait;
    };

    /// The cancel area shows on the bar's flag "flag_cancel_right".
    explicit ItemAim(const Ref<UILayout>& bar) : bar_(bar) {}

    void createSkillSelection(const Held& held, engine::Vec2 finger);
    void refreshSkillSelection(engine::Vec2 finger);
    /// Uses `heldNow`, what the slot holds at the release, unless the release cancels that; `isGuideCast` overrules a
    /// fling and the cancel area.
    void release(engine::Vec2 finger, int heldNow, bool isGuideCast = false);
    /// A drag of an item that showed no aim, as one whose count is 0, only lets the map run on.
    void releaseUnaimed();
    /// Ends the aim without a use.
    void clearSkillSelection();

    bool isAiming() const { return held_.has_value(); }
    /// While it is set, a release uses no quick item.
    void setCastDisabled(bool disabled) { castDisabled = disabled; }

    Ref<DragAim> drag;
    bool castDisabled = false;

private:
    void setUp() override;
    void markPond();
    void refreshRangeArea(std::vector<Ref<Tile>> tiles);
    void refreshSkillArea(MapPoint point);
    void selectUnit(const Ref<Unit>& unit);
    void selectTile(const Ref<Tile>& tile);
    bool isReachable(MapPoint point) const;
    void cast(MapPoint point);
    Row item() const;

    Weak<UILayout> bar_;
    std::optional<Held> held_;
    Weak<Unit> selectedUnit_;
    Ref<Tile> selectedTile_;
    std::vector<Ref<Tile>> enabledTiles_;
    Weak<Effect> selectionClip_;
};
