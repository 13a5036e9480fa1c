#pragma once

#include "model/drop/reward_info.h"
#include "ui/ui_base.h"

/// A grid that slides in from the left, from which a piece is chosen through its detail pop-up.
class EquipPicker : public UI_base {
public:
    using OnSelect = Callback<void(const rewardInfo& entry)>;

protected:
    EquipPicker(std::string layout, OnSelect onSelect);

    void present();
    void offer(const rewardInfo& entry);

private:
    const OnSelect onSelect_;
};

/// Offers the player's pieces that have affixes, under their wearers.
class FRAME_equip_select final : public EquipPicker {
public:
    /// `title` is already translated; an empty one leaves the layout's.
    static void open(const std::string& title, const RewardFilter& filterFunc, OnSelect onSelect);

    explicit FRAME_equip_select(OnSelect onSelect) : EquipPicker("frame_equip_select", std::move(onSelect)) {}
};

/// Offers the pieces among any entries.
class FRAME_any_select final : public EquipPicker {
public:
    static void open(std::vector<rewardInfo> items, OnSelect onSelect);

    explicit FRAME_any_select(OnSelect onSelect) : EquipPicker("frame_any_select", std::move(onSelect)) {}
};
