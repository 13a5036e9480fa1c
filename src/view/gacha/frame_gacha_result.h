#pragma once

#include "model/drop/reward_info.h"
#include "model/hero/hero_ref.h"
#include "proto/records/drop.h"
#include "runtime/row.h"
#include "ui/ui_base.h"

#include <vector>

class LIST_gacha_result;

/// What a draw brought: its heroes, then its goods, what they were turned into and what another draw costs. It
/// does not close itself: the completion callback decides.
class FRAME_gacha_result final : public UI_base {
public:
    enum Choice { CONFIRM = 1, MORE = 2 };
    using Done = Callback<void(FRAME_gacha_result& result, int choice)>;

    static void open(const std::vector<proto::serverReward>& goods, const std::vector<proto::serverReward>& converts,
                     const std::vector<std::int64_t>& heroes, const Row& option, Done onComplete);

    FRAME_gacha_result(std::vector<rewardInfo> entries, std::vector<proto::serverReward> converts, Row option,
                       Done onComplete);

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    /// The back key confirms, as the confirm button does, while the screen is open.
    void onEnter() override;
    void onExit() override;

    std::vector<rewardInfo> entries_;
    std::vector<proto::serverReward> converts_;
    Row option_;
    Done onComplete_;
    Ref<LIST_gacha_result> list_;
};
