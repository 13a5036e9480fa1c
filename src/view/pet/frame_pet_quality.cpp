/*
 * Shows a chosen pet beside a preview of itself one quality higher, with the items the raise
 * costs, and carries the raise out. `setPet` is the single path that fills both halves and the
 * cost, so the three belong to the same pet. `confirm` checks the cost, asks the player and sends
 * the request; the reply plays the effect, then reads the pet and the list anew. While `locked_`
 * is set, `confirm` does nothing.
 */
#include "view/pet/frame_pet_quality.h"

#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/pet/info_pet.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/sheet_util.h"
#include "ui/alert.h"
#include "ui/pop_notice.h"
#include "ui/style.h"
#include "view/common/drop_slot.h"
#include "view/common/item_lists.h"
#include "view/pet/frame_pet.h"

using namespace PetOperation;

namespace {

/// Only this quality may rise.
constexpr int kRisingQuality = 4;
constexpr int kQualitySideDepth = 100;

}

void FRAME_pet_quality::open(const Ref<ClipOnMap>& npc) {
    make<FRAME_pet_quality>(npc)->openBeside(npc);
}

std::vector<PetRef> FRAME_pet_quality::getPetList() {
    return petsInOrder(
        [](const proto::petInfo& pet) {
            return pet.quality == kRisingQuality && InfoPet::getStage(pet).integer("is_upgrade") == 1;
        },
        [](const proto::petInfo& pet) {
            // Each key is 0 when its condition is met, and the first key weighs more: a pet with a
            // next stage and room for stars gets {0, 0}, one at its star maximum {0, 1}, and one
            // without a next stage {1, 0} or {1, 1}.
            return std::vector<std::int64_t>{hasNextStage(pet) ? 0 : 1, isBelowStarMax(pet) ? 0 : 1};
        });
}

Ref<proto::petInfo> FRAME_pet_quality::previewOf(const proto::petInfo& pet) {
    // Works on a new record, so the pet passed in is left unchanged.
    auto preview = make<proto::petInfo>(pet);
    preview->quality = pet.quality + 1;
    const Row stage = InfoPet::getStage(pet);
    for (const auto& [attr, seed] : {std::pair{"hp", &proto::petInfo::hp_seed},
                                     {"atk", &proto::petInfo::atk_seed},
                                     {"def", &proto::petInfo::def_seed}}) {
        const Cell range = stage[fmt::format("upgrade_{}_growth_range", attr)];
        const auto bounds = SheetUtil::getMinMax(range);
        // A missing range, or one of 0 to 0, leaves the pet's present seed. A range of 80 to 100
        // gives 80, the least the player can count on seeing; a fraction would be cut off.
        if (bounds && (bounds->min != 0 || bounds->max != 0)) (*preview).*seed = static_cast<std::int64_t>(bounds->min);
    }
    return preview;
}

FRAME_pet_quality::FRAME_pet_quality(Ref<ClipOnMap> npc) : PetOperationScreen("frame_pet_quality", std::move(npc)) {}

void FRAME_pet_quality::initUI() {
    closeButton();
    const auto list = createListOnFlag<LIST_pet_transfer_attr>("flag_list");
    list->addTap([this](const auto& tap) {
        locked_ = false;
        setPet(tap.data);
        switchEffect(true);
    });
    initPanels(list, "没有可以升级品质的宠物", "frame_pet_quality_side");
    cost_ = side_->createListOnFlag<CostList>("flag_cost");
    nowUI_ = side_->createUIOnFlag("flag_ui_1", "com_pet_quality_one", {.zorder = kQualitySideDepth});
    nextUI_ = side_->createUIOnFlag("flag_ui_2", "com_pet_quality_one", {.zorder = kQualitySideDepth});
    side_->expose("nowUI", nowUI_);
    side_->expose("nextUI", nextUI_);
    side_->button("confirm_pb", [this] { confirm(); });
    nowUI_->widgetOnFlag<DropSlot>("flag_slot", "slot_01")->addTap([this] {
        if (petInfo_) FRAME_pet::openDetail(petInfo_);
    });
    nextUI_->widgetOnFlag<DropSlot>("flag_slot", "slot_01")->addTap([this] {
        if (preview_) FRAME_pet::openDetail(preview_, {.keepData = true});
    });

    const std::vector<PetRef> pets = getPetList();
    list_->setItems(pets);
    // The side starts hidden and is shown by `setPet`. With an empty list the method returns
    // before that, leaving it hidden and `confirm` locked.
    side_->setVisible(false);
    locked_ = pets.empty();
    if (pets.empty()) return;
    setPet(pets.front());
    // The first pet is still displayed when it has no next stage or is at its star maximum, but
    // the lock holds until a pet is tapped.
    if (!hasNextStage(*pets.front()) || !isBelowStarMax(*pets.front())) {
        locked_ = true;
        switchEffect(false);
    }
}

void FRAME_pet_quality::setPet(const PetRef& pet) {
    // After a raise the pet no longer has quality 4, so the refresh that follows ends here: the
    // side is hidden and `petInfo_` keeps its earlier value.
    if (!pet || pet->quality != kRisingQuality) return side_->setVisible(false);
    side_->setVisible(true);
    petInfo_ = pet;
    refreshListSelected();
    preview_ = previewOf(*pet);
    showSide(*nowUI_, pet);
    showSide(*nextUI_, preview_);
    cost_->setItems(InfoPet::getQualityUpMats(*pet, *preview_));
}

void FRAME_pet_quality::showSide(UILayout& ui, const PetRef& pet) {
    ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01")->setDrop({DropType::PET, pet});
    showGrowth(ui, *pet);
}

void FRAME_pet_quality::refreshList() {
    list_->setItems(getPetList(), true);
    refreshListSelected();
}

void FRAME_pet_quality::refreshDetail() {
    if (!petInfo_) return;
    // The pet is looked up again by id, so the panel shows its current record; if it is no longer
    // found, the panel stays as it was.
    if (const PetRef pet = InfoPet::getPet(petInfo_->id)) setPet(pet);
}

void FRAME_pet_quality::confirm() {
    if (locked_ || !petInfo_) return;
    if (!InfoItem::checkCost(cost_->items())) return Alert::open(getSrcText("消耗物品不足"));
    const int item = CsvParser::getConfig("pet_quality_up_item").integer();
    const std::string question = StringUtil::replace(
        getSrcText("升级品质的过程不可逆，请确认是否消耗[color={1}][{2}][/color]于[color={3}][{4}][/color]？"),
        Style::goldenStr, CsvParser::getCsvData("item", item).text("name"), Style::goldenStr,
        InfoPet::getName(*petInfo_));
    POP_notice::open(question, {.confirmFunc = safeFunc([this] {
                                    // The copy is taken before the request goes out, so the effect
                                    // gets the pet's state from before the raise even if the live
                                    // record has changed by the time of the reply.
                                    const PetRef before = make<proto::petInfo>(*petInfo_);
                                    InfoPet::qualityUp(before->id, safeFunc([this, before] {
                                                           transferEffect(before);
                                                           refreshDetail();
                                                           refreshList();
                                                       }));
                                })});
}
