/*
 * Fills the new-pet pop-up: slot and name first, then a grade and a growth value for each combat
 * attribute. open makes the pop-up and presents it with the caller's close callback.
 */
#include "view/pet/pop_pet_born.h"

#include "model/attr/combat_attr.h"
#include "model/pet/info_pet.h"
#include "view/common/drop_slot.h"

void POP_pet_born::open(const PetRef& petInfo, Callback<void()> onClose) {
    make<POP_pet_born>(petInfo)->present(std::move(onClose));
}

void POP_pet_born::initUI() {
    widgetOnFlag<DropSlot>("flag_slot")->setDrop({DropType::PET, pet_});
    createLabelOnFlag("flag_name", InfoPet::getStage(*pet_).text("name"));
    int line = 0;
    for (const std::string_view attr : CombatAttr::attrs) {
        const InfoHero::Rank rank = InfoPet::getAttrRank(*pet_, attr);
        // Raised before its use, so the flags count from 1: flag_attr_1, then flag_attr_2.
        ++line;
        createLabelOnFlag(fmt::format("flag_attr_rank_{}", line), rank.name, {.color = rank.color});
        replaceLabelOnFlag(fmt::format("flag_attr_{}", line),
                           {CombatAttr::getAttrName(attr), InfoPet::getGrowthValue(*pet_, attr)});
    }
}
