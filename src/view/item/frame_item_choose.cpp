/*
 * Shows the contents of a choose box as a grid, and hands the picked one to the caller's callback
 * together with a count and the dialog itself. initUI widens the panel first, then creates and
 * fills the list, and last sets up the confirm button that fits the mode. In multi mode the count
 * comes from bar_, whose limit follows the number of boxes owned. The callback decides when the
 * dialog closes, as confirm leaves it open.
 */
#include "view/item/frame_item_choose.h"

#include "engine/director.h"
#include "model/item/info_item.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/long_press.h"
#include "view/item/frame_item_detail.h"
#include "view/item/list_item_detail.h"

#include <algorithm>

namespace {

constexpr double kDesignWidth = 960;
constexpr double kColumnWidth = 140;
constexpr int kColumns = 4;
constexpr int kMostExtraColumns = 2;

class LIST_item_choose final : public ListOf<ItemCount> {
public:
    LIST_item_choose(const engine::Rect& box, int columns)
        : ListOf(box, {.cell = "cell_item_choose", .extent = 145, .cols = columns, .topSpace = 5, .bottomSpace = 5}) {}

private:
    void onCellInit(UILayout& ui, const ItemCount& choice, int) override {
        const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot");
        slot->setAlwaysShowNumber(true);
        slot->setDrop({DropType::ITEM, choice});
        ui.createLabelOnFlag("flag_name", CsvParser::getCsvData("item", choice.base_id).text("name"));
        // A cell starts without its selection mark, and onCellSelected then switches it.
        ui.hide("selected");
    }

    void onCellSelected(UILayout& ui, const ItemCount&, bool selected, bool) override { ui.show("selected", selected); }
};

}

void FRAME_item_choose::open(const ItemCount& box, bool isMulti, OnChoose onChoose) {
    PopManager::open(make<FRAME_item_choose>(box, isMulti, std::move(onChoose)));
}

FRAME_item_choose::FRAME_item_choose(const ItemCount& box, bool isMulti, OnChoose onChoose)
    : UI_base("frame_item_choose"), box_(box), isMulti_(isMulti), onChoose_(std::move(onChoose)) {}

void FRAME_item_choose::initUI() {
    blockTouches("bg");
    // widen has to run before the list is created, since it changes the flag that gives the list
    // its box.
    const int columns = kColumns + widen();
    list_ = createListOnFlag<LIST_item_choose>("flag_list", columns);
    list_->setTapGroup();
    list_->useHolder();
    list_->setSelectEnabled(true);
    // A long press shows the details of the choice under the finger, whichever one is selected.
    onLongPress(list_, [this](int index) { FRAME_item_detail::open(list_->getData(index)); });
    list_->setItems(ItemDesc::choicesOf(CsvParser::getCsvData("item", box_.base_id)));
    initConfirm();
}

/// Returns how many columns a wide screen adds.
int FRAME_item_choose::widen() {
    const double spare = engine::Director::viewSize().width - kDesignWidth;
    // Only whole columns count: 300 to spare gives 300 / 140, so 2 more, or 280 in width. A screen
    // narrower than the design gives 0.
    const int added = std::clamp(static_cast<int>(spare / kColumnWidth), 0, kMostExtraColumns);
    const double extra = added * kColumnWidth;
    for (const char* tag : {"bg", "bg1"}) {
        component(tag)->setSize(component(tag)->width + extra, {});
        // Moving left by half of the added width keeps the panel centred; the list's flag below is
        // treated alike.
        component(tag)->setPos(component(tag)->x - extra / 2, {});
    }
    flag("flag_list").x -= extra / 2;
    flag("flag_list").width += extra;
    // These keep their size and move right by half of the added width, along with the panel's
    // right edge.
    for (const char* tag : {"holder", "holder_bg"}) component(tag)->setPos(component(tag)->x + extra / 2, {});
    flag("label_tip").x += extra / 2;
    // The label is placed anew, since only its flag has moved so far.
    replaceLabelOnFlag("label_tip");
    return added;
}

void FRAME_item_choose::initConfirm() {
    button(isMulti_ ? "bt_confirm_num" : "bt_confirm", [this] { confirm(); });
    if (!isMulti_) {
        // In single mode bar_ is never attached, so its count stays 1 and confirm passes that on.
        for (const char* tag : {"bt_confirm_num", "bar", "bar_bg"}) removeComponentByTag(tag);
        return;
    }
    removeComponentByTag("bt_confirm");
    bar_.attach(*this, "flag_num");
    // The bar ends at the number of boxes owned or at the config value, whichever is less.
    const auto setLimit = [this] { bar_.setLimit(InfoItem::getNum(box_.base_id), "item_choose_max"); };
    ManagerInfo::onDataChange(this, InfoItem::kTopic, box_.base_id, setLimit);
    // The listener above answers later changes only, so the first limit is set by hand.
    setLimit();
}

void FRAME_item_choose::confirm() {
    const auto choice = list_->getSelectedItem();
    // Without a selection the player gets a notice, and the dialog stays open for another try.
    if (!choice) return Alert::open(getSrcText("请选择想要的物品"));
    onChoose_(*choice, bar_.num(), refOf(this));
}
