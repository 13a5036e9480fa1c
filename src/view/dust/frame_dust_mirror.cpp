/*
 * Shows a ring of skill cells around a character on the map, and a second panel that raises one of
 * those skills by a level. Opening the ring shifts and zooms the map towards the character, then
 * has the party step out from under the panel and the cells; closing it takes the shift and zoom
 * back. Both panels read their data from InfoDust and fill again when its topic fires, so neither
 * has to tell the other of a change. The ring throws its cells away and builds new ones each time,
 * while the level-up panel keeps its widgets and swaps their content.
 */
#include "view/dust/frame_dust_mirror.h"

#include "engine/action.h"
#include "model/dust/info_dust.h"
#include "model/item/info_item.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/text_area.h"
#include "ui/ui_manager.h"
#include "view/common/item_lists.h"
#include "world/clip/clip_on_map.h"
#include "world/map/map.h"
#include "world/map/map_focus.h"
#include "world/unit/player.h"

#include <fmt/format.h>

#include <cmath>
#include <numbers>

using Localization::getSrcText;

namespace {

// The shift is set under this key on opening and zeroed under the same key on closing, so both
// calls must use it.
constexpr const char* kMapOffset = "ui_open";
constexpr double kMirrorFocusInFrames = 10;
constexpr double kMirrorFocusOutFrames = 15;
constexpr double kMirrorFocusZoom = 1.4;
constexpr double kCellFadeSeconds = 0.3;

/// Two characters, backslash and n, stand for a line break.
std::string withLineBreaks(std::string text) {
    return StringUtil::replaceAll(text, "\\n", "\n");
}

}

// ---- The ring

void FRAME_dust_mirror::open(const Ref<ClipOnMap>& character, int dustID) {
    const auto ring = make<FRAME_dust_mirror>(character, dustID);
    ring->onOpen();
    // The close handler holds the ring, which keeps it alive until onClose has put the map back. A
    // mask of opacity 0 leaves the map and the character in view.
    PopManager::open(
        ring, {.onClose = [ring] { ring->onClose(); }, .animType = PopManager::ANIM_TYPE::FADE, .maskOpacity = 0});
    // Comes last because it needs the map shift set by onOpen and measures the cells made by
    // build.
    ring->keepPartyInSight();
}

