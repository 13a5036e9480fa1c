/*
 * Shows one placed piece of furniture over the map, with buttons to turn or remove it. Opening
 * shifts and zooms the map towards the piece, and closing puts the view back, so `focus` and
 * `restore` belong together. Turns and removal go to `InfoHome` at once and only mark the screen
 * as changed; the history entry is written when the pop-up closes.
 */
#include "view/home/frame_home_device.h"

#include "engine/director.h"
#include "model/home/info_home.h"
#include "model/item/info_item.h"
#include "runtime/csv_parser.h"
#include "runtime/string_util.h"
#include "ui/pop_manager.h"
#include "view/common/drop_slot.h"
#include "world/map/map.h"
#include "world/map/map_focus.h"
#include "world/map/tile.h"
#include "world/unit/npc.h"

#include <numbers>

namespace {

constexpr double kMaskOpacity = 100;
constexpr const char* kOffsetTag = "ui_open";
constexpr double kFocusZoom = 1.4, kFocusFrames = 10;
constexpr double kEditZoom = 0.8, kReleaseFrames = 15;
constexpr int kQuarterTurn = 90;
constexpr double kDescSize = 18, kLineGap = 13;

}

void FRAME_home_device::open(const Ref<Npc>& unit, Callback<void()> onClose) {
    const auto screen = make<FRAME_home_device>(unit);
    PopManager::open(screen, {.onClose =
                                  [screen, onClose] {
                                      // `restore` comes first, so a caller that reads the history
                                      // in `onClose` finds this visit's entry there. The captured
                                      // screen also keeps the object alive until then.
                                      screen->restore();
                                      onClose();
                                  },
                              .animType = PopManager::ANIM_TYPE::FADE,
                              .maskOpacity = kMaskOpacity});
    screen->focus();
}

// `item_id_` is read through the member, as the parameter has already been moved from. This relies
// on `unit_` being declared before `item_id_`.
FRAME_home_device::FRAME_home_device(Ref<Npc> unit)
    : UI_base("frame_home_device", BIG_TYPE::POP), unit_(std::move(unit)), item_id_(unit_->deviceItem) {}

void FRAME_home_device::initUI() {
    blockTouches("bg");
    button("bt_left", [this] { turn(-kQuarterTurn); });
    button("bt_right", [this] { turn(kQuarterTurn); });
    button("bt_remove", [this] { remove(); });
}

void FRAME_home_device::refresh() {
    widgetOnFlag<DropSlot>("flag_icon")->setDrop({DropType::ITEM, ItemCount{item_id_, 1}});
    const InfoItem::NameDisplay name = InfoItem::getNameDisplay(item_id_);
    createLabelOnFlag("flag_name", name.name, {.color = name.color});
    const Row item = CsvParser::findCsvData("item", item_id_);
    // The table writes a line break as a backslash followed by an n, which becomes a real one
    // here. An item without a row gets an empty description.
    const std::string desc = item ? StringUtil::replaceAll(item.text("desc"), "\\n", "\n") : std::string();
    createLabelOnFlag("flag_desc", desc, {.size = kDescSize, .wrap = true, .lineHeight = kDescSize + kLineGap});
}

void FRAME_home_device::turn(int angle) {
    const Ref<Tile> tile = unit_->tile;
    if (!tile) return;
    const std::optional<int> turned = InfoHome::turnDevice(item_id_, tile->x, tile->y, angle);
    // No angle comes back when the turn was not made; the piece then keeps its look and nothing is
    // marked as changed.
    if (!turned) return;
    // The model answers in degrees and the unit takes radians: 90 becomes about 1.571.
    unit_->setAngle(*turned * std::numbers::pi / 180);
    changed_ = true;
}

void FRAME_home_device::remove() {
    const Ref<Tile> tile = unit_->tile;
    // Set before closing, because `restore` reads it on the way out.
    changed_ = true;
    if (tile) InfoHome::removeDevice(item_id_, tile->x, tile->y);
    PopManager::closeTo(refOf(this));
}

void FRAME_home_device::focus() {
    const Ref<Map> map = Map::current.lock();
    if (!map) return;
    // The map's centre moves halfway to the panel's left edge, into the room beside the panel.
    const double panelLeft = component("bg")->x;
    // In a view 1000 wide with the panel starting at 600, the offset is 300 - 500 = -200.
    map->setPositionOffset(kOffsetTag, panelLeft / 2 - engine::Director::viewSize().width / 2, 0);
    MapUtils::focusIn(unit_, {.time = kFocusFrames, .zoom = kFocusZoom, .moveFov = true, .keepHud = true});
}

void FRAME_home_device::restore() {
    if (const Ref<Map> map = Map::current.lock()) {
        // The same tag as in `focus`, so the zero replaces that shift.
        map->setPositionOffset(kOffsetTag, 0, 0);
        MapUtils::focusOut(unit_, {.time = kReleaseFrames, .zoom = kEditZoom, .noRefocus = true});
    }
    // Several turns in one visit make a single history entry. This stands outside the map check,
    // so the entry is written even when the map is gone.
    if (changed_) InfoHome::addHistory();
}
