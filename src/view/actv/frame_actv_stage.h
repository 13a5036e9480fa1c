#pragma once

#include "model/item/item_count.h"
#include "runtime/row.h"
#include "view/actv/actv_page.h"

#include <optional>
#include <string>
#include <vector>

class RewardList;

/// The page of a stage activity: the stage that it offers now, entered alone (a single stage, or a trial with one of
/// its special heroes), through a room (match, create, join by code) or at a chosen level (a ranked stage, which shows
/// its final phase, ranking and reward rules).
class FRAME_actv_stage final : public ActvPage {
public:
    FRAME_actv_stage(const std::optional<std::string>& uiName, const ActvTabData& data);

    void resetData(const ActvTabData& data) override;
    void refresh() override;
    /// Selects the trial hero at that position, from 1.
    void selectSp(int position);

private:
    void initUI() override;
    void subscribe() override;

    void wireControls();
    void refreshStage();
    void refreshSpCells();
    void showRewards(const std::vector<ItemCount>& rewards);
    void showLevels();
    void checkFinal();
    void drawFinal(double finalTime);
    void onEnterStage();
    void onJoin();
    void onLevel();
    /// Whether the activity is open; says so when it is not.
    bool isOpenSaying() const;

    int actvID_ = 0;
    Row csv_;
    bool isSp_ = false;
    bool isFinal_ = false;
    std::vector<int> spHeroes_;
    std::optional<int> spIndex_;
    std::vector<Ref<UILayout>> spCells_;
    Ref<RewardList> rewards_;
    double rewardFlagWidth_ = 0;
    /// What the final phase check drew last: the final time, and the whole seconds left in the final phase.
    std::optional<double> drawnFinalTime_;
    std::optional<long long> drawnSecondsLeft_;
};

/// The reward rules of a ranked stage: one row for each span of ranks of its reward group.
class FRAME_actv_stage_rule final : public UI_base {
public:
    static void open(const Row& stage);

    explicit FRAME_actv_stage_rule(Row stage);

private:
    void initUI() override;

    Row stage_;
};
