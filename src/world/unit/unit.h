#pragma once

#include "runtime/frame_looper.h"
#include "runtime/row.h"
#include "ui/style.h"
#include "world/clip/effect_holder.h"
#include "world/map/path_options.h"
#include "world/unit/unit_mover.h"

#include <array>
#include <functional>

class Animation;
class AvatarTables;
class BladeTrail;
class Random;
struct AvatarVector;

/// Why a unit stopped. Any number will do; only the steered player tells `beforeMove` from the rest.
namespace StopCode {
enum : int {
    beforeMove = -1,
    kNone = 0,
    kDeactivated = 1,
    kBlocked = 2,
    kArrived = 3,
    kOnTileCenter = 4,
    kSamePlace = 20,
    kFacingPlayer = 26,
    kUsingObject = 27,
    kSteeringEnded = 28,
};
}

/// What a mark of `openSkillSelect` is for, as far as those who hear "select" need to know.
struct SkillSelectParams {
    std::string type; ///< "use_item" for an item
    Row itemData;
};

/// The base of everything that walks or hops on a map: it blocks tiles, wears avatar layers, speaks and patrols.
///
/// Times are map frames, places map pixels and speeds pixels in a frame. Calls between its operations are virtual, so
/// an override takes part in every walk.
class Unit : public EffectHolder {
public:
    using Done = Callback<void()>;
    using OnJumpFrame = Callback<void(double count, double countTotal)>;

    struct MoveSection {
        Ref<Tile> preTile;
        Ref<Tile> nextTile;
    };
    /// Raised as it sets out on each section of a walk.
    static constexpr Signal<MoveSection> kMoveSection{"move_section"};
    struct Select {
        bool value = false;
        SkillSelectParams params;
    };
    /// Raised as the mark of the skill or item that is being aimed goes on and off.
    static constexpr Signal<Select> kSelect{"select"};
    struct NextMove {
        bool canMove = false;
        TileList strip; ///< the tiles that a unit of more than one tile newly covers
    };

    enum class AVATAR_TYPE { BASE_MODEL, MODEL, VECTOR };
    /// The body, hair, clothing, the weapon, four more held pieces and three more worn ones.
    static constexpr std::array<AVATAR_TYPE, 11> AVATAR_LAYERS{
        AVATAR_TYPE::BASE_MODEL, AVATAR_TYPE::MODEL,  AVATAR_TYPE::MODEL,  AVATAR_TYPE::VECTOR,
        AVATAR_TYPE::VECTOR,     AVATAR_TYPE::VECTOR, AVATAR_TYPE::VECTOR, AVATAR_TYPE::VECTOR,
        AVATAR_TYPE::MODEL,      AVATAR_TYPE::MODEL,  AVATAR_TYPE::MODEL};
    static constexpr int kLastAvatarLayer = 10;
    /// A layer's key, "avatar_3", and a cell that chooses what it shows.
    struct ExtraAvatar {
        std::string avatar;
        Cell value;

        bool operator==(const ExtraAvatar&) const = default;
    };
    /// What each layer shows, by its key.
    using AvatarNames = std::map<std::string, std::string>;

    static constexpr int kHop = 1; ///< a `moveType`; any other glides

    explicit Unit(std::string type = "Unit");
    ~Unit() override;

    /// The clip that the camera follows: a unit, or a dropped item.
    static inline Weak<ClipOnMap> focusUnit;
    /// Unless `noDraw`, the unit is drawn at once, which brings the camera to it.
    static void setFocusUnit(const Ref<ClipOnMap>& unit, bool noDraw = false);

    // ---- On the map (unit.cpp)

    /// Takes size, speed, move type, scale, model and patrol from a row of its kind's sheet.
    virtual void setData(const Row& row);
    void display(const Ref<Map>& onMap, std::optional<double> atX = {}, std::optional<double> atY = {},
                 const Ref<engine::Node>& customLayer = {}) override;
    MapPoint draw(std::optional<double> atX = {}, std::optional<double> atY = {}, bool setXY = false) override;
    void enterTile(const Ref<Tile>& entered) override;
    void leaveTile(const Ref<Tile>& left) override;
    void removeFromMap() override;
    Ref<Clip> clone(Ref<Clip> copy = {}) override;

    /// A unit outside the drawn area stands still, and takes up its walk when it is activated again.
    virtual void setActive(bool isActive);
    /// Its tile enters and leaves the drawn area. Only characters and monsters take notice.
    virtual void wake() {}
    virtual void sleep() {}
    /// Whether it is under a combat state such as "no_move".
    virtual bool getState([[maybe_unused]] std::string_view state) const { return false; }

