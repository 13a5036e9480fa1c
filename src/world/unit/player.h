#pragma once

#include "runtime/event_name.h"
#include "world/unit/hero.h"

#include <deque>
#include <optional>
#include <set>
#include <span>

class DropItem;
class Npc;

/// A place on the leader's trail.
struct TrainPoint {
    double x = 0;
    double y = 0;
    int d = 0; ///< the way that the leader went there, as `getDir` gives it
};
/// Newest first.
using TrainPoints = std::deque<TrainPoint>;

/// The hero whom the user steers, with the rest of the party in file behind.
///
/// Directions are steps on the tile grid: 1 (+1, +1), 2 (0, +1), 3 (-1, +1), and so on round to 8 (+1, 0).
class Player : public Hero {
public:
    /// It has stepped onto another tile.
    static constexpr EventName kRetile{"player_retile"};
    /// The last steering lock has gone.
    static constexpr EventName kRecoverGoDirection{"recover_godirection"};

    struct NearChange {
        std::vector<Ref<Unit>> units; ///< in the order in which they came near
        bool force = false;
    };
    static constexpr Signal<MapPoint> kDisplay{"player_display"};
    /// Carries where the step or leg leads.
    static constexpr Signal<MapPoint> kMove{"player_move"};
    static constexpr Signal<NearChange> kNearNpcChange{"near_npc_change"};

    /// The followers that the trail is long enough for.
    static constexpr int TRAIN_MAX = 3;
    /// Its pace, and the spacing of the trail. Stories change it.
    static inline double normalSpeed = 12;
    /// The player of the running scene, which forgets it when it leaves.
    static inline Weak<Player> current;

    using Hero::Hero;

    // ---- Steering (player_steering.cpp)

    void goDirection(int direction);
    /// The step under way is finished. `fromControl` says that the user let go.
    void stopDirection(bool fromControl = false);
    /// Halts at once, between two tiles if need be.
    void stopMoveDirection();
    void goFreeDirection(double radians);
    void stopFreeDirection(bool fromControl = false);

    /// Steering is locked while any tag is set. A direction that is still held when the last one goes is taken up.
    void setGoDirectionLocked(const std::string& lockTag, bool locked);
    bool checkGoDirectionLocked(const std::string& lockTag) const { return goDirectionLocked_.contains(lockTag); }
    bool isGoDirectionLocked() const { return !goDirectionLocked_.empty(); }
    void clearGoDirectionLocked();
    void recoverGoDirection();

    struct StepCheck {
        bool canMove = true;
        Ref<Tile> blocking; ///< absent off the map
    };
    /// Where a step that way leads, round a corner if there is just one way round.
    std::optional<MapPoint> getDirectionPoint(int direction) const;
    /// From its own tile unless another is given.
    StepCheck checkCanMoveDirection(int direction, Ref<Tile> from = {}) const;
    bool checkCanTeleportDirection(int direction, const Ref<Tile>& from) const;
    bool checkChainWalkable(Ref<Tile> from, std::span<const int> chain) const;
    /// The first step of the one chain that can be walked; absent if both can, or neither.
    std::optional<int> compareSlipWalk(std::span<const int> first, std::span<const int> second) const;
    Ref<Tile> checkSlipWalkPoint(int direction) const;

    // ---- Walking to a point, and what it adds to a hero (player.cpp)

