/*
 * Shows what a hero's dismissal gives back and asks for confirmation. The list joins items worked
 * out from his level, job and quality with the gear and cards he has on. Nothing is dismissed
 * here: confirming closes the pop-up and passes on the caller's callback, while the other buttons
 * just close it.
 */
#include "view/hero/frame_hero_dismiss.h"

#include "model/card/info_card.h"
#include "model/drop/drop_manager.h"
#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "runtime/csv_parser.h"
#include "ui/pop_manager.h"
#include "view/common/drop_slot.h"
#include "view/hero/hero_display.h"

namespace {

// Quality is part of the column names: quality 4 reads "quality4_dismiss_item_" with the amounts
// in "quality4_dismiss_item_num_". These come on top of the job's general items, and combineItems
// joins the three lists.
std::vector<ItemCount> returnedItems(const proto::heroInfo& hero) {
    const Row job = InfoHero::getJob(hero);
    const std::string byQuality = fmt::format("quality{}_dismiss_item_", *hero.quality);
    return DropManager::combineItems(
        {itemCounts(CsvParser::getCsvData("hero_base_num", hero.level), "fire_compensate_item", "item_num"),
         itemCounts(job, "dismiss_item_", "dismiss_item_num_"), itemCounts(job, byQuality, byQuality + "num_")});
}

std::vector<rewardInfo> returnedThings(const proto::heroInfo& hero) {
    auto things = DropManager::convertDropList(DropType::ITEM, returnedItems(hero));
    // Worn pieces and those put on for show are kept in separate lists, so both are added.
    for (const auto& piece : InfoEquip::getEquipListOnHero(hero.id)) things.push_back({DropType::EQUIP, piece});
    for (const auto& piece : InfoEquip::getShowEquipListOnHero(hero.id)) things.push_back({DropType::EQUIP, piece});
    for (const auto& card : InfoCard::getCardListOnHero(hero.id)) things.push_back({DropType::CARD, card});
    return things;
}

}

LIST_hero_dismiss::LIST_hero_dismiss(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_hero_dismiss", .extent = 80, .cols = 5}) {}

void LIST_hero_dismiss::onCellInit(UILayout& ui, const Item& entry, int) {
    const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot");
    slot->setAlwaysShowNumber(true);
    slot->setDrop(entry);
}

void FRAME_hero_dismiss::open(const HeroRef& heroInfo, Callback<void()> onConfirm) {
    PopManager::open(make<FRAME_hero_dismiss>(heroInfo, std::move(onConfirm)),
                     {.animType = PopManager::ANIM_TYPE::CENTER});
}

FRAME_hero_dismiss::FRAME_hero_dismiss(HeroRef heroInfo, Callback<void()> onConfirm)
    : UI_base("frame_hero_dismiss", BIG_TYPE::POP), heroInfo_(std::move(heroInfo)), onConfirm_(std::move(onConfirm)) {}

void FRAME_hero_dismiss::initUI() {
    blockTouches("bg");
    closeButton();
    closeButton("cancel_pb");
    // The exchange leaves onConfirm_ empty, so a second tap while the pop-up closes can't run the
    // caller's callback again.
    button("confirm_pb", [this] { closeSelf(std::exchange(onConfirm_, {})); });

    widgetOnFlag<DropSlot>("flag_slot")->setDrop({DropType::HERO, heroInfo_});
    HeroDisplay::showName(*this, *heroInfo_);
    HeroDisplay::showJobLine(*this, *heroInfo_);
    // The hint shows just for a hero who has an affix row.
    show("affix_hint", static_cast<bool>(HeroDisplay::affixOf(*heroInfo_)));

    const auto list = createListOnFlag<LIST_hero_dismiss>("flag_list");
    list->setTapGroup();
    list->useHolder();
    list->addTap([](const auto& tap) { DropManager::popDetail(tap.data); });
    list->setItems(returnedThings(*heroInfo_));
}
