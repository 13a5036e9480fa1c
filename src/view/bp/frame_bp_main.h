#pragma once

#include "model/bp/info_bp.h"
#include "model/drop/reward_info.h"
#include "ui/ui_base.h"

class LIST_bp;

/// The first page of the pass window: every level with its free and paid rewards, what is reached, claimed and
/// claimable, a claim by tap on a reward and the claim of all.
class FRAME_bp_main final : public UI_base {
public:
    explicit FRAME_bp_main(InfoBp::Pass pass) : UI_base("iframe_bp_main"), pass_(std::move(pass)) {}

    /// The items again; the first time it also scrolls to the level of interest.
    void refresh(bool isFirst);
    void refresh() override { refresh(false); }

private:
    void initUI() override;
    void subscribe() override;

    void onSlot(const Row& gift, int position, bool isPay, const rewardInfo& reward);
    void claimAll();
    void showClaimAll(bool shown);

    InfoBp::Pass pass_;
    Ref<LIST_bp> list_;
    /// The levels' well and list above the row of the claim of all.
    engine::Rect wellWithButton_;
    engine::Rect listWithButton_;
};
