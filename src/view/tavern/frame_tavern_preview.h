#pragma once

#include "proto/records/tavern.h"
#include "ui/ui_base.h"

/// One offer of the tavern in detail, with its price and the button that hires it.
class FRAME_tavern_preview final : public UI_base {
public:
    /// `index` is the offer's place in the list, from 1.
    static void open(const proto::tavernOffer& offer, int index);

    FRAME_tavern_preview(proto::tavernOffer offer, int index);

private:
    void initUI() override;
    void showJob();
    void showSkill();
    void hire();

    proto::tavernOffer offer_;
    int index_;
};
