#pragma once

#include "proto/dungeon.h"
#include "ui/ui_base.h"
#include "view/fishing/fishing_fight.h"
#include "view/fishing/fishing_screens.h"
#include "world/map/map_light_config.h"
#include "world/map/map_point.h"

#include <array>
#include <memory>
#include <optional>

class Effect;
namespace engine {
class ShapeNode;
}

/// One cast at the spot where the party stands, played on the map: with the rod, wait for a bite, strike inside its
/// window and hold the line's power inside the moving window until the fish is in; with the net, one tap hauls.
class FRAME_fishing final : public UI_base {
public:
    enum class TYPE : int { ROD = 1, NET = 2 };

    static void open();
    static void openNet();

    explicit FRAME_fishing(TYPE type);

    /// Where the cast stands, for tests and tutorials.
    /// A net is Throwing until it lies on the water, and then Waiting for the haul.
    enum class State { Walking, Throwing, Waiting, Biting, Starting, Fighting, Finished, Flying, Result, Closed };
    State state() const { return state_; }
    const FishingFight* fight() const { return fight_.get(); }
    /// The rod while it is out, and where its line leaves it on the screen.
    Ref<Effect> rod() const { return rod_.lock(); }
    engine::Vec2 lineStart() const { return lineStart_; }

private:
    void initUI() override;
    void onCleanup() override;

    void walkIn();
    void placeTackle();
    void tick(double seconds);
    void update();
    void biteCycle();
    void beginBite();
    void aimStep();
    void touchAction(bool isDown);
    void strike();
    void startFight(int fishID);
    void endFight(bool isCaught);
    void castNet();
    void throwNet();
    void onHaul(const proto::fishingResult& reply);
    void fly(std::function<void()> onLanded);
    void restoreView();
    void dimView(double slowMotion);
    void launchFish(int fishID, std::int64_t weight);
    void moveFlyingFish();
    /// The camera and the map's rise while the catch flies in.
    void followFlight();
    void removeFlyingFish();
    void showFight();
    void dash();
    void playDash();
    void drawLine();
    void leave();
    void close();
    /// The result's close: it goes, and so does the cast.
    void closeWithResult();

    TYPE type_;
    State state_ = State::Walking;
    Ref<UILayout> main_;
    Ref<UILayout> button_;
    Ref<UILayout> fightLayer_;
    Weak<Effect> rod_;
    Weak<Effect> float_;
    Weak<Effect> net_;
    std::unique_ptr<FishingFight> fight_;
    Ref<engine::ShapeNode> line_;
    engine::Vec2 lineStart_;
    /// A flight in an arc, `q` of the way done, `step` more in each update.
    struct Jump {
        MapPoint from;
        MapPoint to;
        double step = 1;
        double q = 0;
    };
    struct FlyingFish {
        Weak<Effect> clip;
        Jump jump;
    };
    std::vector<FlyingFish> flying_;
    std::vector<NetFish> waiting_; ///< To come out of the water.
    double comeOut_ = 0;
    std::size_t netCount_ = 0; ///< Fish of the haul.
    double netElapsed_ = 0;    ///< Frames of the haul's flight so far.
    std::optional<Jump> netFlight_;
    std::optional<MapLightConfig> savedLight_;
    double facing_ = 0;
    engine::Color powerTint_;
    std::array<double, 3> barColor_{146, 172, 71};

    double clock_ = 0;    ///< Wall-clock seconds since the screen opened.
    double pending_ = 0;  ///< Of the fixed updates.
    double walkLeft_ = 0; ///< Seconds until the tackle is placed.
    std::optional<double> biteWait_;
    std::optional<double> fakeWait_;
    std::optional<double> biteStart_;
    bool windowOpen_ = false;
    bool isStartSent_ = false;
    bool isNetReady_ = false;
    bool isTouchDown_ = false;
    std::function<void()> onLanded_;
    std::optional<proto::fishingResult> caught_;
    bool isClosed_ = false;
    bool hasArrived_ = false;
};
