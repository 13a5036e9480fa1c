#pragma once

#include "base/value.h"
#include "rules/map_event.h"
#include "world/unit/hero.h"

#include <deque>
#include <memory>

class Monster;
namespace proto {
struct campPlayer;
}

/// A hero of another player on a shared map. The server moves the first of a player's heroes, the leader, and the
/// others walk its trail. It blocks nobody, is no one's target, deals no damage, and dies only when the server says so.
/// Its fights are a show of the fights that the server reports (online_player_fight.cpp), and so are its actions, such
/// as fishing (online_player_actions.cpp).
class OnlinePlayer : public Hero {
public:
    /// Its pace in pixels a frame, which is also the spacing of its trail.
    static constexpr double normalSpeed = 12;

    /// A place on the leader's trail, in whole pixels.
    struct TrailPoint {
        double x = 0;
        double y = 0;
        double angle = 0; ///< of the leader's move there
    };
    struct Train {
        std::deque<TrailPoint> points; ///< newest first
        double tail = 0;               ///< walked since the newest point
        MapPoint prePos;               ///< where the leader stood at the last update
        std::vector<Ref<OnlinePlayer>> units;
    };

    OnlinePlayer();

    /// Takes a hero look, which the presence has brought to level 1, quality 0 and no skill choices.
    void setInfo(const HeroRef& heroInfo);
    void setData(const Row& row) override;
    /// At base strength: nothing of the viewer's own things counts.
    void refreshBattleData() override;
    /// Full until the server tells otherwise.
    void refreshHp() override;
    void display(const Ref<Map>& onMap, std::optional<double> atX = {}, std::optional<double> atY = {},
                 const Ref<engine::Node>& customLayer = {}) override;

    bool go(double toX, double toY, const WalkCheck& checkUnit = {}) override;
    bool goPath(Path tiles, bool isAlwaysWalkable = false) override;
    void stop(int code = StopCode::kNone) override;
    void moveLoop(const Tick& tick) override;
    void jumpLoop(const Tick& tick) override;
    NextMove getNextCanMove(const Ref<Tile>& nextTile, const Ref<Tile>& preTile, bool isAlwaysWalkable = false,
                            const WalkCheck& checkUnit = {}) override;
    bool moveLoopCheck(const Ref<Tile>& candidate, const Ref<Tile>& current) override;

    // ---- The train

    /// While it is locked no trail is recorded and the followers stay.
    void lockTrain(bool locked);
    void setTrain(std::deque<TrailPoint> points);
    void checkTrain();
    void moveTrain();
    void changeTrainMoving();
    /// The followers walk back onto the trail; `onComplete` runs once all have stopped.
    void regroupTrain(Callback<void()> onComplete = {});
    void addToTrain(const Ref<OnlinePlayer>& unit, bool noMove = false);
    /// The leader, then its followers.
    std::vector<Ref<OnlinePlayer>> getTrainUnits();
    /// The followers stay on the map.
    void clearTrain();
    Ref<OnlinePlayer> findInTrain(std::int64_t heroId);
    const Train& train() const { return train_; }

    /// Only the server kills one: without `fromOnline` nothing happens.
    void die(bool fromOnline = false) override;
    void setAction(const std::string& name, std::optional<int> loop = {}, OnOver onOver = {},
                   std::optional<double> startFrame = {}) override;
    void setHudVisible(bool shown, std::optional<engine::Color> color = {}, bool noSkillbar = false) override;
    /// Takes away its tackle and its firework, before the presence removes it.
    void clear();

    // ---- A mirrored fight (online_player_fight.cpp)

    /// Fights those monsters on a clock of its own; again, it starts afresh with a single loop.
    void startFight(std::vector<Ref<Monster>> monsters);
    void stopFight();
    /// Only at the fight's monsters, and on the fight's clock.
    bool checkAutoSkill(bool noTarget = false, const UnitIds& exceptMap = noUnitIds()) override;
    void updateCastSkill() override;
    void attackAnimation(const SkillTarget& target, std::optional<double> limitedActionTime = {}) override;
    double fightFrame() const { return fightFrame_; }

    // ---- Actions (online_player_actions.cpp)

    /// Replays an action of "online_action"; an unknown one, or parameters that do not fit, change nothing.
    void doAction(int id, const Value& params);
    void removeRod();

    Ref<const proto::campPlayer> onlineData;
    bool trainLocked = false;
    bool inFighting = false;
    bool isFighting = false; ///< set by the presence while the server says that it fights here

protected:
    void setUp() override;
    void onCleanup() override;
    /// Its own followers, and no one else.
    bool isOfParty(const ClipOnMap& other) const override;

private:
    struct FishingData;

    void goFishing(const Value& params);
    /// Shows the rod with its line and float, or the net.
    void initRod(const Value& params, const MapEventRef& fishingEvent, const MapEventRef& targetEvent);
    /// The rod's tip: the ground under it along the cast, and its height there.
    SpacePoint getRodPos(const FishingData& fishing) const;
    MapPoint getFloatPos(const FishingData& fishing) const;
    void updateFishing();
    void endFishing(const Value& params, bool isNet);
    void showNetCatch(const Value& params, MapPoint from);
    void removeRodKeepingFish();
    void throwWood(const Value& params);
    void useFestivalItem(const Value& params);

    void fightUpdate(const Tick& tick);
    void checkCDOver();
    void selectTarget();
    void startFightCast();
    void commitFightCast();
    void spendFightAmmo();
    void fightSwing();
    void fightLeap();
    void fightStrike();
    void endFightRecovery();
    std::size_t pointsPerTile() const;
    /// Counted from 1; the oldest for any beyond it, and the leader's own place for 0 or without points.
    TrailPoint trailPoint(std::size_t number) const;
    Train train_;
    std::vector<Ref<Monster>> fightMonsters_; ///< the dead stay
    double fightFrame_ = 0;
    std::shared_ptr<FishingData> fishingData;
    std::vector<TimeoutId> netFish_; ///< fish of a net that are still to leap
};
