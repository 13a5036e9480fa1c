/*
 * Puts the home's furniture on the map as device units and runs the editor that adds to it. The
 * records of InfoHome are the source: placeDevices clears the device units and builds them again
 * from the records, at the start, on InfoHome::kDeserialize and after a cancelled edit. A drag
 * from the list passes through onPickBegan, onPickMoved and onPickEnded, which share drag_; it
 * stays empty when a pick is refused. setDeviceOpen switches the party, the HUD, the view and the
 * online camp between walking and editing.
 */
#include "view/home/frame_main_home.h"

#include "engine/action.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/home/info_home.h"
#include "model/online/online_camp.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/notify.h"
#include "runtime/shader.h"
#include "runtime/sound.h"
#include "ui/list_of.h"
#include "ui/pop_msg.h"
#include "ui/pop_notice.h"
#include "ui/style.h"
#include "view/common/drop_slot.h"
#include "view/home/frame_home_device.h"
#include "view/hud/bottom_bar.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/frame_main_bard.h"
#include "view/hud/map_drag.h"
#include "view/item/frame_item_detail.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/map/map_utils.h"
#include "world/map/tile.h"
#include "world/unit/hero.h"
#include "world/unit/npc.h"
#include "world/unit/online_players.h"
#include "world/unit/player.h"

#include <numbers>

using engine::Vec2;

namespace {

constexpr double kCellWidth = 100;
constexpr double kTabHeight = 65;
/// The drop point of a finger is this far above it, so that the finger does not hide the piece.
constexpr double kDropLift = 48;
// Opacity runs to 255, so a picked slot stays faintly visible, at about two fifths, while its
// piece is dragged.
constexpr double kPickedScale = 0.8, kPickedOpacity = 100;
constexpr double kPickSeconds = 0.2, kUnpickSeconds = 0.1;
/// 0.3 seconds of the map clock.
constexpr double kFadeFrames = 18;
// The same frame count times the zoom, the return to the player and the field of view, so that
// they end together.
constexpr double kMainEditZoom = 0.8, kZoomFrames = 30;
constexpr double kFallHeight = 50, kFallFrames = 10, kSquashSeconds = 0.05;
constexpr const char* kAllowedMark = "skill_range";
constexpr engine::Color kRefused{255, 90, 90};

// Records keep angles in degrees and units take radians: 90 becomes about 1.571.
double radiansOf(std::int64_t degrees) {
    return static_cast<double>(degrees) * std::numbers::pi / 180;
}

// The item's row names its device in "use_value1"; an item without a row gives 0.
int deviceIdOf(int item_id) {
    const Row item = CsvParser::findCsvData("item", item_id);
    return item ? static_cast<int>(item.integer("use_value1")) : 0;
}

/// The side of the square a piece covers.
int sizeOf(int item_id) {
    // The side does not fall below 1: a piece without a device row, or with a size of 0, covers
    // one tile.
    const Row device = CsvParser::findCsvData("device", deviceIdOf(item_id));
    return device ? std::max(1, static_cast<int>(device.integer("size"))) : 1;
}

// The unit is not on a map yet; the caller displays it. It carries both ids, as the records and
// the list go by the item and the unit's setup by the device.
Ref<Npc> makeDevice(int item_id) {
    const auto unit = make<Npc>();
    unit->setDeviceID(deviceIdOf(item_id));
    unit->deviceItem = item_id;
    unit->setAngleMirror(true);
    return unit;
}

// Returns a list of its own with strong references, so that a caller can remove units from the map
// while it walks through them.
std::vector<Ref<Npc>> devicesOnMap() {
    std::vector<Ref<Npc>> found;
    for (const Ref<Npc>& npc : Npc::all()) {
        if (npc->npcType == Npc::TYPE::DEVICE) found.push_back(npc);
    }
    return found;
}

// The piece is lifted and drawn before the tween starts, so that it is not seen on the ground
// first. Both callbacks hold it weakly, since placeDevices may remove it before it lands.
void fall(const Ref<Npc>& unit) {
    Sound::playSound("plugin");
    unit->z = kFallHeight;
    unit->draw();
    const Weak<Npc> weak = unit;
    const auto squash = [weak] {
        const auto landed = weak.lock();
        if (!landed) return;
        using engine::Ease;
        namespace action = engine::action;
        // The moves cancel out, -4 + 12 - 8 = 0, and the last scale is 1, so the piece ends where
        // it landed and at its own size.
        landed->runAction(action::sequence({
            action::together({action::moveBy(kSquashSeconds, {0, -4}, Ease::OutSine),
                              action::scaleTo(kSquashSeconds, Vec2{1.1, 0.9}, Ease::OutSine)}),
            action::together({action::moveBy(kSquashSeconds, {0, 12}, Ease::InOutSine),
                              action::scaleTo(kSquashSeconds, Vec2{0.9, 1.1}, Ease::InOutSine)}),
            action::together({action::moveBy(kSquashSeconds, {0, -8}, Ease::InSine),
                              action::scaleTo(kSquashSeconds, 1.0, Ease::InSine)}),
        }));
    };
    MapFrameManager::tween(kFallFrames, kFallHeight, 0, "inCubic", squash, [weak](const TweenValues& values) {
        if (const auto falling = weak.lock()) {
            falling->z = values[0];
            falling->draw();
        }
    });
}

void fadeParty(double opacity) {
    const auto player = Player::current.lock();
    if (!player) return;
    for (const Ref<Hero>& unit : player->getTrainUnits()) {
        unit->getEffectGen()->fadeTo(kFadeFrames, opacity, engine::Ease::OutSine);
    }
}

}

