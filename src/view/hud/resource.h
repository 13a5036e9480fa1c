#pragma once

#include "ui/ui_base.h"

/// A counter of the resource bar: an item's icon, how many the player has, and how full its source is.
class Resource final : public UI_base {
public:
    /// While it is set, no counter of any bar follows its item.
    static inline bool allLocked = false;

    /// With a `loopFraction` it also reads its count now and then, first after that share of the period.
    Resource(int itemID, std::string uiName, bool locked, double fixedWidth, std::optional<double> loopFraction = {});

    void refreshNum();
    /// Counts what has flown in, up to what the player really has.
    void addNum(std::int64_t count);
    void setRefreshLocked(bool locked) { refreshLocked_ = locked; }

    /// On the screen.
    engine::Vec2 iconPosition() const;
    double iconScale() const { return iconScale_; }

    const int itemID;

private:
    void initUI() override;
    void subscribe() override;

    void fitWidth();
    void refreshUnlessLocked();
    void showNum(std::int64_t num);

    bool refreshLocked_;
    const double fixedWidth_;
    const std::optional<double> loopFraction_;
    std::optional<std::int64_t> shownNum_;
    Ref<engine::Node> icon_;
    Ref<engine::Node> highlight_;
    double iconScale_ = 1;
    int countdown_ = 0;
};