    void faceTo(MapPoint point);
    void faceTo(const ClipOnMap& other);
    void faceToTile(const Ref<Tile>& target);

    // ---- Walking (unit_walk.cpp). True means that a walk has started; only then set the path-finished callback.

    virtual bool go(double toX, double toY, const WalkCheck& checkUnit = {});
    /// The path begins with the tile that it stands on; a single tile makes one straight leg.
    virtual bool goPath(Path tiles, bool isAlwaysWalkable = false);
    bool goToUnitByMHD(const ClipOnMap& other, int range);
    /// `desPoint` must be set. Only the first leg gets the flag and the checker.
    virtual bool movePath(Path tiles, bool isAlwaysWalkable = false, const WalkCheck& checkUnit = {});
    /// Goes on to the waypoint after the one that it is heading for, at its present speed.
    void reMovePath();
    /// Where in its tile a walk to the point may end.
    MapPoint fixPt(double atX, double atY);

    virtual void moveSection(double toX, double toY, bool isAlwaysWalkable = false, const WalkCheck& checkUnit = {});
    virtual bool getNextWalkable(const Tile& next, const WalkCheck& checkUnit = {});
    virtual NextMove getNextCanMove(const Ref<Tile>& nextTile, const Ref<Tile>& preTile, bool isAlwaysWalkable = false,
                                    const WalkCheck& checkUnit = {});
    /// Asked in every frame of a glide; `candidate` is absent off the map.
    virtual bool moveLoopCheck(const Ref<Tile>& candidate, const Ref<Tile>& current);
    virtual void moveLoop(const Tick& tick);

    void moveToTileCenter();
    bool checkTileCenter() const;

    /// A hop that is in the air still lands and goes on: to halt that too, call `stopJump`.
    virtual void stop(int code = StopCode::kNone);
    /// Leaves the action as it is.
    void stopMove();
    /// The leg under way becomes the last.
    void stopSection();
    void clearPreOccupiedTiles();

    /// Runs after the stop at the end of the path, and before the stop at a blocked leg.
    void setPathFinishedCallback(Done callback) { pathFinishedCallback = std::move(callback); }
    void onPathFinished();

    double getGoTime() const { return getGoTime(path); }
    double getGoTime(const Path& tiles) const;
    double getPathDistance(const Path& tiles) const;

    // ---- Jumping (unit_walk.cpp)

    /// In an arc for a positive `arcHeight`, and falling from where it is for -1. Returns how long that takes.
    virtual double jump(MapPoint dest, double pace, double arcHeight, Done callback = {},
                        std::optional<double> minTime = {}, OnJumpFrame onUpdate = {});
    virtual void jumpLoop(const Tick& tick);
    /// Leaves its height and its reservations as they are.
    virtual void stopJump();
    /// Adds a second landing callback; false if it is not jumping.
    bool setJumpCallback(Done callback);
    bool isJumping() const { return jumpData.has_value(); }

    // ---- Avatar layers (unit_avatar.cpp)

    static void setAvatarCache(const std::string& name, Ref<const AvatarTables> tables);
    static Ref<const AvatarTables> getAvatarCache(const std::string& name);

    void load(const std::string& name) override;
    void initAvatar();
    void setAvatarInfo(const Value& avatarBlock);
    /// Dresses it from its row and the extra list.
    virtual void updateAvatar();
    void setExtraAvatar(std::vector<ExtraAvatar> overrides);
    void clearExtraAvatar();
    bool hasExtraAvatar() const { return extraAvatar.has_value(); }
    /// The pairs of a row's columns `avatar_index_` and `avatar_id_`.
    static std::vector<ExtraAvatar> avatarColumns(const Row& row);

    /// Shows nothing if the body has no place for the layer.
    void setAvatar(const std::string& name, int avatarLayer);
    void removeAvatar(int avatarLayer);
    void clearAvatar();
    bool checkAvatarVector(int avatarLayer) const;
    /// Direction and frame count from 1. Null where the model has none.
    const AvatarVector* getAvatarVector(std::string_view name, int direction, int index, int avatarLayer) const;

    ClipFrame setFrame(const std::string& name, Facing direction, int index) override;
    void setScale(double factor) override;
    void refreshScale() override;
    void setAvatarZ(std::optional<int> atFrame = {}) override;
    void refreshTotalWidthAndHeight();
    std::string getAvatarKey() const override;
    Ref<engine::Node> getSnapshot() const override;

    void playNext() override;
    void clearBlade();
    void clearBladeInfo();
    void clearBladePolygon();
    /// The colour of a piece of the trail's band 1 or 2, whose weapon asks for `color`. `alpha` is from 0 to 1.
    virtual engine::Color getBladeColor(int band, engine::Color color, double alpha) const;

