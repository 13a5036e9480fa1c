#pragma once

#include "view/common/pop_reward.h"

/// The rewards for reaching abyss levels, with the experience that came with them.
class FRAME_abyss_reward final : public GainPopUp {
public:
    static void open(const std::vector<rewardInfo>& rewardList, std::int64_t exp, Callback<void()> onClose = {});
    static void openMixed(const std::vector<proto::serverReward>& rewards, std::int64_t exp,
                          Callback<void()> onClose = {});

    FRAME_abyss_reward() : GainPopUp("frame_abyss_reward", BIG_TYPE::CENTER) {}

private:
    void showRewards(const std::vector<rewardInfo>& rewards, std::int64_t exp);
};