class LIST_device final : public ListOf<InfoHome::ItemLeft> {
public:
    explicit LIST_device(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_device", .extent = kCellWidth, .direction = DIRECTION_HORIZONTAL}) {}

private:
    void onCellInit(UILayout& ui, const Item& item, int) override {
        const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01");
        slot->setDrop({DropType::ITEM, ItemCount{item.base_id, item.num}});
        slot->setAlwaysShowNumber(true);
        // The cell may be filled again during or after a pick, with its slot shrunk and faint, so
        // the animation is stopped before size and opacity are put back.
        slot->stopAllActions();
        slot->setScale(1);
        slot->setOpacity(255);
    }

    // The list gets no node of its own to drag: the ghost that onPickBegan puts on the map shows
    // the piece instead.
    Ref<engine::Node> getPickNode(UILayout&) override { return {}; }

    void onCellPicked(UILayout& ui, const Item&, bool picked) override {
        using engine::Ease;
        namespace action = engine::action;
        const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01");
        // A quick release can come before the pick animation ends; it is stopped so that the two
        // do not pull the slot both ways.
        slot->stopAllActions();
        const double seconds = picked ? kPickSeconds : kUnpickSeconds;
        slot->runAction(action::together({action::scaleTo(seconds, picked ? kPickedScale : 1.0, Ease::OutSine),
                                          action::fadeTo(seconds, picked ? kPickedOpacity : 255, Ease::OutSine)}));
    }
};

class LIST_device_subtype final : public ListOf<FRAME_main_home::Subtype> {
public:
    explicit LIST_device_subtype(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_device_subtype", .extent = kTabHeight, .isBounc = false}) {}

private:
    void onCellInit(UILayout& ui, const Item& tab, int) override {
        // Both states get the label once, so that a change of selection only has to show one and
        // hide the other.
        for (const char* tag : {"selected", "unselected"}) ui.component(tag)->addLabel(getSrcText(tab.name));
    }

    void onCellSelected(UILayout& ui, const Item&, bool selected, bool) override {
        ui.show("selected", selected);
        ui.show("unselected", !selected);
    }
};

// ---- The overlay

FRAME_main_home::FRAME_main_home() : UI_base("frame_main_home") {}

// Empty before initUI has made the top strip, and while its plate is missing or hidden.
std::vector<engine::Rect> FRAME_main_home::shownBoxes() const {
    const auto plate = top_ ? top_->getComponentByTag("plate") : nullptr;
    if (!plate || !plate->isShown()) return {};
    return {plate->getScreenBox()};
}

void FRAME_main_home::initUI() {
    instance = weakOf(this);
    top_ = createUIOnFlag("flag_top", "frame_main_home_top");
    expose("top", top_);
    top_->button("bt_exit", [] { InfoDungeon::enterCamp(); });
    // A visited home is named with its host, as the host's stations are; both names are shown as they are.
    if (InfoHome::isSelf()) {
        top_->createLabelOnFlag("flag_title", InfoHome::getTitle(), {.noLocal = true});
    } else {
        top_->replaceLabelGroupOnFlag(
            "flag_title", {{InfoHome::getHosterName(), {.noLocal = true}}, {InfoHome::getTitle(), {.noLocal = true}}},
            {.yspace = 0});
    }

    device_ = createUIOnFlag("flag_device", "frame_main_home_device");
    expose("device", device_);
    // Hidden to match deviceOpen_, which starts false; setDeviceOpen changes both together.
    device_->setVisible(false);
    device_->blockTouches("bg");
    device_->blockTouches("mask");
    device_->hide("mask");
    device_->button("bt_cancel", [this] { cancelEdit(); });
    device_->button("bt_save", [this] { saveEdit(); });
    device_->button("bt_undo", [] { InfoHome::undo(); });
    device_->button("bt_redo", [] { InfoHome::redo(); });
    device_->tapArea("max_bg", [] {
        POP_msg::open(StringUtil::replace(getSrcText("当前地图最多放置{1}个物品"), InfoHome::countDevice().max));
    });

    InfoHome::mapInit();
    tabs_ = device_->createListOnFlag<LIST_device_subtype>("flag_subtype");
    tabs_->setSelectEnabled(true);
    tabs_->setItems({std::begin(SUBTYPE), std::end(SUBTYPE)});
    // Tabs count from 1, and tab_ starts at 1 too, so the marked tab and the list filled below
    // agree.
    tabs_->setSelectedIndex(1);
    tabs_->addTap([this](const auto& tap) { selectTab(tap.data.tab); });

    list_ = device_->createListOnFlag<LIST_device>("flag_list");
    list_->setTapGroup();
    list_->useHolder();
    list_->setPickable(true, {.oneDirection = true});
    list_->addTap([](const auto& tap) { FRAME_item_detail::open({tap.data.base_id, 1}); });
    list_->addPick([this](const auto& pick) {
        if (pick.state == engine::TouchPhase::Began) return onPickBegan(pick.data.base_id, pick.point);
        if (pick.state == engine::TouchPhase::Moved) return onPickMoved(pick.point);
        // Every phase but Began and Moved ends the drag, so a touch that is broken off does not
        // leave the ghost and the marks on the map.
        onPickEnded(pick.point);
    });
    // placeDevices refills the list as well, but returns early without a map; this call fills it
    // in either case.
    refillDevices(false);
    placeDevices();
}

void FRAME_main_home::subscribe() {
    notify::safeRegister(this, InfoHome::kDeserialize, [this] { placeDevices(); });
    notify::safeRegister(this, MapDrag::kMapTap, [this](Vec2 point) { onMapTap(point); });
}

void FRAME_main_home::onExit() {
    UI_base::onExit();
    // A newer overlay may already have put itself here, and its entry must stay.
    if (instance.lock().get() == this) instance = {};
}

void FRAME_main_home::placeDevices() {
    const Ref<Map> map = Map::current.lock();
    if (!map) return;
    // The old units go first, or a second call would leave every piece on the map twice.
    for (const Ref<Npc>& unit : devicesOnMap()) unit->removeFromParent();
    for (const proto::homeDevice& record : InfoHome::getDeviceData()) {
        const Ref<Tile> tile = map->getTile(static_cast<int>(*record.x), static_cast<int>(*record.y));
        // A record whose tile this map lacks is not shown, but it stays among the records.
        if (!tile) continue;
        const int item_id = static_cast<int>(*record.base_id);
        const auto unit = makeDevice(item_id);
        // A piece stands on the tile of its corner; one of several tiles is drawn over its whole square.
        const MapPoint at = map->tileToMap(tile);
        unit->display(map, at.x, at.y);
        if (record.angle.has()) unit->setAngle(radiansOf(*record.angle));
    }
    // A piece that now stands beside the party offers its ring at once, as one walked up to does.
    if (const Ref<Player> player = Player::current.lock(); player && !deviceOpen_) player->checkNearNpc();
    refreshUndo();
    refillDevices();
}

// keepOffset holds the scroll place when only the items of the same tab changed; a new tab starts
// from the beginning.
void FRAME_main_home::refillDevices(bool keepOffset) {
    // tab_ counts from 1 and the array from 0: tab 2 reads SUBTYPE[1], whose subtype is 3.
    const int subtype = SUBTYPE[tab_ - 1].subtype;
    list_->setItems(InfoHome::getDeviceItems(subtype), keepOffset);
    refreshCount();
}

void FRAME_main_home::refreshCount() {
    const auto [count, max] = InfoHome::countDevice();
    const engine::Color plain = Style::font3;
    // Red marks the state in which onPickBegan refuses a piece: 19 of 20 is plain, 20 of 20 is
    // red.
    device_->replaceLabelGroupOnFlag("flag_max", {{std::to_string(count), {.color = count >= max ? Style::red : plain}},
                                                  {std::to_string(max), {.color = plain}}});
}

void FRAME_main_home::selectTab(int tab) {
    // A tap on the tab already shown keeps the list's scroll place.
    if (tab == tab_) return;
    tab_ = tab;
    refillDevices(false);
}

void FRAME_main_home::hideEditorMask() {
    device_->hide("mask");
}

void FRAME_main_home::refreshUndo() {
    // index counts from 1. With three snapshots, index 3 allows only undo, index 2 both, and index
    // 1 only redo.
    const auto [snapshots, index] = InfoHome::getHistory();
    const auto undo = device_->component("bt_undo");
    const auto redo = device_->component("bt_redo");
    index > 1 ? Shader::recover(undo) : Shader::gray(undo);
    index < static_cast<int>(snapshots.size()) ? Shader::recover(redo) : Shader::gray(redo);
}

// ---- Opening and closing the editor

void FRAME_main_home::setDeviceOpen(bool open) {
    if (open == deviceOpen_) return;
    deviceOpen_ = open;
    // The HUD, the map and the player may each be absent, so each step below checks for the one it
    // needs.
    const Ref<FRAME_dungeon> hud = FRAME_dungeon::instance.lock();
    const Ref<Map> map = Map::current.lock();
    const Ref<Player> player = Player::current.lock();
    device_->setVisible(open);
    if (hud) hud->bottomUI->setVisible(!open);
    if (const auto strip = FRAME_main_bard::main_bard.lock()) strip->setVisible(!open);
    if (open) {
        // Each opening starts a new history: undo cannot reach behind it, and cancelEdit and
        // saveEdit judge by the changes made since.
        InfoHome::resetHistory();
        refreshUndo();
    }
    if (hud) {
        // The running control stops before the other one takes over.
        hud->stopControl();
        open ? hud->initMapConrol() : hud->initController();
    }
    open ? OnlineCamp::tryExit() : OnlineCamp::tryEnter();
    fadeParty(open ? 0 : 255);
    if (player) {
        player->setNpcNavDisabled(open);
        // The pieces placed meanwhile count as near from now on.
        if (!open) player->checkNearNpc();
    }
    if (map) {
        device_->show("mask");
        // Both the end of the zoom and the timeout below call this; a second hide changes nothing.
        const auto hideMask = safeFunc([this] { device_->hide("mask"); });
        map->tweenViewZoom(open ? kMainEditZoom : 1, kZoomFrames, hideMask);
        // Another zoom that takes this one over before its end, as a focus on a piece, stops it with its end: the
        // mask goes a frame after the end all the same, or it would keep every tap from the editor's buttons.
        MapFrameManager::setTimeout(hideMask, kZoomFrames + 1);
        // Editing may have moved the view away from the player, so closing brings it back along
        // with the zoom.
        if (!open && player) {
            map->tweenToUnit(player, kZoomFrames);
            map->tweenFov(player->x, player->y, kZoomFrames);
        }
    }
    // The items held may have changed while the editor was closed.
    if (open) refillDevices();
}

void FRAME_main_home::cancelEdit() {
    // With at most one snapshot there is nothing to give up, so the editor closes without asking.
    if (InfoHome::getHistory().snapshots.size() <= 1) return setDeviceOpen(false);
    POP_notice::open(getSrcText("放弃编辑吗？"), {.confirmFunc = safeFunc([this] {
                                                      // The records must be put back before placeDevices
                                                      // reads them. Closing comes last: while deviceOpen_
                                                      // is still true, placeDevices leaves out the check
                                                      // for near pieces, and setDeviceOpen then makes it
                                                      // once.
                                                      InfoHome::cancelReset();
                                                      placeDevices();
                                                      setDeviceOpen(false);
                                                  })});
}

void FRAME_main_home::saveEdit() {
    if (InfoHome::getHistory().snapshots.size() <= 1) return setDeviceOpen(false);
    // The editor is closed by the callback and not here, so it stays open until saveDevice calls
    // back.
    InfoHome::saveDevice(safeFunc([this] { setDeviceOpen(false); }));
}

// ---- Dragging a piece onto the map

MapPoint FRAME_main_home::dropPoint(Vec2 finger) const {
    const Ref<Map> map = Map::current.lock();
    // A finger at (300, 200) is read as (300, 248), then moved to the centre of the tile there.
    return map->toTileCenter(map->screenToMap({finger.x, finger.y + kDropLift}));
}

bool FRAME_main_home::overPanel(Vec2 finger) const {
    // Tests the finger itself and not the raised drop point: near the panel's upper edge that
    // point may already lie over the map, yet the finger still counts as on the panel.
    return device_->hitTestByComponent("bg", finger, true);
}

void FRAME_main_home::onPickBegan(int item_id, Vec2 finger) {
    // Emptied first, so that after a refused pick the later moves and the release find no drag and
    // do nothing.
    drag_.reset();
    const auto [count, max] = InfoHome::countDevice();
    const Ref<Map> map = Map::current.lock();
    const Ref<Player> player = Player::current.lock();
    if (count >= max || !map || !player || !player->tile) return;
    Drag& drag = drag_.emplace(Drag{.item_id = item_id, .ghost = makeDevice(item_id)});
    const MapPoint at = dropPoint(finger);
    drag.ghost->display(map, at.x, at.y);
    // Unseen until onPickMoved, called at the end, has decided where the ghost stands and whether
    // it shows.
    drag.ghost->setOpacity(0);
    // The allowed tiles spread from the player's tile and depend on the side of this piece, so
    // they are worked out for each pick.
    drag.tiles = MapUtils::spreadAreaForDevice(*map, player->tile, sizeOf(item_id)).area;
    for (const Ref<Tile>& tile : drag.tiles) {
        // Lets each move find the tile under the drop point by its tag without walking the area.
        // The marks opened here are closed in onPickEnded from the same list of tiles.
        drag.byTag[tile->tag] = tile;
        tile->openAsset(kAllowedMark);
    }
    onPickMoved(finger);
}

void FRAME_main_home::onPickMoved(Vec2 finger) {
    if (!drag_) return;
    // The target keeps its last value here, which is why onPickEnded asks overPanel again before
    // it places anything.
    if (overPanel(finger)) return drag_->ghost->setOpacity(0);
    const Ref<Map> map = Map::current.lock();
    const MapPoint at = dropPoint(finger);
    const Ref<Tile> tile = map->mapToTile(at);
    const auto found = tile ? drag_->byTag.find(tile->tag) : drag_->byTag.end();
    drag_->target = found == drag_->byTag.end() ? nullptr : found->second;
    // Over an allowed tile the ghost stands by tileToMap, as placeDevices sets a placed piece;
    // elsewhere it follows the drop point, tinted as refused.
    const MapPoint stand = drag_->target ? map->tileToMap(drag_->target) : at;
    drag_->ghost->draw(stand.x, stand.y, true);
    drag_->ghost->retile();
    drag_->ghost->setOpacity(255);
    drag_->ghost->setColor(drag_->target ? engine::kWhite : kRefused);
}

void FRAME_main_home::onPickEnded(Vec2 finger) {
    if (!drag_) return;
    // Taken out of drag_ at once, so that the drag is over whichever way this method returns.
    Drag drag = *std::exchange(drag_, std::nullopt);
    for (const Ref<Tile>& tile : drag.tiles) tile->closeAsset(kAllowedMark);
    const bool full = InfoHome::countDevice().count >= InfoHome::countDevice().max;
    if (full || overPanel(finger) || !drag.target) return drag.ghost->removeFromParent();
    // The record comes first, since the undo buttons, the count and the list below are read from
    // InfoHome.
    InfoHome::addDevice(drag.item_id, drag.target->x, drag.target->y);
    refreshUndo();
    list_->stopPickAnimation();
    refillDevices();
    // The ghost stays on the map as the placed piece, until placeDevices builds the pieces anew.
    fall(drag.ghost);
}

void FRAME_main_home::onMapTap(Vec2 point) {
    if (!deviceOpen_) return;
    const Ref<Map> map = Map::current.lock();
    if (!map) return;
    const Ref<Tile> tile = map->mapToTile(map->screenToMap(point));
    if (!tile) return;
    // The first device on the tile opens; other units standing there are passed over. Its frame
    // gets refreshUndo to call, as an edit made there can change the history.
    for (const Ref<Unit>& unit : tile->getUnitArr()) {
        const auto device = unit.as<Npc>();
        if (!device || device->npcType != Npc::TYPE::DEVICE) continue;
        return FRAME_home_device::open(device, safeFunc([this] { refreshUndo(); }));
    }
}