    /// Through its followers if need be, and up to a character that stands there.
    bool go(double toX, double toY, const WalkCheck& checkUnit = {}) override;
    bool goPath(Path tiles, bool isAlwaysWalkable = false) override;
    /// To a tile beside the unit, as to a pack of monsters that a tap points at; through its followers if need be.
    bool goUpTo(const Unit& other);
    /// To a tile at the side of the whole of a character or an object, never onto it, also where others may walk
    /// through it (a bonfire); through its followers if need be.
    bool goBeside(const Unit& object);
    /// Whether the tile lies at a side of the whole of the unit: next to one of its tiles, not on it nor across a
    /// corner.
    static bool isBeside(const Tile& at, const Unit& object);
    void moveSection(double toX, double toY, bool isAlwaysWalkable = false, const WalkCheck& checkUnit = {}) override;
    /// Outside battle the followers, who walk in the player's footsteps, give way to it on every leg of a path.
    bool getNextWalkable(const Tile& next, const WalkCheck& checkUnit = {}) override;
    void moveLoop(const Tick& tick) override;
    void jumpLoop(const Tick& tick) override;
    void stop(int code = StopCode::kNone) override;
    void retile() override;

    void setMapTouchEnabled(bool enabled) { mapTouchEnabled = enabled; }
    void onMapTouch(engine::Vec2 screen);
    void createMoveMark(const Ref<Tile>& target);
    void removeMoveMark();

    void setData(const Row& row) override;
    void display(const Ref<Map>& onMap, std::optional<double> atX = {}, std::optional<double> atY = {},
                 const Ref<engine::Node>& customLayer = {}) override;
    ClipFrame setFrame(const std::string& name, Facing direction, int index) override;
    void refreshTitle();

    // While it is steered it neither stops to cast nor picks a target.
    bool checkAutoSkill(bool noTarget = false, const UnitIds& exceptMap = noUnitIds()) override;
    void battleThink() override;
    void onBattleOver() override;

    /// Tells the room its tile, at most once in a second unless it has stopped.
    void syncOnlineMove(bool isStop = false);

    // ---- The train (player_train.cpp)

    /// Records how it has moved since the last call, and places the followers.
    void checkTrain();
    void moveTrain();
    void changeTrainMoving();
    /// Lays a straight trail behind it. Call this, and then `checkTrain`, after moving it by other means than a walk.
    void fillTrain();
    void setTrain(TrainPoints points);
    const TrainPoints& getTrainPoints() const { return train_.points; }
    /// While it is locked the trail is recorded, but the followers stay.
    void lockTrain(bool locked) { trainLocked = locked; }
    /// The followers walk back onto the trail. At the end every steering lock is cleared.
    void regroupTrain(const Done& onComplete = {});
    void resetTrain();
    /// As `resetTrain`, for a trail laid straight behind it that may run into walls: a follower whose place is no open
    /// ground, or is too near another, stands on the open ground nearest it, and the trail is laid anew through them.
    void resetTrainOnGround();

    void addToTrain(const Ref<Hero>& unit, bool noMove = false);
    /// Whom a story attaches: they walk last, and are not of the party.
    void addToTrainEx(const Ref<Unit>& unit, bool noMove = false);
    /// Also from the map, unlike all that follow.
    void removeFromTrain(const Ref<Hero>& unit);
    void removeTrainTails();
    void removeFromTrainEx(const Ref<Unit>& unit);
    void cutTrain(std::size_t length);
    std::vector<Ref<Hero>> removeDead();

    /// The party: the player, then the followers.
    std::vector<Ref<Hero>> getTrainUnits();
    /// The followers, then the extras.
    std::vector<Ref<Unit>> getFullTrain() const;
    const std::vector<Ref<Hero>>& getTrainTails() const { return train_.units; }
    /// Where the view is about to zoom by `scale` about the screen point `about` and one of the party would then stand
    /// under one of `covers` or beyond the view's edge, the leader walks to the nearest tile from which, the followers
    /// in file behind, none would, and there faces `facing`. False where all stand clear already or no such tile is
    /// near.
    bool walkClearOf(const std::vector<engine::Rect>& covers, engine::Vec2 about, double scale, MapPoint facing);

    // ---- What is within one tile of it (player_near.cpp)

    void checkDropItem();
    void pickDropItems(const std::vector<Ref<DropItem>>& drops, bool isAuto = false);
    /// Picks up all loot on the map that is not precious, after `delay` frames.
    void autopickDropItem(double delay = 15);
    void checkFarmHarvest();

