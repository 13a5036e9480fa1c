/*
 * Shows a pet beside its next stage and sends the request to evolve it. The next stage is a
 * preview record that setPet builds and hands to the attribute and skill comparisons, while the
 * present side is read from petInfo_. The flag locked_ tells whether the chosen pet may evolve:
 * the list's taps and the first selection set it, and confirm does nothing while it is on. A
 * successful request plays the effect and then reloads the detail and the list from the model.
 */
#include "view/pet/frame_pet_transfer.h"

#include "model/attr/combat_attr.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/pet/info_pet.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "ui/style.h"
#include "view/common/item_lists.h"
#include "view/hero/hero_screen_common.h"
#include "view/pet/frame_pet_skill_detail.h"

using HeroScreen::numbered;
using namespace PetOperation;

namespace {

constexpr double kTransferStarPitch = 15;
constexpr double kNextStarPitch = 18;

/// The pet at its next stage, with its level, quality and growth.
Ref<proto::petInfo> previewOf(const proto::petInfo& pet) {
    // Copying keeps the real record unchanged; only base_id moves on, to the next_id of the
    // current stage row. The caller makes sure that there is a next stage.
    auto preview = make<proto::petInfo>(pet);
    preview->base_id = InfoPet::getStage(pet).integer("next_id");
    return preview;
}

AttrSet finalAttributes(const proto::petInfo& pet) {
    // Both sides of the comparison go through this function, so finalized values are compared with
    // finalized values.
    AttrSet values = CombatAttr::getPetAttr(pet);
    CombatAttr::finalize(values);
    return values;
}

}

void FRAME_pet_transfer::open(const Ref<ClipOnMap>& npc) {
    make<FRAME_pet_transfer>(npc)->openBeside(npc);
}

std::vector<PetRef> FRAME_pet_transfer::getPetList() {
    // The empty filter keeps every pet. Smaller keys come first: a pet that can evolve has {0, 0},
    // one held back only by its quality's star limit has {0, 1}, and one at its last stage has 1
    // in front and comes after both.
    return petsInOrder({}, [](const proto::petInfo& pet) {
        return std::vector<std::int64_t>{hasNextStage(pet) ? 0 : 1, isBelowStarMax(pet) ? 0 : 1};
    });
}

FRAME_pet_transfer::FRAME_pet_transfer(Ref<ClipOnMap> npc) : PetOperationScreen("frame_pet_transfer", std::move(npc)) {}

void FRAME_pet_transfer::initUI() {
    closeButton();
    const auto list = createListOnFlag<LIST_pet_transfer>("flag_list");
    list->setMarkFunc(
        [](const proto::petInfo& pet) { return hasNextStage(pet) && LIST_pet_transfer::isAtStageCap(pet); });
    list->addTap([this](const auto& tap) { onPetTap(tap.data); });
    initPanels(list, "没有可以进化的宠物", "frame_pet_transfer_side");
    materials_ = side_->createListOnFlag<CostList>("flag_mat");
    side_->button("confirm_pb", [this] { confirm(); });
    for (int n = 1; n <= 2; ++n) {
        // The pet is looked up when the button is pressed, so the button follows the selection.
        // `n` is captured by value because it changes with the loop: 1 opens the present skill and
        // 2 that of the next stage.
        side_->button(numbered("skill_bg_", n), [this, n] {
            if (!petInfo_) return;
            FRAME_pet_skill_detail::openSkill(InfoPet::getStage(n == 1 ? *petInfo_ : *previewOf(*petInfo_)));
        });
    }

    const std::vector<PetRef> pets = getPetList();
    list_->setItems(pets);
    if (!pets.empty()) setPet(pets.front());
    // The test for an empty list must stay first, as front() may not be called on an empty vector.
    // This runs after setPet and settles the lock with the star limit included, which setPet does
    // not look at.
    locked_ = pets.empty() || !hasNextStage(*pets.front()) || !isBelowStarMax(*pets.front());
    side_->setVisible(!locked_);
}

void FRAME_pet_transfer::onPetTap(const PetRef& pet) {
    // Locked until both checks pass. A refused pet gets a message and is not passed to setPet, so
    // petInfo_ still holds the earlier pet, and the lock is what keeps confirm from acting on it.
    locked_ = true;
    if (!hasNextStage(*pet)) {
        Alert::open(getSrcText("已达到最高进化等级"));
    } else if (!isBelowStarMax(*pet)) {
        Alert::open(getSrcText("已达到该品质最大星级"));
    } else {
        locked_ = false;
        setPet(pet);
    }
    switchEffect(!locked_);
}