    // ---- What is shown around it (unit_marks.cpp). All but `say` and the colours need it to be on a map.

    /// An effect that lies flat on the ground. Absent while effects are switched off.
    Ref<Effect> addAura(const std::string& name, double depthOffset = 0, std::optional<double> forceScale = {},
                        const Ref<engine::Node>& customLayer = {});
    void removeAura(const std::string& name) { removeLastingEffect(name); }
    /// A node that follows it, in one of the map's layers.
    void addUI(const std::string& uiTag, const Ref<engine::Node>& node, int onLayer = kBaseLayer, int depth = 100);
    void removeUI(const std::string& uiTag);
    double setBmpY() override;
    void setOpacity(double value) override;

    /// Tints are mixed. A second one under the same tag is ignored.
    void addColor(const std::string& colorTag, engine::Color color);
    void removeColor(const std::string& colorTag);
    void updateColor();

    /// Shows a speech balloon, for `frames` or else until it is removed.
    void say(const std::string& text, double frames = 0);
    void say(const std::string& text, double frames, const LabelStyle& style, engine::Vec2 offset = {});
    void refreshSayBallon(double atDrawX, double atDrawY);
    void removeSay(bool noFade = false);
    bool isSaying() const { return sayBallon.has_value(); }

    /// Its entrance into a battle, as its row says (unit_born.cpp).
    void bornEffect();

    /// Marks it as affected by the skill or item that is being aimed, and raises `kSelect`.
    void openSkillSelect(const SkillSelectParams& params = {}, bool isFriend = false);
    void closeSkillSelect(const SkillSelectParams& params = {});
    /// The sprite "map_assets_" + name under its feet. Absent if that is there already.
    Ref<engine::Sprite> openFoot(const std::string& name);
    void closeFoot(const std::string& name);

    // ---- Patrol (unit_patrol.cpp)

    /// `step` and `wait` are drawn anew for each walk; `way` is a `CornerCutting`.
    void setPatrolData(const Cell& step, const Cell& wait, const Cell& way);
    /// Ignored without patrol data.
    void setPatrolArea(TileSet area);
    /// One walk. `flee` is "action,speed,legs"; with it, each step leads away from `fleeFrom`.
    void patrol(const std::string& flee = {}, const std::vector<Ref<Unit>>& fleeFrom = {});
    /// The first time it may set off at once, so that units that wake together do not walk together.
    void waitForPatrol(bool isFirst = false);
    /// Where its picture lies under one of these boxes on the screen, it walks to the nearest tile where it would not,
    /// on its ground or off it; false where it stands clear already or no way leads out.
    bool stepOutFrom(const std::vector<engine::Rect>& boxes);
    void stopPatrolWaiting();
    void stopPatrol();
    /// For kinds that listen to the tiles around them.
    virtual void onTileUnitChanged(const Ref<Unit>& unit, bool added);

    // ---- State

    struct MoveData {
        double step = 0; ///< frames walked
        double maxStep = 0;
        MapPoint startPoint;
        double stepLeft = 0; ///< frames past the end of the leg, which go to the next

        bool operator==(const MoveData&) const = default;
    };
    struct JumpData {
        MapPoint from;
        MapPoint to;
        double height = 0;
        double countTotal = 0;
        double count = 0; ///< frames to go
        double gravity = 0;
        double zSpeed = 0;
        std::optional<double> initZ; ///< of a fall
        Done callback;
        Done customCallback;
        OnJumpFrame onUpdate;
    };
    struct PatrolData {
        Cell step;
        Cell wait;
        double waitCount = 0;
        CornerCutting way = CornerCutting::AroundCorners;
        std::optional<TileSet> area;
        Weak<Unit> target;
        /// While it waits: the frames until it looks again for what covers it, and the tile from which no way led out.
        int framesToLook = 0;
        const Tile* stuckOn = nullptr;
    };
    struct Balloon {
        Ref<engine::Node> node;
        Ref<engine::Node> box;
        double width = 0;
        double height = 0;
        engine::Vec2 offset;
        TimeoutId closeTimer;
        /// What it says, to be laid out again in lines of another width.
        std::string text;
        LabelStyle style;
        std::vector<Ref<engine::Node>> labels;
        /// Its size on one line; the width its lines are broken at while the room beside the speaker is narrower.
        double lineWidth = 0;
        double lineHeight = 0;
        double lineMiddle = 0;
        std::optional<double> wrappedAt;
        /// The narrower widths that its words may be broken at over the speaker's head, widest first, each with the
        /// size of the balloon so laid out; measured once, when first needed.
        std::optional<std::vector<std::pair<double, engine::Size>>> narrower;
        /// While it steps aside for a later speaker's words: that speaker and its balloon. Its time runs on meanwhile.
        bool isAside = false;
        Weak<Unit> asideFor;
        Weak<engine::Node> asideForWords;
    };
    /// One of the two is present.
    struct AvatarPiece {
        Ref<Clip> worn;
        Ref<Animation> held;

