/*
 * Works out which items a pet gives back when it is released or sold, and shows the release items
 * in a pop-up for confirmation. Amounts are gathered in a map from item id to count, so an item
 * from several sources becomes one entry and the results come out in id order. The pop-up computes
 * its list once, while its UI is built, and only the confirm button passes on the caller's
 * callback.
 */
#include "view/pet/frame_pet_dismiss.h"

#include "model/drop/drop_manager.h"
#include "model/hero/info_hero.h"
#include "model/pet/info_pet.h"
#include "runtime/csv_parser.h"
#include "ui/pop_manager.h"
#include "view/common/drop_slot.h"
#include "view/hero/frame_hero_dismiss.h"

#include <map>

namespace PetReturns {
namespace {

using Totals = std::map<int, std::int64_t>;

void add(Totals& totals, const std::vector<ItemCount>& items) {
    for (const ItemCount& item : items) totals[item.base_id] += item.num;
}

/// The evolution items at the pet's stage, and one of each piece that it wears.
void addEvolutionsAndPieces(Totals& totals, const proto::petInfo& pet) {
    const Row quality = CsvParser::getCsvData("pet_quality", pet.quality);
    const Row stage = InfoPet::getStage(pet);
    const int jobLevel = stage.integer("job_level");
    totals[quality.integer("star_item")] += InfoPet::countAtStage(quality["star_recovery"], jobLevel);
    totals[stage.integer("patch_id")] += InfoPet::countAtStage(quality["patch_recovery"], jobLevel);
    for (const int piece : InfoPet::getEquipListOnPet(pet)) totals[piece] += 1;
}

// Entries with id 0 are dropped here, so the sums above can add without checking for a missing
// item. With totals 0: 4, 7: 0 and 9: 2, a release lists only 9, while a sale, which keeps zeros,
// lists 7 and 9.
std::vector<ItemCount> listed(const Totals& totals, bool keepsZero) {
    std::vector<ItemCount> items;
    for (const auto& [itemID, num] : totals) {
        if (itemID != 0 && (keepsZero || num > 0)) items.push_back({itemID, num});
    }
    return items;
}

}

std::vector<ItemCount> ofRelease(const proto::petInfo& pet) {
    Totals totals;
    add(totals, itemCounts(CsvParser::getCsvData("pet_base_num", pet.level), "fire_pet_item", "item_num"));
    addEvolutionsAndPieces(totals, pet);
    if (pet.passive_level > 0) {
        const std::vector<Row> talents = InfoPet::getPassiveList(InfoPet::getStage(pet));
        // Adds the cost of each talent level reached, so level 3 sums rows 0 to 2. The second
        // condition stops at the end of the table if the level is higher than the number of rows.
        for (int n = 0; n < pet.passive_level && n < std::ssize(talents); ++n) {
            add(totals, itemCounts(talents[n], "fire_item_", "fire_num_"));
        }
    }
    return listed(totals, false);
}

// All pets share one total. Unlike a release, this leaves out the items for level and talents.
std::vector<ItemCount> ofSale(const std::vector<PetRef>& pets) {
    Totals totals;
    for (const PetRef& pet : pets) addEvolutionsAndPieces(totals, *pet);
    return listed(totals, true);
}

}

void FRAME_pet_dismiss::open(const PetRef& petInfo, Callback<void()> onConfirm) {
    PopManager::open(make<FRAME_pet_dismiss>(petInfo, std::move(onConfirm)),
                     {.animType = PopManager::ANIM_TYPE::CENTER});
}

FRAME_pet_dismiss::FRAME_pet_dismiss(PetRef petInfo, Callback<void()> onConfirm)
    : UI_base("frame_pet_dismiss", BIG_TYPE::POP), petInfo_(std::move(petInfo)), onConfirm_(std::move(onConfirm)) {}

void FRAME_pet_dismiss::initUI() {
    component("mask")->setOpacity(0);
    blockTouches("mask");
    blockTouches("bg");
    closeButton("bt_cancel");
    closeButton("bt_close");
    // The exchange empties onConfirm_, so a second press cannot hand over the same callback again.
    button("bt_confirm", [this] { closeSelf(std::exchange(onConfirm_, {})); });

    widgetOnFlag<DropSlot>("flag_slot", "slot_01")->setDrop({DropType::PET, petInfo_});
    createLabelOnFlag("flag_name", InfoPet::getName(*petInfo_),
                      {.color = InfoHero::getQualityColor(petInfo_->quality), .noLocal = true});

    const auto list = createListOnFlag<LIST_hero_dismiss>("flag_list");
    list->setTapGroup();
    list->useHolder();
    list->addTap([](const auto& tap) { DropManager::popDetail(tap.data); });
    list->setItems(DropManager::convertDropList(DropType::ITEM, PetReturns::ofRelease(*petInfo_)));
}