    void onTileNpcChanged(const Ref<Unit>& unit, bool added);
    void addNearNpc(const Ref<Unit>& unit) { onTileNpcChanged(unit, true); }
    void checkNpc(const Ref<Npc>& npc);
    /// Builds the list of near units anew.
    void checkNearNpc();
    void onNpcDisable(const Ref<Unit>& unit);
    void setNpcNavDisabled(bool disabled);
    /// Raises `kNearNpcChange` in the next frame, if the list has changed or with `force`.
    void npcChanged(bool force = false);

    bool mapTouchEnabled = true;
    std::optional<int> directionOrdered; ///< what the user asks for, also while steering is locked
    bool inDirectionMove = false;
    std::optional<double> freeDirectionOrdered;
    bool inFreeDirectionMove = false;
    bool inTeleport = false;
    bool trainLocked = false;
    bool npcNavDisabled = false;
    std::vector<Ref<Unit>> nearNpcStack;
    Ref<Effect> moveMark;

protected:
    void setUp() override;
    void onCleanup() override;

private:
    struct DirectionStep {
        double step = 0; ///< frames done
        double maxStep = 0;
        std::optional<int> direction; ///< while it is held
        MapPoint startPoint;
    };
    struct Train {
        TrainPoints points;
        double tail = 0; ///< from the newest point to the leader
        MapPoint prePos;
        std::vector<Ref<Hero>> units;
        std::vector<Ref<Unit>> exUnits;
    };
    struct OnlineSync {
        double time = 0;
        std::optional<TilePos> tile;
    };

    // The player moves by one walk at a time, which `mover` holds: a walk along a path ends the step that steering is
    // finishing, and steering ends the walk. These end a walk quietly when another takes over.
    void endSteeringStep();
    void endFreeSteering();
    void beginStep(MapPoint target, int direction, double framesDone);
    void directionLoop(const Tick& tick);
    void freeDirectionLoop(const Tick& tick);
    void setSteered(bool isWalking);
    /// Runs `attempt` while the followers block nobody.
    bool throughFollowers(const Callback<bool()>& attempt);
    bool goToCharacter(double toX, double toY);
    bool walkBeside(const Unit& object);
    /// Once in a map frame: see `FigureVeil`.
    void veilFigures(const Tick& tick);

    std::size_t trainRange() const;
    TrainPoint trailPoint(std::size_t number) const;
    /// Where the followers stand when they are called back: see `regroupTrain`.
    std::vector<TrainPoint> regroupPlaces(std::size_t followers);
    bool holdsLoot(const Tile& tile) const;
    bool standsClear(const TrainPoint& point, const std::vector<TrainPoint>& placed) const;
    std::optional<TrainPoint> openGroundNear(const TrainPoint& near, const std::vector<TrainPoint>& placed) const;
    void layTrailThrough(const std::vector<TrainPoint>& places, std::size_t resumeAt);
    void joinTrain(Unit& unit, bool noMove);

    void listenAround(const Ref<Tile>& before);
    TileList nearTiles() const;
    void countNear(const Ref<Unit>& unit);
    void forgetNear(const Ref<Unit>& unit);
    void requestDrops(int ofEvent, const std::vector<Ref<DropItem>>& drops, bool isAuto);
    void delayAutopickDropItem();
    void delayNpcChanged(bool force);

    std::optional<DirectionStep> moveDirectionData_;
    std::set<std::string> goDirectionLocked_;
    OnlineSync onlineSync_;
    Train train_;
    int regroups_ = 0; ///< that are under way
    Tile::UnitListener onUnitNear_;
    std::map<int, int> nearNpcCount_; ///< by unit id, the reports of its coming that no leaving has balanced
    std::vector<Ref<Unit>> dispatchedNpcStack_;
    TimeoutId delayNpcChangedID_;
};
