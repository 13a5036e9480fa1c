#pragma once

#include "model/drop/reward_info.h"
#include "model/pet/pet_ref.h"
#include "ui/list_of.h"
#include "ui/ui_base.h"
#include "view/common/side_panel.h"

class LIST_sell;

/// A row of pets, each in a slot.
class LIST_pet_sell final : public ListOf<PetRef> {
public:
    explicit LIST_pet_sell(const engine::Rect& box);

private:
    void onCellInit(UILayout& ui, const Item& pet, int index) override;
};

/// Sells many low pets at once at the menagerie: those of fewer than three stars, in no slot and not locked. A quality
/// button chooses all of that quality; a long touch opens a pet.
class FRAME_pet_sell final : public SidePanel {
public:
    static void open(const Ref<ClipOnMap>& npc);

    FRAME_pet_sell() : SidePanel("frame_pet_sell") {}

private:
    void initUI() override;
    void subscribe() override;
    void refresh() override;
    double focusX() const override;

    std::vector<PetRef> selection() const;
    std::vector<int> placesOf(int quality) const;
    bool isQualityOn(int quality) const;
    void toggleQuality(int quality);
    void showSelection();
    void onTouch(const rewardInfo& entry, engine::TouchPhase phase);
    void onTap(int index);
    void confirm();

    Ref<LIST_sell> list_;
    bool wasLongPress_ = false;
};

/// Shows the pets chosen for sale and what the sheets say they give back, and asks for confirmation. It sends
/// nothing itself.
class FRAME_pet_sell_confirm final : public UI_base {
public:
    /// The pop-up is gone by the time `onConfirm` runs.
    static void open(std::vector<PetRef> pets, Callback<void()> onConfirm);

    FRAME_pet_sell_confirm(std::vector<PetRef> pets, Callback<void()> onConfirm);

private:
    void initUI() override;
    void subscribe() override;
    void refresh() override;

    const std::vector<PetRef> pets_;
    Callback<void()> onConfirm_;
    Ref<LIST_pet_sell> petList_;
    Ref<ListOf<rewardInfo>> returns_;
};
