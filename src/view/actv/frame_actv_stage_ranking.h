#pragma once

#include "ui/ui_base.h"

#include <optional>

class HeadSlot;
class LIST_actv_stage_ranking;

/// The ranking of a ranked stage: the player's own rank, level, time and team, and a row for every ranked player,
/// which fills itself once its page has come. A tap on a row's player opens the player's card, one on its team the
/// team with which the rank was reached.
class FRAME_actv_stage_ranking final : public UI_base {
public:
    static void open(int actvID);

    explicit FRAME_actv_stage_ranking(int actvID);

    /// Redraws the list and the own figures from the last ranking start.
    void refreshArea();

private:
    void initUI() override;
    void onRow(const UILayout& cell, int rank, engine::Vec2 point);

    int actvID_ = 0;
    bool isArea_ = false;
    /// The local clock at the look that waits for its answer.
    std::optional<double> lookSentAt_;
    Ref<LIST_actv_stage_ranking> list_;
    Ref<HeadSlot> head_;
};
