#pragma once

#include "proto/records/drop.h"
#include "ui/ui_base.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class DropSlot;

/// The festival's items over the camp HUD. Holding a slot sets its item off, about once a second for as long as the
/// finger stays down: a fountain in front of the player, which throws coins, or rockets or confetti in a night sky.
/// What a press has won shows in one pop-up shortly after the release.
class FRAME_festival_item final : public UI_base {
public:
    /// The HUD's one panel; absent while none shows.
    static inline Weak<FRAME_festival_item> current;

    /// Adds the panel to the HUD in place of any earlier one. Absent without a HUD.
    static Ref<FRAME_festival_item> open();

    FRAME_festival_item();

    /// Ends a running show as a release would, fades the panel out and removes it. A second call does nothing.
    void close();

    /// Slot i shows the item at place n + 1 - i, so that the items read from left to right and the last one stands
    /// at the flag.
    void refresh() override;

    // ---- What a slot's touch does

    void startAnimation(int itemID, int index);
    void stopAnimation();

    /// How many coins fly for a count that a use has won.
    static int coinsFor(std::int64_t count);
    /// How many items a check uses after that long, of an item that lasts `interval` 60ths of a second.
    static std::int64_t countToUse(double seconds, int interval, std::int64_t held);

private:
    void initUI() override;
    void subscribe() override;
    void onExit() override;

    void buildSky();
    void buildSlots();

    void startConfetti();
    void startHanabi();
    void startFirework();
    void openSky(double opacity);
    void closeSky();
    void stopConfetti();
    void stopHanabi();
    void stopFirework();
    void endShow();

    /// Sends a use once a second has passed since the last check. `onUsed` runs after the tally has the rewards.
    void useStep(const Callback<void(const std::vector<proto::serverReward>&)>& onUsed);
    /// Opens one pop-up with all that the tally holds, after a short delay that each call starts again.
    void showRewards();
    void flyCoins(const std::vector<proto::serverReward>& rewards);
    void playSound(int which);

    std::vector<int> items_;
    std::vector<Ref<DropSlot>> slots_;
    Ref<UILayout> sky_;
    double starY_ = 0;

    bool holding_ = false;
    bool requesting_ = false;
    bool closed_ = false;
    /// What the press set off, while it holds.
    std::optional<int> itemID_;
    int itemIndex_ = 0;
    int effect_ = 0;
    std::map<int, std::int64_t> tally_;
    std::optional<std::pair<int, int>> fireworkTile_;

    double lastCheck_ = 0;
    double shotCountdown_ = 0;
    double lastSoundTime_ = 0;
    bool hasPlayedSound_ = false;
    double rewardDelay_ = 0;

    std::vector<int> skyFades_;
    std::vector<int> panelFades_;
};
