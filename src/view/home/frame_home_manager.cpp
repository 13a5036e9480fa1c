/*
 * Runs two pop-ups: the home manager, with land deeds, building devices and the public switch, and
 * a list of visitors. Choosing a land sets it in the model and then enters it. Editing a device is
 * a chain of steps: the pop-ups close, the map scrolls to the piece, and the editor opens when the
 * scroll ends. Those steps run later, so they hold the overlay and the map weakly and check them
 * again each time. The visitors are handed in on opening and shown as they are.
 */
#include "view/home/frame_home_manager.h"

#include "model/building/info_building.h"
#include "model/home/info_home.h"
#include "model/item/info_item.h"
#include "proto/home.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/time.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/chat/pop_user_info.h"
#include "view/common/drop_slot.h"
#include "view/common/head_slot.h"
#include "view/home/frame_home_device.h"
#include "view/home/frame_main_home.h"
#include "view/item/frame_item_detail.h"
#include "world/map/map.h"
#include "world/unit/npc.h"

namespace {

constexpr double kLandHeight = 100, kDeviceHeight = 120, kVisitorHeight = 100, kManagerGap = 5;
constexpr double kIconBackOpacity = 100;
constexpr double kLevelSize = 24;
constexpr double kScrollFrames = 20;

bool tappedOn(const ListEvent& tap, const List& list, const char* tag) {
    return tap.ui->hitTestByComponent(tag, list.toScreen(tap.point), true);
}

}

