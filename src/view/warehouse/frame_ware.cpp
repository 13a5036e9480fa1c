/*
 * Shows the player's stored goods page by page and lets an item be joined, split, opened or chosen
 * from in its detail pop-up. A tab tap sets page_ and refreshes; getTabList then gathers that
 * page's entries from the item, equipment, card and building models. Tapping an entry works out a
 * mode from its row and the number held, and the pop-up's button passes that mode to the matching
 * InfoItem call. When the call reports back, the pop-up is brought up to date or closed, while the
 * list refills through its own data subscriptions.
 */
#include "view/warehouse/frame_ware.h"

#include "model/building/info_building.h"
#include "model/card/info_card.h"
#include "model/drop/drop_manager.h"
#include "model/equip/info_equip.h"
#include "model/item/info_item.h"
#include "model/item/item_order.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "view/bag/list_bag.h"
#include "view/common/tab_list.h"
#include "view/item/frame_item_choose.h"
#include "view/item/frame_item_detail.h"

#include <tuple>

namespace {

using OPEN_TYPE = FRAME_item_detail::OPEN_TYPE;
using DetailPopUp = FRAME_item_detail::PopUp;

constexpr int kWareColumns = 7;
constexpr int kPlugInType = 14;

struct WareTab {
    const char* label;
    FRAME_ware::Page page;
};

// The strip has its own order: pets, page 6, stand fourth. A tab's position therefore can't serve
// as its Page.
const std::vector<WareTab> kWareTabs{{"道具", FRAME_ware::kItems},       {"装备", FRAME_ware::kEquipment},
                                     {"卡片", FRAME_ware::kCards},       {"宠物", FRAME_ware::kPetItems},
                                     {"贵重品", FRAME_ware::kValuables}, {"资源", FRAME_ware::kResources}};

Row itemRow(int id) {
    return CsvParser::getCsvData("item", id);
}

bool isChooseBox(const Row& item) {
    return item.isSet("choose_items") && item.isSet("choose_num");
}

// False sorts before true, so rows with use_drop come first, then choose boxes, then the rest. A
// row that is both leads them all, with (false, false). Equal keys fall back to byPageAndQuality.
bool boxesFirst(const rewardInfo& a, const rewardInfo& b) {
    const auto key = [](const Row& item) { return std::tuple(!item.isSet("use_drop"), !isChooseBox(item)); };
    const auto first = key(itemRow(a.baseId()));
    const auto second = key(itemRow(b.baseId()));
    return first != second ? first < second : byPageAndQuality(a, b);
}

bool largerStacksFirst(const rewardInfo& a, const rewardInfo& b) {
    const auto key = [](const rewardInfo& entry) {
        const Row item = itemRow(entry.baseId());
        // The minus signs turn ascending order into descending: with equal page_index and quality,
        // a stack of 30 gives -30 and precedes a stack of 5. The id settles what is still equal.
        return std::tuple(item.integer("page_index"), -item.integer("quality"), -entry.item().num, item.id());
    };
    return key(a) < key(b);
}

std::vector<rewardInfo> itemsOfPage(FRAME_ware::Page page, const RewardOrder& order = byPageAndQuality) {
    const auto isOnPage = [page](const rewardInfo& entry) {
        const Row item = itemRow(entry.baseId());
        // The Page value is compared directly with type_page, so the enum's numbers must match the
        // item sheet. Plug-in rows are left out of the valuables here because getTabList appends
        // those from InfoBuilding.
        return item.integer("type_page") == page &&
               !(page == FRAME_ware::kValuables && item.integer("type") == kPlugInType);
    };
    return InfoItem::getWareList({}, isOnPage, order);
}

/// What can be done with the item, given how many are held.
OPEN_TYPE modeOf(const Row& item) {
    const auto held = InfoItem::getNum(item.id());
    // The first match wins, so a row that can be both joined and opened is offered for joining.
    // With compose_num 10, holding 9 gives COMPOSE_DISABLED and holding 10 gives COMPOSE.
    if (item.isSet("compose_num") && item.isSet("compose_type") && item.isSet("compose_id")) {
        return held >= item.integer("compose_num") ? OPEN_TYPE::COMPOSE : OPEN_TYPE::COMPOSE_DISABLED;
    }
    if (item.isSet("separate_num") && item.isSet("separate_id"))
        return held >= 1 ? OPEN_TYPE::SEPARATE : OPEN_TYPE::SEPARATE_DISABLED;
    if (isChooseBox(item)) return held >= 1 ? OPEN_TYPE::CHOOSE : OPEN_TYPE::CHOOSE_DISABLED;
    if (item.isSet("use_drop")) return held >= 1 ? OPEN_TYPE::USEDROP : OPEN_TYPE::USEDROP_DISABLED;
    return OPEN_TYPE::NONE;
}

void showWhatIsLeft(const DetailPopUp& detail) {
    // This runs as a completion callback, by which time the player may have closed the pop-up.
    if (detail->isCleanedUp()) return;
    const int id = detail->itemInfo.base_id;
    detail->refreshOpenType(modeOf(itemRow(id)));
    if (const auto left = InfoItem::getNum(id); left > 0) {
        detail->setNum(left);
    } else {
        detail->closeSelf();
    }
}

void chooseFromBox(const DetailPopUp& detail) {
    const int id = detail->itemInfo.base_id;
    // The callbacks hold their own copies of id and the pop-up handle, as they can run after this
    // function has returned. The choice dialog closes first, then the detail below it is updated.
    FRAME_item_choose::open({id, InfoItem::getNum(id)}, true,
                            [=](const ItemCount& choice, std::int64_t num, const auto& dialog) {
                                InfoItem::choose(id, {}, choice.base_id, num, [=] {
                                    dialog->closeSelf();
                                    showWhatIsLeft(detail);
                                });
                            });
}

void use(OPEN_TYPE mode, const DetailPopUp& detail) {
    const int id = detail->itemInfo.base_id;
    const auto used = [detail] { showWhatIsLeft(detail); };
    // The mode is the one found when the pop-up opened; refreshOpenType does not change it here.
    // Joining, splitting and opening make the same call in their disabled modes, whereas
    // CHOOSE_DISABLED does nothing.
    switch (mode) {
    case OPEN_TYPE::COMPOSE:
    case OPEN_TYPE::COMPOSE_DISABLED: return InfoItem::compose(id, {}, detail->num(), used);
    case OPEN_TYPE::SEPARATE:
    case OPEN_TYPE::SEPARATE_DISABLED: return InfoItem::separate(id, {}, used);
    case OPEN_TYPE::CHOOSE: return chooseFromBox(detail);
    case OPEN_TYPE::USEDROP:
    case OPEN_TYPE::USEDROP_DISABLED: return InfoItem::usedrop(id, {}, detail->num(), used);
    default: return;
    }
}

void openEntry(const rewardInfo& entry) {
    if (entry.type != DropType::ITEM) return DropManager::popDetail(entry);
    const OPEN_TYPE mode = modeOf(itemRow(entry.baseId()));
    FRAME_item_detail::open(entry.item(), mode, {[mode](const DetailPopUp& detail) { use(mode, detail); }});
}

}

