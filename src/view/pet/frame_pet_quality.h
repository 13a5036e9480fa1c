#pragma once

#include "view/pet/pet_operation.h"

class CostList;

/// Raises a pet of quality 4 to quality 5, for good: its growth is shown as it would be after the raise.
class FRAME_pet_quality final : public PetOperationScreen {
public:
    static void open(const Ref<ClipOnMap>& npc);
    /// The pets of quality 4 whose species may rise, in the order of the evolution list.
    static std::vector<PetRef> getPetList();
    /// The pet one quality higher, with each growth that its species' range sets at the range's lowest.
    static Ref<proto::petInfo> previewOf(const proto::petInfo& pet);

    explicit FRAME_pet_quality(Ref<ClipOnMap> npc);

private:
    void initUI() override;
    void setPet(const PetRef& pet);
    void showSide(UILayout& ui, const PetRef& pet);
    void refreshList();
    void refreshDetail();
    void confirm();

    Ref<CostList> cost_;
    Ref<UILayout> nowUI_;
    Ref<UILayout> nextUI_;
    Ref<proto::petInfo> preview_;
};
