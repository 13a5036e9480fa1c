#pragma once

#include "model/item/item_count.h"
#include "model/pet/pet_ref.h"
#include "ui/ui_base.h"

#include <vector>

/// What the sheets say that parting with pets gives back, by item id. What the server gives is in its reply.
namespace PetReturns {

/// For its level, its evolutions, what it wears and its talents; only items above 0.
std::vector<ItemCount> ofRelease(const proto::petInfo& pet);
/// For the evolutions and what they wear, summed; also items that come to 0.
std::vector<ItemCount> ofSale(const std::vector<PetRef>& pets);

}

/// Shows what comes back when a pet is released, and asks for confirmation. It sends nothing itself.
class FRAME_pet_dismiss final : public UI_base {
public:
    /// The pop-up is gone by the time `onConfirm` runs.
    static void open(const PetRef& petInfo, Callback<void()> onConfirm);

    FRAME_pet_dismiss(PetRef petInfo, Callback<void()> onConfirm);

private:
    void initUI() override;

    PetRef petInfo_;
    Callback<void()> onConfirm_;
};
