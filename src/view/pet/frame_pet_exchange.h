#pragma once

#include "model/item/item_count.h"
#include "model/pet/pet_ref.h"
#include "ui/list_of.h"
#include "view/common/side_panel.h"

#include <array>

class CostListH;
class LIST_pet_transfer_attr;

/// Swaps the level, experience and stage of two pets of one quality, each staying in its own species' line. Pets are
/// dragged from the list at the right onto the two sides at the left.
///
/// Its members for paths are "flag_list", "cost", and for each side "few_1" or "both_1" (with fewer or with two pets
/// chosen) and so on.
class FRAME_pet_exchange final : public SidePanel {
public:
    static void open(const Ref<ClipOnMap>& npc);

    FRAME_pet_exchange() : SidePanel("frame_pet_exchange") {}

    /// The pet of side `pos` as the swap would leave it: absent unless both sides are chosen. Where its line has no
    /// stage of the other's, it keeps its own, and the server refuses the swap.
    Ref<proto::petInfo> previewOf(int pos) const;

private:
    static constexpr int kSides = 2;
    using Pick = ListOf<PetRef>::Event;

    void initUI() override;
    void subscribe() override;
    void refresh() override;
    double focusX() const override;
    void initSide(int pos);
    void showSide(int pos);
    std::vector<ItemCount> cost() const;
    std::optional<int> sideAt(engine::Vec2 point) const;
    void onPick(const Pick& pick);
    void confirm();

    Ref<LIST_pet_transfer_attr> list_;
    Ref<CostListH> cost_;
    /// By side, from 1: the model's own records.
    std::array<PetRef, kSides> chosen_;
    std::array<Ref<UILayout>, kSides> fewUI_;
    std::array<Ref<UILayout>, kSides> bothUI_;
};