class LIST_manager_land final : public ListOf<InfoItem::ItemRef> {
public:
    explicit LIST_manager_land(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_manager_land", .extent = kLandHeight + kManagerGap}) {}

private:
    void onCellInit(UILayout& ui, const Item& deed, int index) override {
        const int item_id = static_cast<int>(*deed->base_id);
        ui.createIconOnFlag("flag_icon", IconManager::getItemIcon(item_id), {.fit = SCALE_TYPE::SMALL});
        ui.component("icon_bg")->setOpacity(kIconBackOpacity);
        const Row item = CsvParser::findCsvData("item", item_id);
        // The name takes two lookups: the deed's item row gives an id in `use_value1`, and that id
        // finds the `home_map` row. If either row is missing, the name stays empty.
        const Row map = item ? CsvParser::findCsvData("home_map", item.integer("use_value1")) : Row();
        ui.createLabelOnFlag("flag_name", map ? map.text("name") : std::string());
        // The first row is treated as the current land, so this relies on `getLandItems` putting
        // it first. The tap handler follows the same rule.
        ui.show("current", index == 1);
        ui.show("bt_select", index != 1);
    }
};

class LIST_manager_device final : public ListOf<InfoHome::BuildingDevice> {
public:
    explicit LIST_manager_device(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_manager_device", .extent = kDeviceHeight + kManagerGap}) {}

private:
    void onCellInit(UILayout& ui, const Item& device, int) override {
        const int item_id = static_cast<int>(*device.item->base_id);
        ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01")->setDrop({DropType::ITEM, ItemCount{item_id, 1}});
        ui.createLabelOnFlag("flag_name", InfoItem::getNameDisplay(item_id).name);
        if (const InfoBuilding::Level level = InfoBuilding::getBuildingLevel(device.building)) {
            ui.replaceLabelGroupOnFlag(
                "flag_level", {{std::to_string(level.effective), {.size = kLevelSize, .color = Style::font3}}});
        } else {
            // The layout may have shown another device before, so an old level is cleared when
            // this one has none.
            ui.removeLabelGroupOnFlag("flag_level");
            ui.removeLabelOnFlag("flag_level");
        }
        // A row shows either the note or the edit button, never both.
        ui.show("not_built", !device.placed);
        ui.show("bt_edit", device.placed);
    }
};

class LIST_home_visitor final : public ListOf<proto::homeVisitor> {
public:
    explicit LIST_home_visitor(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_home_visitor", .extent = kVisitorHeight + kManagerGap}) {}

private:
    void onCellInit(UILayout& ui, const Item& visitor, int) override {
        ui.widgetOnFlag<HeadSlot>("flag_head")->setHead({*visitor.head, *visitor.head_frame});
        LabelStyle style{.noLocal = true};
        // The style's default language stays in place when the visitor's record names none.
        if (!visitor.nicklang->empty()) style.lang = *visitor.nicklang;
        ui.createLabelOnFlag("flag_name", *visitor.nickname, style);
        // The record holds a moment and the label shows an age: a visit at 400 seen at 1000 counts
        // as 600.
        ui.createLabelOnFlag("flag_time", Time::showPassed(Time::now() - static_cast<double>(*visitor.time)));
    }
};

// ---- The manager

void FRAME_home_manager::open() {
    PopManager::open(make<FRAME_home_manager>());
}

void FRAME_home_manager::initUI() {
    blockTouches("bg");
    closeButton();
    lands_ = createListOnFlag<LIST_manager_land>("flag_land");
    lands_->useHolder("holder_land");
    lands_->addTap([this](const auto& tap) {
        const int item_id = static_cast<int>(*tap.data->base_id);
        if (tappedOn(tap, *lands_, "icon_bg")) {
            FRAME_item_detail::open({item_id, 1});
            return;
        }
        // The current land cannot be chosen again, even if the tap falls where its hidden button
        // lies.
        if (tap.index == 1 || !tappedOn(tap, *lands_, "bt_select")) return;
        // Entering waits for the callback of `setMap`, so the home is not entered before the
        // choice has gone through. The callback carries only the id and does not need this screen.
        InfoHome::setMap(item_id, [item_id] { InfoHome::enter(item_id); });
    });

    devices_ = createListOnFlag<LIST_manager_device>("flag_device");
    devices_->useHolder("holder_device");
    devices_->addTap([this](const auto& tap) {
        const int item_id = static_cast<int>(*tap.data.item->base_id);
        // For a device that is not placed the edit test is skipped, and the tap can only open the
        // item's details.
        if (tap.data.placed && tappedOn(tap, *devices_, "bt_edit")) return editDevice(item_id);
        if (tappedOn(tap, *devices_, "flag_slot")) FRAME_item_detail::open({item_id, 1});
    });

    // The state is read at the time of the tap and its opposite is sent. The mark is redrawn from
    // the callback, not at once, so it follows the model.
    button("button_public",
           [this] { InfoHome::setPublic(InfoHome::isPublic() ? 0 : 1, safeFunc([this] { showPublic(); })); });
}

void FRAME_home_manager::refresh() {
    lands_->setItems(InfoHome::getLandItems());
    devices_->setItems(InfoHome::getBuildingDeviceItems());
    showPublic();
}

void FRAME_home_manager::showPublic() {
    show("selected_public", InfoHome::isPublic());
}

/// Closes the manager, brings the view to the piece and opens it in the editor.
void FRAME_home_manager::editDevice(int item_id) {
    const proto::homeDevice* record = InfoHome::findDeviceData(item_id);
    const Ref<FRAME_main_home> overlay = FRAME_main_home::instance.lock();
    const Ref<Map> map = Map::current.lock();
    // Checked before anything closes: if one of the three is missing, the manager stays open and
    // nothing moves.
    if (!record || !overlay || !map) return;
    // Worked out now and passed on by value, so the later steps do not need the record pointer,
    // which may be stale by then.
    const MapPoint at = map->tileToMap(static_cast<double>(*record->x), static_cast<double>(*record->y));
    // Weak, so a waiting callback does not keep the overlay alive after the player has left the
    // home.
    const Weak<FRAME_main_home> weak = overlay;
    const auto openEditor = [weak, item_id] {
        const auto home = weak.lock();
        // Looked up by id only when the scroll has ended, since the unit may have been removed or
        // replaced in the meantime.
        const Ref<Npc> unit = InfoHome::findDeviceNPC(item_id);
        if (!home || !unit) return;
        home->setDeviceOpen(true);
        home->hideEditorMask();
        // Runs after the editor's own `restore`, which records the change, so the undo state is
        // refreshed with that entry included.
        FRAME_home_device::open(unit, [weak] {
            if (const auto again = weak.lock()) again->refreshUndo();
        });
    };
    // The scroll starts once the pop-ups are gone; the editor opens when it ends.
    PopManager::closeTo(refOf(this), [map = Weak<Map>(map), at, weak, openEditor] {
        const auto shown = map.lock();
        const auto home = weak.lock();
        // Either may have gone while the pop-ups were closing; the chain then ends here without a
        // scroll or an editor.
        if (!shown || !home) return;
        shown->tweenScrollTo(at.x, at.y, {.frames = kScrollFrames, .onComplete = openEditor});
    });
}

// ---- The visitors

void FRAME_home_visitor::open(const std::vector<proto::homeVisitor>& visitors) {
    PopManager::open(make<FRAME_home_visitor>(visitors));
}

FRAME_home_visitor::FRAME_home_visitor(std::vector<proto::homeVisitor> visitors)
    : UI_base("frame_home_visitor", BIG_TYPE::POP), visitors_(std::move(visitors)) {}

void FRAME_home_visitor::initUI() {
    blockTouches("bg");
    closeButton();
    list_ = createListOnFlag<LIST_home_visitor>("flag_list");
    list_->setTapGroup();
    list_->useHolder();
    // The user's card gets the tapped point in screen coordinates, as it opens outside this list.
    list_->addTap([this](const auto& tap) { POP_user_info::open(list_->toScreen(tap.point), *tap.data.visitor_id); });
    // Filled once during setup, because the visitors are a copy held by the screen and do not
    // follow the model.
    list_->setItems(visitors_);
}
