#pragma once

#include "ui/ui_base.h"

/// The banner of an area's paid gift. A tap opens the offer.
class FRAME_area_gift final : public UI_base {
public:
    FRAME_area_gift() : UI_base("frame_area_gift") {}

    /// It shows only while the area's offer runs and has not been bought.
    void setGift(int areaID);
    void clearGift() { setVisible(false); }

private:
    void initUI() override;

    std::optional<int> areaID_;
};

namespace FRAME_area_gift_detail {
/// Nothing unless the area's offer runs and has not been bought.
void open(int areaID);
}
