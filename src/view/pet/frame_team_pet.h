#pragma once

#include "model/pet/pet_ref.h"
#include "ui/list_of.h"
#include "view/common/side_panel.h"

/// A list of pets that are dragged by their slots. An absent pet is an empty place.
class DraggablePets : public ListOf<PetRef> {
protected:
    using ListOf::ListOf;

    /// All but the slot.
    static void showDetails(UILayout& ui, const PetRef& pet);

    bool checkPickable(UILayout&, const Item& pet, engine::Vec2) override { return static_cast<bool>(pet); }
    Ref<engine::Node> getPickNode(UILayout& ui) override { return ui.getMember("flag_slot"); }
    void onCellPicked(UILayout& ui, const Item& pet, bool picked) override { showDetails(ui, picked ? nullptr : pet); }
};

/// A grid of pets.
class LIST_team_pet final : public DraggablePets {
public:
    explicit LIST_team_pet(const engine::Rect& box, int cols = 4);

private:
    void onCellInit(UILayout& ui, const Item& pet, int index) override;
};

/// The pet team: pets are dragged between "flag_list" and the slots, "flag_pos_list".
class FRAME_team_pet final : public SidePanel {
public:
    static Ref<FRAME_team_pet> open();

    FRAME_team_pet() : SidePanel("frame_team_pet") {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    void onPick(const ListOf<PetRef>::Event& pick);
    /// Slot 0 is out of the team.
    void move(const proto::petInfo& pet, int pos);

    Ref<DraggablePets> bench_;
    Ref<DraggablePets> slots_;
};
