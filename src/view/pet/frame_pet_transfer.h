#pragma once

#include "view/pet/pet_operation.h"

class CostList;
class Pet;

/// Evolves a pet into the next stage of its species, for its quality's star item and its species' own.
class FRAME_pet_transfer final : public PetOperationScreen {
public:
    static void open(const Ref<ClipOnMap>& npc);
    /// All pets: first those that can evolve, in the order of the list.
    static std::vector<PetRef> getPetList();

    explicit FRAME_pet_transfer(Ref<ClipOnMap> npc);

private:
    void initUI() override;
    void onPetTap(const PetRef& pet);
    void setPet(const PetRef& pet);
    void refreshList();
    void refreshDetail();
    void compareAttributes(const proto::petInfo& preview);
    void showSkills(const proto::petInfo& preview);
    void confirm();

    Ref<CostList> materials_;
    Ref<Pet> figure_;
    Ref<Pet> nextFigure_;
};
