#pragma once

#include "engine/node.h"
#include "model/drop/reward_info.h"
#include "ui/frame_tasks.h"
#include "world/map/map_point.h"

#include <set>

class DropItem;

/// Throws icons out of a map object. They fall to the ground and then fly up to the resource strip.
class LootThrow final : public engine::Node, private FrameTasks {
public:
    using Done = Callback<void()>;
    struct Coin {
        rewardInfo entry;
        std::string customPic; ///< in place of the entry's icon
    };

    LootThrow() : FrameTasks(static_cast<Node&>(*this)) {}

    /// In all directions. `onComplete` runs when every icon, also of overlapping throws, has left the ground.
    void popItems(MapPoint center, const std::vector<rewardInfo>& items, const Done& onComplete = {});
    /// To one side, bouncing. `onComplete` runs when the last icon shows; the items' counters are unlocked when all
    /// have arrived.
    void flyCoins(MapPoint center, const std::vector<Coin>& items, const Done& onComplete = {},
                  std::optional<MapPoint> offset = {});

private:
    struct Flight {
        Ref<DropItem> icon;
        double speed = 0;
        double angle = 0;
        double zspeed = 0;
        int startCount = 0; ///< Frames until it shows.

        /// Whether it has touched the ground. Gravity acts for `frames`.
        bool advance(double gravity, double frames);
    };

    void onExit() override;
    void movePops();
    void moveCoins(double seconds);
    void unlockCoins();

    std::vector<Flight> itemPops_;
    std::vector<Done> itemPopOnComplete_;
    std::vector<Flight> coins_;
    std::vector<Done> flyCoinOnComplete_;
    int coinsCount_ = 0;
    std::set<int> flyCoinOnLockArr_;
};