engine::Vec2 FRAME_dust_mirror::placeOf(engine::Vec2 centre, double radius, int index, int count) {
    // With four cells, index 1 stands at 90 degrees, straight up, index 2 at 180, to the left, and
    // index 3 at 270, below. The count must not be 0, which arrange ensures by looping over
    // existing cells.
    const double angle = (90.0 + (index - 1) * 360.0 / count) * std::numbers::pi / 180.0;
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

void FRAME_dust_mirror::initUI() {
    blockTouches("bg");
    blockTouches("mask");
    build();
}

void FRAME_dust_mirror::subscribe() {
    ManagerInfo::onDataChange(this, InfoDust::kTopic, [this] { delayCall("refresh", [this] { build(); }); });
}

void FRAME_dust_mirror::onOpen() {
    const Ref<Map> map = Map::current.lock();
    if (!map) return;
    const Ref<UIComponent> bg = component("bg");
    // A panel that reaches from the left edge to x 400 leaves a free area whose middle lies 200
    // right of the view's middle, hence half of the panel's right edge.
    map->setPositionOffset(kMapOffset, (bg->x + bg->width) / 2, 0);
    MapUtils::focusIn(character_, {.time = kMirrorFocusInFrames, .zoom = kMirrorFocusZoom});
}

/// The view zooms about its middle, where the map's shift has put it, so the party can tell where it will stand under
/// the panel and the cells and step out from under them as they fade in.
void FRAME_dust_mirror::keepPartyInSight() {
    const Ref<Map> map = Map::current.lock();
    const Ref<Player> party = Player::current.lock();
    if (!map || !party || !character_ || map->viewZoom <= 0) return;
    std::vector<engine::Rect> covers{component("bg")->getScreenBox()};
    for (const Ref<UILayout>& cell : cells_) covers.push_back(cell->getScreenBox());
    // The ratio is how much the view still has to grow: 1.4 from a zoom of 1, 2 from a zoom of
    // 0.7. The zoom check above guards this division.
    party->walkClearOf(covers, map->mapToScreen(map->x, map->y), kMirrorFocusZoom / map->viewZoom,
                       character_->position());
}

void FRAME_dust_mirror::onClose() {
    const Ref<Map> map = Map::current.lock();
    if (!map) return;
    map->setPositionOffset(kMapOffset, 0, 0);
    MapUtils::focusOut(character_, {.time = kMirrorFocusOutFrames});
}

void FRAME_dust_mirror::build() {
    for (const Ref<UILayout>& cell : cells_) cell->removeFromParent();
    cells_.clear();
    for (const InfoDust::Mirror& mirror : InfoDust::getMirrorList(dustID_)) {
        const Ref<UILayout> cell = UIManager::getUI("cell_dust_mirror");
        cell->createIconOnFlag("flag_icon", IconManager::getItemPic(mirror.csv.text("pic")),
                               {.fit = SCALE_TYPE::SMALL});
        cell->createLabelOnFlag("flag_name", {mirror.csv.text("name")}, {.noLocal = true});
        cell->replaceLabelOnFlag("flag_level", {mirror.level});
        // The tap handler takes plain copies, since the loop's reference is gone by the time of a
        // tap.
        const int group = mirror.group;
        const int dustID = dustID_;
        cell->tapArea("bg", [dustID, group] { FRAME_dust_mirror_lvup::open(dustID, group); });
        cell->setCascade(true);
        // Each rebuild starts from opacity 0, so the cells fade in again after a data change too,
        // not just on opening.
        cell->setOpacity(0);
        cell->runAction(engine::action::fadeTo(kCellFadeSeconds, 255, engine::Ease::OutSine));
        addChild(cell, kLabelDepth);
        cells_.push_back(cell);
    }
    expose("cell", cells_);
    arrange();
}

void FRAME_dust_mirror::arrange() {
    const engine::Rect circle = flag("flag_circle").rect();
    const int count = static_cast<int>(cells_.size());
    for (int index = 1; index <= count; ++index) {
        const Ref<UILayout>& cell = cells_[index - 1];
        const engine::Size size = cell->getContentSize();
        const engine::Vec2 place = placeOf(circle.center(), circle.width / 2, index, count);
        // The place is the cell's middle while its position is a corner: a cell of 80 by 60 meant
        // for (200, 350) is put at (160, 320).
        cell->setPosition(place.x - size.width / 2, place.y - size.height / 2);
    }
}

// ---- The level-up

void FRAME_dust_mirror_lvup::open(int dustID, int group) {
    PopManager::open(make<FRAME_dust_mirror_lvup>(dustID, group), {.maskOpacity = 100});
}

void FRAME_dust_mirror_lvup::initUI() {
    blockTouches("bg");
    closeButton();
    button("bt_confirm", [this] { confirm(); });
    desc_ = createTextAreaOnFlag("flag_desc");
    desc_->setParentInfo(refOf(this), "flag_desc");
    desc_->setUbbEnabled(true);
    desc_->useHolder();
}

void FRAME_dust_mirror_lvup::subscribe() {
    ManagerInfo::onDataChange(this, InfoDust::kTopic, [this] { delayCall("refresh", [this] { refresh(); }); });
}

void FRAME_dust_mirror_lvup::refresh() {
    const InfoDust::Mirror mirror = InfoDust::getMirrorData(dustID_, group_);
    // At level 3 this asks for the row of level 4; no value means that the skill is at its highest
    // level.
    const auto next = InfoDust::getMirrorCsvID(dustID_, group_, mirror.level + 1);
    createLabelOnFlag("flag_name", {mirror.csv.text("name")}, {.noLocal = true});
    desc_->setText(withLineBreaks(mirror.csv.text("desc")), {.noLocal = true});
    // The name, text and cost are read from the current level's row, so a step is offered only
    // when that row exists as well.
    const bool hasNext = next.has_value() && mirror.csv;
    for (const char* tag : {"label_cost", "bg_cost", "bt_confirm"}) show(tag, hasNext);
    for (const char* tag : {"label_max", "bg_max"}) show(tag, !hasNext);
    // Cleared before the early return, so that no cost of an earlier level stays behind at the
    // highest one.
    need_.clear();
    if (!hasNext) {
        removeLabelOnFlag("flag_level");
        replaceLabelOnFlag("flag_level_1", {mirror.level});
        if (cost_) cost_->setItems({});
        return;
    }
    removeLabelOnFlag("flag_level_1");
    replaceLabelOnFlag("flag_level", {mirror.level, mirror.level + 1});
    need_ = itemCounts(mirror.csv, "mat_id_", "mat_num_");
    if (!cost_) {
        // The number of materials at this first fill decides the place: exactly one goes on
        // flag_cost, none or several on flag_cost_2. Later fills reuse the list wherever it
        // stands.
        if (need_.size() == 1) {
            cost_ = createListOnFlag<CostList>("flag_cost");
        } else {
            cost_ = createListOnFlag<CostList>("flag_cost_2", "cell_cost", flag("flag_cost_2").rect().height / 2);
        }
    }
    cost_->setItems(need_);
}

void FRAME_dust_mirror_lvup::confirm() {
    // Checks the cost stored by the last refresh. The success handler just shows a message; the
    // new level and cost reach the panel through its subscription.
    if (!InfoItem::checkCost(need_)) return Alert::open(getSrcText("消耗物品不足"));
    InfoDust::mirrorLvup(dustID_, group_, [] { Alert::open(getSrcText("强化成功")); });
}
