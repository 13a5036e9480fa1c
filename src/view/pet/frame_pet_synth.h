#pragma once

#include "view/pet/pet_operation.h"

class CostList;
class LIST_pet_synth;
class Pet;

/// Fuses a second pet of the same species and quality into a chosen one, which keeps the better growth of the two,
/// the higher level and the higher stage.
class FRAME_pet_synth final : public PetOperationScreen {
public:
    static void open(const Ref<ClipOnMap>& npc);
    /// The pets of two stars or more: first those that have a material, in the order of the list.
    static std::vector<PetRef> getPetList();
    /// What fusing `material` into `pet` would make of it.
    static Ref<proto::petInfo> resultOf(const proto::petInfo& pet, const proto::petInfo& material);

    explicit FRAME_pet_synth(Ref<ClipOnMap> npc);

private:
    void initUI() override;
    void setPet(const PetRef& pet);
    void refreshList();
    void refreshDetail();
    void refreshSynthList();
    /// With a material, the pet beside the result; without one, the pet and what fusion is.
    void refreshPropUI();
    void showResult(UILayout& ui, const proto::petInfo& material);
    void showDescription(UILayout& ui);
    void confirm();

    Ref<LIST_pet_synth> materials_;
    Ref<CostList> cost_;
    Ref<Pet> figure_;
    Ref<UILayout> propUI_;
    Ref<UILayout> propUpUI_;
};
