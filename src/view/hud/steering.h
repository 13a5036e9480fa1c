#pragma once

#include "engine/input.h"
#include "engine/node.h"
#include "runtime/event_name.h"
#include "world/map/map_point.h"

class Monster;
class Npc;
class Tile;
class UILayout;

/// Turns touches and keys into the party's walk: a tap walks to its tile, or up to the monster that it falls on, and a
/// slide becomes a joystick, which is drawn in this node.
class Steering final : public engine::Node {
public:
    /// The player has taken the stick.
    static constexpr EventName kGoStart{"player_go_start"};

    /// The tile axis, as a direction of `Player`, that lies nearest to an angle on the screen.
    static int directionAt(double radians);

    void onTouch(engine::TouchPhase phase, engine::Vec2 point);
    void onKey(const engine::KeyEvent& event);
    /// The rest of the touch under way is ignored.
    void stopControl();
    /// A tap on the map that the battle's HUD took once its fight was won: it counts as one given here.
    void keepTap(engine::Vec2 point);

    /// A touch or a key is steering.
    bool touching = false;

    /// The tint of the marker on a tapped tile that the party cannot reach.
    static constexpr engine::Color kRefused{224, 92, 92};

private:
    struct Gesture {
        bool isTap = true;
        engine::Vec2 start;
        /// The tile that the tap falls on, or the nearest one where it falls beyond the map's edge.
        Ref<Tile> tapTile;
        /// Whether the tap falls beyond the map's edge or on a spot of it without ground, where no way leads.
        bool isBeyond = false;
        /// The monster of a pack that the tap falls on, its figure or its tile.
        Weak<Monster> pack;
        /// The character or object whose figure the tap falls on.
        Weak<Npc> object;
    };

    void press(engine::Vec2 point);
    void slide(engine::Vec2 point);
    void release();
    void carryOut(const Gesture& gesture);
    /// A tap given while a won fight's closing play holds the party is walked once it lets the party go.
    void keep(Gesture gesture);
    void walkKept();
    void showMarker(MapPoint center);
    void showJoystick();
    void steer(engine::Vec2 offset);
    void walkTo(const Tile& tile, bool isBeyond);
    void walkUpTo(const Monster& monster);
    void walkBeside(const Ref<Npc>& object);
    void refuse();
    void removeMarks();

    std::optional<Gesture> controlV_;
    std::optional<Gesture> kept_;
    bool listensForRelease_ = false;
    Weak<UILayout> joystick_;
    Weak<UILayout> marker_;
    /// The directions of the keys that are held, the latest last.
    std::vector<int> heldKeys_;
};
