#pragma once

#include "ui/ui_base.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace proto {
struct serverReward;
}

/// The result of an arena fight: the division before and after, the points and their change, the streak, the rewards.
class FRAME_arena_over final : public UI_base {
public:
    using Rewards = std::optional<std::vector<proto::serverReward>>;

    /// `points` are the player's before the fight; the record holds those after it. Without `onComplete` the exit
    /// closes the pop-up and all above it.
    static void open(bool isWin, Rewards rewards, int points, Callback<void()> onComplete = {});

    FRAME_arena_over(bool isWin, Rewards rewards, int points, Callback<void()> onComplete);

private:
    void initUI() override;
    void showDivisions();
    void showPoints();

    Rewards rewards_;
    int points_ = 0;
    Callback<void()> onComplete_;
};

/// What the short result knows of a duel.
struct ArenaDuelResult {
    /// The other player.
    std::int64_t user_id = 0;
};

/// The short result of a replay or a chat duel; a duel's form can like the fight.
class FRAME_arena_over_s final : public UI_base {
public:
    enum class OPEN_TYPE : int { NONE = 0, CHAT = 1 };
    using Data = ArenaDuelResult;

    /// Without `onComplete` the exit only closes the pop-up.
    static void open(bool isWin, Callback<void()> onComplete = {}, OPEN_TYPE openType = OPEN_TYPE::NONE,
                     Data data = {});

    FRAME_arena_over_s(bool isWin, Callback<void()> onComplete, OPEN_TYPE openType, Data data);

private:
    void initUI() override;
    void leave();

    Callback<void()> onComplete_;
    OPEN_TYPE openType_;
    Data data_;
};
