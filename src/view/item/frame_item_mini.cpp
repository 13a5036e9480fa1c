/*
 * Fills a tooltip with an item's slot, name and description, then moves it next to the rectangle
 * that was tapped and opens it floating over a mask.
 */
#include "view/item/frame_item_mini.h"

#include "engine/director.h"
#include "runtime/csv_parser.h"
#include "view/common/drop_slot.h"
#include "view/common/floating_pop_up.h"
#include "view/item/list_item_detail.h"

namespace {

constexpr double kMaskOpacity = 200;

}

void FRAME_item_mini::open(const engine::Rect& slot, const ItemCount& itemInfo) {
    const Row item = CsvParser::getCsvData("item", itemInfo.base_id);
    const auto tooltip = make<FRAME_item_mini>();
    tooltip->blockTouches("bg");
    tooltip->widgetOnFlag<DropSlot>("flag_icon")->setDrop({DropType::ITEM, itemInfo});
    tooltip->createLabelOnFlag("flag_name", item.text("name"), {.wrap = true});
    LIST_item_detail::createOn(*tooltip)->describe(item);
    tooltip->placeBeside(slot);
    openFloating(tooltip, {.maskOpacity = kMaskOpacity});
}

void FRAME_item_mini::placeBeside(const engine::Rect& slot) {
    // The box is measured in the parent's space, so wherever "bg" lies within the layout, the
    // frame moves by the gap between the wanted corner and the present one.
    const engine::Rect box = getTransformToParent().bounds(component("bg")->rect());
    // With y running upwards, a slot at 650 to 750 in a view 1000 high puts a box 200 high below
    // itself, from 450.
    const bool isHigh = slot.center().y > engine::Director::viewSize().height / 2;
    const engine::Vec2 corner{slot.center().x - box.width / 2, isHigh ? slot.y - box.height : slot.top()};
    setPosition(getPosition() + corner - box.origin());
}
