#pragma once

#include "model/hero/hero_ref.h"
#include "ui/ui_base.h"

/// A special hero that the player need not own, as it would be at level 1.
class FRAME_hero_preview final : public UI_base {
public:
    /// `baseID` is a row of "hero" that has an `sp_id`.
    static void open(int baseID);

    explicit FRAME_hero_preview(int baseID);

private:
    void initUI() override;
    void showAttributes();

    HeroRef hero_;
};

/// One picture of a clipping set, at full size.
class FRAME_stand_zoom final : public UI_base {
public:
    static void open(const std::string& clippingName, const std::string& picName);

    FRAME_stand_zoom() : UI_base("frame_stand_zoom") {}
};
