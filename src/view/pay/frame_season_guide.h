#pragma once

#include "ui/ui_base.h"

/// The badge of a card's perk that feature screens carry. It shows nothing before the tutorial's end.
class FRAME_season_guide final : public UI_base {
public:
    FRAME_season_guide(int cardID, int perk);

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    bool isActive() const;

    const int cardID_;
    const int perk_;
    double fullHeight_ = 0;
};
