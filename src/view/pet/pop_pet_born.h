/*
 * Declares a pop-up that holds its pet for as long as it lives, so initUI can fill the layout from
 * it.
 */
#pragma once

#include "model/pet/pet_ref.h"
#include "view/common/pop_reward.h"

/// Announces a new pet, with its growth.
class POP_pet_born final : public GainPopUp {
public:
    static void open(const PetRef& petInfo, Callback<void()> onClose = {});

    explicit POP_pet_born(PetRef pet) : GainPopUp("pop_pet_born", BIG_TYPE::CENTER), pet_(std::move(pet)) {}

private:
    void initUI() override;

    const PetRef pet_;
};
