#pragma once

#include "runtime/row.h"
#include "ui/ui_base.h"

/// What the next level of a building of the camp or the guild costs, and the button that buys it.
class FRAME_building_levelup final : public UI_base {
public:
    static void open(int tag, Callback<void()> onLevelUp = {}, bool isUnion = false);

    FRAME_building_levelup(int tag, Callback<void()> onLevelUp, bool isUnion);

private:
    void initUI() override;
    /// Before the description, which makes room for the notice.
    void showCap(int level);
    void showLevels(const Row& current, const Row& next);
    void showCost(const Row& current);
    bool isHeldByCentre() const;
    void confirm();

    const int tag_;
    const Callback<void()> onLevelUp_;
    const bool isUnion_;
};