void FRAME_pet_transfer::setPet(const PetRef& pet) {
    petInfo_ = pet;
    refreshListSelected();
    showStars(*side_, *pet, "star", kTransferStarPitch);
    // Reached when a refresh after evolving finds the pet at its last stage. There is no preview
    // to build then, so the next stars are cleared, the panel is hidden and the screen is locked.
    if (!hasNextStage(*pet)) {
        UIUtil::createStar(*side_, "star_new", 0, {});
        side_->setVisible(false);
        locked_ = true;
        return;
    }
    const Ref<proto::petInfo> preview = previewOf(*pet);
    showStars(*side_, *preview, "star_new", kNextStarPitch);
    showFigure(figure_, pet, "flag_unit");
    showFigure(nextFigure_, preview, "flag_unit_new");
    side_->createLabelOnFlag("flag_name", InfoPet::getName(*pet),
                             {.color = InfoHero::getQualityColor(pet->quality), .noLocal = true});
    side_->replaceLabelOnFlag("flag_score", {InfoPet::getScore(*pet)});
    side_->replaceLabelOnFlag("flag_score_new", {InfoPet::getScore(*preview)});
    LIST_pet_transfer::showLevel(*side_, *pet);
    compareAttributes(*preview);
    showSkills(*preview);
    materials_->setItems(InfoPet::getTransferMats(*pet));
}

void FRAME_pet_transfer::compareAttributes(const proto::petInfo& preview) {
    const AttrSet now = finalAttributes(*petInfo_);
    const AttrSet next = finalAttributes(preview);
    for (int number = 1; const std::string_view attr : CombatAttr::attrs) {
        const InfoHero::Rank rank = InfoPet::getAttrRank(*petInfo_, attr);
        side_->createLabelOnFlag(numbered("flag_attr_rank_", number), rank.name,
                                 {.color = rank.color, .noLocal = true});
        side_->createLabelOnFlag(numbered("flag_attr_", number), CombatAttr::getAttrName(attr));
        side_->createLabelOnFlag(numbered("flag_attr_value_", number), static_cast<std::int64_t>(now[attr]));
        std::vector<GroupPiece> pieces{GroupPiece(static_cast<std::int64_t>(next[attr]))};
        // The gain is added in green only when the value rises: from 100 to 120 the label reads
        // "120" and then "(+20)", and an unchanged value stands alone.
        if (next[attr] > now[attr]) {
            pieces.emplace_back("(+" + LabelText(static_cast<std::int64_t>(next[attr] - now[attr])).text + ")",
                                LabelStyle{.color = Style::green, .noLocal = true});
        }
        side_->createLabelGroupOnFlag(numbered("flag_attr_next_", number++), pieces);
    }
}

void FRAME_pet_transfer::showSkills(const proto::petInfo& preview) {
    for (int n = 1; n <= 2; ++n) {
        const Row stage = InfoPet::getStage(n == 1 ? *petInfo_ : preview);
        side_->createLabelOnFlag(numbered("flag_skill_name_", n), stage.text("skill_name"));
        side_->createIconOnFlag(numbered("flag_skill_", n), IconManager::getSkillIconPath(stage.text("skill_pic")),
                                {.fit = SCALE_TYPE::FILL});
        side_->component(numbered("skill_border_", n))->setColor(InfoHero::getQualityColor(stage.integer("job_level")));
        // One step above the depth of labels, so that the border is drawn over them.
        side_->component(numbered("skill_border_", n))->setDepth(UILayout::kLabelDepth + 1);
    }
}

void FRAME_pet_transfer::refreshList() {
    list_->setItems(getPetList(), true);
    refreshListSelected();
}

void FRAME_pet_transfer::refreshDetail() {
    if (!petInfo_) return;
    if (const PetRef pet = InfoPet::getPet(petInfo_->id)) setPet(pet);
}

void FRAME_pet_transfer::confirm() {
    if (locked_ || !petInfo_) return;
    // Checks the very items on display, which setPet filled in for this pet.
    if (!InfoItem::checkCost(materials_->items())) return Alert::open(getSrcText("消耗物品不足"));
    // A copy taken before the request, because the effect needs the pet as it was before evolving,
    // and by the time of the reply the model may have changed the record. The effect is started
    // before refreshDetail puts the new stage on the screen.
    const PetRef before = make<proto::petInfo>(*petInfo_);
    InfoPet::transfer(before->id, safeFunc([this, before] {
                          transferEffect(before);
                          refreshDetail();
                          refreshList();
                      }));
}
