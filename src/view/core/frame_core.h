#pragma once

#include "proto/core.h"
#include "ui/ui_base.h"

/// The hub of the weekly core trial: the week's map, the best of the week, the weekly reward and the way in. It follows
/// the week: when the week turns while it is open, it shows the new one.
class FRAME_core final : public UI_base {
public:
    static void open();

    FRAME_core() : UI_base("frame_core", BIG_TYPE::POP) {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    void showWeek();
    void showBest();
    void showReward();
    /// From the greyed button, it only tells why nothing can be claimed.
    void claim(bool isGrey);

    proto::coreWeekRecord shown_;
    bool claiming_ = false;
};