void FRAME_ware::open() {
    make<FRAME_ware>()->openBeside({});
}

std::vector<rewardInfo> FRAME_ware::getTabList(Page page) {
    std::vector<rewardInfo> entries;
    switch (page) {
    case kItems: return itemsOfPage(page, boxesFirst);
    case kEquipment: return InfoEquip::getWareList();
    // Cards come first, followed by the items whose type_page is the cards page.
    case kCards:
        entries = InfoCard::getWareList();
        std::ranges::move(itemsOfPage(page, largerStacksFirst), std::back_inserter(entries));
        return entries;
    case kValuables:
        entries = itemsOfPage(page);
        for (const ItemCount& plugIn : InfoBuilding::getAllPlusItems()) entries.push_back({DropType::ITEM, plugIn});
        return entries;
    default: return itemsOfPage(page);
    }
}

void FRAME_ware::initUI() {
    coverScreen();
    blockTouches("bg");
    list_ = createListOnFlag<LIST_bag>("flag_list", kWareColumns);
    list_->setTapGroup();
    list_->useHolder();
    list_->addTap([](const auto& tap) { openEntry(tap.data); });
    component("count_bg")->setDepth(kListDepth + 1);

    const auto select = [this](UILayout&, const WareTab& tab, int) {
        // Tapping the current tab must not refill the list, since refresh() does not keep the
        // scroll offset.
        if (tab.page == page_) return;
        page_ = tab.page;
        refresh();
    };
    const auto label = [](UILayout& ui, const WareTab& tab) { labelTab(ui, getSrcText(tab.label)); };
    const auto tabs = createListOnFlag<TabList<WareTab>>(
        "flag_tab",
        TabList<WareTab>::Options{"cell_ware_tab", 119, select, label, kWareTabs, ListDirection::DIRECTION_HORIZONTAL});
    tabs->setTapGroup();
    tabs->setSelectedIndex(1);
}

void FRAME_ware::refresh() {
    refreshTab();
    refreshList(false);
}

void FRAME_ware::subscribe() {
    // Every page but equipment can hold items, the cards page included. Data changes keep the
    // offset so that the player stays at the same place in the list.
    ManagerInfo::onDataChange(this, InfoItem::kTopic, [this] {
        if (page_ != kEquipment) refreshList(true);
    });
    ManagerInfo::onDataChange(this, InfoEquip::kTopic, [this] {
        if (page_ == kEquipment) refreshList(true);
    });
    ManagerInfo::onDataChange(this, InfoCard::kTopic, [this] {
        if (page_ == kCards) refreshList(true);
    });
}

void FRAME_ware::refreshTab() {
    const bool isCounted = page_ == kEquipment || page_ == kCards;
    show("count_bg", isCounted);
    list_->setSpace(5, isCounted ? 35 : 5);
    // The old count goes before the early return; otherwise it would stay on view after a switch
    // from equipment to items.
    removeLabelOnFlag("flag_count");
    removeLabelGroupOnFlag("flag_count");
    if (!isCounted) return;

    // Only cards count towards the card limit, not the items listed after them: 40 cards and 12
    // item stacks show 40.
    const auto stored = (page_ == kEquipment ? InfoEquip::getWareList() : InfoCard::getWareList()).size();
    const int limit = CsvParser::getConfig(page_ == kEquipment ? "equip_count_max" : "card_count_max").integer();
    const LabelStyle figure{.color = Style::font2};
    replaceLabelGroupOnFlag("flag_count", {{stored, figure}, {limit, figure}});
}

void FRAME_ware::refreshList(bool keepOffset) {
    list_->setItems(getTabList(page_), keepOffset);
}