        const std::string& name() const;
        Ref<engine::Node> node() const;
        Ref<engine::Sprite> picture() const;
    };

    /// Makes refused walks write to the debug log.
    static inline bool debugGoFail = false;

    Row data;
    bool isPlayer = false;
    int seed = 0;
    Ref<Random> random; ///< its own generator; `random.get()` is a `RandomSource` also while it has none

    int moveType = 0;
    int walkLevel = 0;    ///< it can enter tiles up to this level
    bool isBlock = true;  ///< others cannot enter its tiles
    bool noBlock = false; ///< it walks through others
    bool alwaysActive = false;
    bool active = false;
    bool waking = false;
    bool inTrain = false; ///< it follows the player

    bool moving = false; ///< also in a jump, and between two hops
    double moveAngle = 0;
    std::optional<MapPoint> desPoint;
    Path path; ///< from the tile that it is heading for
    bool alwaysWalkable = false;
    std::optional<MoveData> moveData;
    /// Whose walk moves it now.
    UnitMover mover{*this};
    TileList preOccupiedTiles;
    Done pathFinishedCallback;
    std::optional<JumpData> jumpData;
    double jumpWalkLockTime = 0; ///< the map frame at which the hop under way, and its pause, end
    bool jumpNoRetile = false;
    std::optional<PatrolData> patrolData;

    double thinkStartTime = 0; ///< the battle frame from which it thinks
    double godTime = 0;        ///< the battle frame until which it is neither hurt nor aimed at

    std::map<int, AvatarPiece> avatarMap;
    std::optional<std::vector<ExtraAvatar>> extraAvatar;
    bool noAvatar = false; ///< its layers are not refreshed from its row
    bool bladeDisabled = false;

    std::map<std::string, Ref<engine::Node>> additionalUI;
    std::map<std::string, Ref<engine::Sprite>> footsMap;
    std::optional<Balloon> sayBallon;

protected:
    using engine::Node::draw;

    void onExit() override;
    void onCleanup() override;

    /// Lays the extra list over `names`, and then sets or removes every layer.
    void wearAvatar(AvatarNames names);

private:
    /// Whether it laid the words out again, to be placed again; without `mayLayOut`, it places them as they are laid
    /// out.
    bool keepBalloonInView(bool mayLayOut = true);
    /// Whether the earlier words near its head stepped aside for its own, which `fits` over its head without them.
    bool makeRoomNearHead(const engine::Rect& box, double headX, double tailInset,
                          const std::function<bool(const engine::Rect&)>& fits);
    /// Steps its words aside for `later`'s.
    void stepAsideFor(Unit& later);
    /// Whether its words are still aside; it brings them back where the later words have been said.
    bool staysAside();
    std::optional<double> linesFor(const engine::Rect& placed, const std::vector<engine::Rect>& obstacles,
                                   bool isClear) const;
    std::optional<std::optional<double>>
    linesOverHead(const engine::Rect& box, const std::function<bool(const engine::Rect&)>& fits, bool isClear);
    /// Lays out the balloon's words, on one line or broken at that width, and its box around them.
    void fillBalloon(std::optional<double> wrapAt);
    void startNextLeg(bool isAlwaysWalkable = false, const WalkCheck& checkUnit = {});
    void startGlide(double distance);
    void startHop(MapPoint target, double distance);
    void landHop(double pause);
    double hopPause() const;
    void reserve(TileList tiles);
    void cancelNextHop();

    void resolveAvatar(const std::vector<ExtraAvatar>& cells, AvatarNames& names);
    void refreshAfterAvatarChange();
    bool poseHeldPiece(int avatarLayer, Animation& piece, const ClipFrame& asked, const ClipFrame& shown);
    void placeHeldPiece(Animation& piece, const AvatarVector& vector, Facing direction) const;

    void shineLoop(const Tick& tick);
    void stopShine();
    void patrolWaitLoop(const Tick& tick);
    bool keepOutFromUnderTheHud(DigOptions& dig);
    bool stepsOutWhileWaiting();

    bool preMoving_ = false;
    TimeoutId jumpWalkTimeoutID_;
    Ref<const AvatarTables> avatarTables_;
    std::map<int, std::pair<const AvatarVector*, Facing>> currentVectorInfo_;
    Ref<BladeTrail> blade_;
    std::optional<std::map<std::string, engine::Color>> colorStack_;
    Ref<engine::Node> skillSelectSnapshoot_;
};
