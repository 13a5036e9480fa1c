/*
 * Lets a manager move heroes between the reserve list and the war map, and fill the army
 * automatically. The army itself is kept by the parent screen: picks and drags ask it whether a
 * tile will do and tell it where a hero was dropped, and this editor then reads the result back.
 * `reset` takes a snapshot of the loaded army, and comparing with it decides whether confirm or
 * close is shown. The edit lock is taken before the editor is made and given back in `onClose`,
 * which also has the parent reload when nothing was saved. The automatic pop-up only returns a
 * list of heroes, which the parent places.
 */
#include "view/union/war_army_formation.h"

#include "engine/action.h"
#include "engine/director.h"
#include "model/hero/hero_ref.h"
#include "model/hero/info_hero.h"
#include "model/union/info_union.h"
#include "model/union/info_union_war.h"
#include "proto/records/hero.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/misc_config.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/pop_msg.h"
#include "ui/style.h"
#include "ui/ui_component.h"
#include "view/common/drop_slot.h"
#include "view/union/war_army_card.h"
#include "world/clip/effect.h"
#include "world/gwar/hero_gwar.h"
#include "world/map/map.h"
#include "world/map/tile.h"

#include <algorithm>
#include <cmath>
#include <ranges>
#include <set>

namespace {

constexpr double kRowHeight = 170;
constexpr double kListMargin = 5;
// A carried hero is held this far above the finger, which would otherwise cover the target tile.
constexpr double kCarryOffset = 96;
constexpr double kDragThreshold = 20;
constexpr double kArrowScale = 0.75;
constexpr double kLiftedOpacity = 50;
constexpr double kFadeSeconds = 0.2;
constexpr double kWarArmyFormationHintSize = 20;
constexpr double kJobIconScale = 1.2;
// The name under which the map keeps this editor's offset; `onClose` must use the same one to undo
// what `onOpen` set.
constexpr const char* kMapOffset = "ui_open";
constexpr double kSlideFrames = 5;
constexpr double kBackFrames = 1;
// Has to agree with the sizes of `rows_` and `GwarCore::JOBS`, both of which are read by row
// number less one.
constexpr int kRows = 3;

// The class comes from the "hero" table by base id. It serves both as the job icon's frame and as
// the list's first sorting key.
int heroClass(const GwarArmyRef& record) {
    return static_cast<int>(CsvParser::getCsvData("hero", *record->hero.info->base_id).integer("class"));
}

std::string numberedTag(std::string_view tag, int number) {
    return std::string(tag) + std::to_string(number);
}

// A running fade is stopped first; otherwise a quick lift and release would leave two fades
// pulling at the same opacity.
void fadeCell(UILayout& ui, double opacity) {
    for (const auto& node : {Ref<engine::Node>(ui.component("bg")), ui.getMember("flag_slot")}) {
        if (!node) continue;
        node->stopAllActions();
        node->runAction(engine::action::fadeTo(kFadeSeconds, opacity, engine::Ease::OutSine));
    }
}

}

// ---- The list

LIST_gwar_formation::LIST_gwar_formation(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_gwar_formation",
                   .extent = kRowHeight,
                   .cols = 3,
                   .topSpace = kListMargin,
                   .bottomSpace = kListMargin}) {}

void LIST_gwar_formation::onCellInit(UILayout& ui, const Item& record, int) {
    const proto::gwarHeroInfo& info = *record->hero.info;
    const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01");
    // A placed pick leaves its slot hidden in the pooled cell.
    slot->setVisible(true);
    slot->setDrop({DropType::GWAR_HERO, HeroRef(make<proto::heroInfo>(proto::convert<proto::heroInfo>(info)))});
    ui.createLabelOnFlag("flag_name", *info.name, {.noLocal = true});
    ui.replaceLabelOnFlag("flag_score", {*info.score});
    const auto icon = ui.component("equip_icon");
    icon->setFrame(heroClass(record));
    icon->setColor(Style::golden);
    for (const char* tag : {"equip_bg", "equip_icon"}) ui.component(tag)->setDepth(UILayout::kLabelDepth);
    // A cell may be reused in the middle of a fade or while dimmed for a lifted hero, so the fade
    // is stopped and full opacity set at once.
    for (const auto& node : {Ref<engine::Node>(ui.component("bg")), ui.getMember("flag_slot")}) {
        if (!node) continue;
        node->stopAllActions();
        node->setOpacity(255);
    }
}

void LIST_gwar_formation::onCellPicked(UILayout& ui, const Item&, bool picked) {
    fadeCell(ui, picked ? kLiftedOpacity : 255);
}

// Only the slot travels with the finger; the rest of the cell stays in the list, dimmed.
Ref<engine::Node> LIST_gwar_formation::getPickNode(UILayout& ui) {
    return ui.getMember("flag_slot");
}

// ---- Opening and closing

void FRAME_gwar_formation::open(const Ref<FRAME_gwar_ready>& parent) {
    const Weak<FRAME_gwar_ready> weak = parent;
    // The weak reference lets the army screen close while the lock is being asked for.
    InfoUnion::holdMutex(1, [weak] {
        const auto owner = weak.lock();
        // The army screen closed while the lock was asked for: give it back and open nothing.
        if (!owner || !owner->isOpen()) return InfoUnion::holdMutex(0);
        const auto editor = make<FRAME_gwar_formation>(owner);
        // Called by hand, paired with `onClose` in the pop-up's callback. That callback also holds
        // the editor, so it is still there to restore the map and release the lock.
        editor->onOpen();
        PopManager::open(
            editor,
            {.onClose = [editor] { editor->onClose(); }, .animType = PopManager::ANIM_TYPE::RIGHT, .maskOpacity = 0});
    });
}

void FRAME_gwar_formation::initUI() {
    blockTouches("bg");
    const auto mask = component("mask");
    // The mask is invisible but takes touches, which is how taps and drags on the map reach the
    // editor.
    mask->setOpacity(0);
    mask->toTouchable();
    mask->addTouch([this](engine::TouchPhase phase, engine::Vec2 point) { onMapTouch(phase, point); });
    list_ = createListOnFlag<LIST_gwar_formation>("flag_list");
    list_->setTapGroup();
    list_->useHolder("holder");
    list_->setEmptyText(getSrcText("没有可选的冒险者"));
    list_->setPickable(true, {.oneDirection = true});
    // A tap on a list entry shows the hero's card; lifting it starts a pick, handled in
    // `onListPick`.
    list_->addTap([](const auto& tap) { FRAME_hero_gwar::open(tap.data->hero.info); });
    list_->addPick([this](const auto& pick) { onListPick(pick, pick.data); });
    button("bt_auto", [this] {
        const auto parent = parent_.lock();
        if (!parent) return;
        FRAME_gwar_formation_auto::open(parent->allHeros(), safeFunc([this](const std::vector<GwarArmyRef>& team) {
                                            // The parent takes over the chosen team first; the
                                            // refresh after it reads the new reserve and compares
                                            // the new army with the snapshot.
                                            if (const auto owner = parent_.lock()) owner->setAutoTeam(team);
                                            onRefresh();
                                        }));
    });
    button("bt_confirm", [this] { confirm(); });
    button("bt_reset", [this] { reset(); });
    button("bt_close", [this] { closeSelf(); });
    button("hint", [] {
        POP_msg::open(Localization::getLoneText("FRAME_gwar_formation"),
                      {.size = kWarArmyFormationHintSize, .align = Style::left});
    });
    show("hint", !Localization::getLoneText("FRAME_gwar_formation").empty());
    // Hidden until the reload that `reset` starts has answered, since only then is there a
    // snapshot to compare with.
    hide("bt_confirm");
    reset();
}

// Has the parent load the army again, and takes the snapshot only in the answer. It must come
// before `onRefresh`, which compares with it to choose the buttons.
void FRAME_gwar_formation::reset() {
    const auto parent = parent_.lock();
    if (!parent) return;
    parent->refreshFormation(false, safeFunc([this](const auto&, const auto&) {
                                 reference_ = serialize();
                                 onRefresh();
                             }));
}

void FRAME_gwar_formation::onOpen() {
    if (const auto parent = parent_.lock()) parent->onControlOpen();
    if (const Ref<Map> map = Map::current.lock()) {
        const double width = engine::Director::viewSize().width;
        const double panelX = component("bg")->getScreenBox().x;
        // Half the width the panel covers, so the map's middle moves to the middle of what is
        // left: with a view 1280 wide and a panel starting at 800, the map slides 240 to the left,
        // from 640 to 400.
        map->setPositionOffsetTween(kMapOffset, -(width - panelX) / 2, 0, kSlideFrames);
    }
}

// Runs for a saved and an abandoned edit alike. The map offset and the lock are dealt with even
// when the army screen no longer exists.
void FRAME_gwar_formation::onClose() {
    const auto parent = parent_.lock();
    if (parent) {
        parent->onControlClose();
        // Unsaved moves are dropped, whichever way the editor closes.
        if (!saved_ && parent->isOpen()) parent->refreshFormation(true);
    }
    if (const Ref<Map> map = Map::current.lock()) map->setPositionOffsetTween(kMapOffset, 0, 0, kBackFrames);
    InfoUnion::holdMutex(0);
}

// ---- The army and its buttons

std::vector<proto::unionWarHeroPos> FRAME_gwar_formation::serialize() const {
    // Lists the army job by job and numbers it straight through: two heroes of job 1 and one of
    // job 3 get positions 1, 2 and 3. A job without a team is passed over.
    std::vector<proto::unionWarHeroPos> army;
    const auto parent = parent_.lock();
    if (!parent) return army;
    std::set<std::int64_t> listed;
    for (const int job : {1, 2, 3}) {
        const auto list = parent->jobTeam().find(job);
        if (list == parent->jobTeam().end()) continue;
        for (const GwarArmyRef& record : list->second) {
            const std::int64_t uid = record->hero.info->uid;
            // A hero met a second time is skipped before it takes a number, so positions have no
            // gaps.
            if (!listed.insert(uid).second) continue;
            army.push_back({.uid = uid, .position = std::ssize(army) + 1});
        }
    }
    return army;
}

// Compares the requests that would be sent, so only heroes and their order count. Since
// `serialize` sends no tile, a move that leaves the order as it was is no change.
bool FRAME_gwar_formation::isChanged() const {
    return proto::toJson(proto::union_war_set_hero_in_battle{.heros = serialize()}) !=
           proto::toJson(proto::union_war_set_hero_in_battle{.heros = reference_});
}

void FRAME_gwar_formation::onRefresh() {
    const auto parent = parent_.lock();
    if (!parent) return;
    // A copy, so that sorting for display leaves the parent's own order alone.
    std::vector<GwarArmyRef> shown = parent->outHeros();
    // By class upwards, then by score downwards: class 1 with 300, class 2 with 900 and class 1
    // with 500 are shown as 500, 300, 900. Equal scores keep the parent's order.
    std::ranges::stable_sort(shown, [](const GwarArmyRef& a, const GwarArmyRef& b) {
        const int classA = heroClass(a);
        const int classB = heroClass(b);
        if (classA != classB) return classA < classB;
        return *a->hero.info->score > *b->hero.info->score;
    });
    list_->setItems(shown, true);
    refreshButtons();
}

// Shows confirm or close, never both. With unsaved moves, the reset button is the way back to
// close.
void FRAME_gwar_formation::refreshButtons() {
    const bool changed = isChanged();
    show("bt_confirm", changed);
    show("bt_close", !changed);
}

void FRAME_gwar_formation::confirm() {
    if (!isChanged()) return closeSelf();
    InfoUnion::setHeroBattle(serialize(), [self = refOf(this)] {
        Alert::open(getSrcText("保存成功"));
        // Set before closing, because `onClose` reads it to decide whether the parent must drop
        // the moves.
        self->saved_ = true;
        self->closeSelf();
    });
}

// ---- Carrying heroes

FRAME_gwar_formation::Carried FRAME_gwar_formation::carriedAt(engine::Vec2 screen, bool isCarried) const {
    // Turns a screen point into a map point and its tile. A carried hero is read 96 higher, so a
    // finger at y 200 aims at y 296. The tile can be null, and without a current map the whole
    // result is empty.
    const Ref<Map> map = Map::current.lock();
    if (!map) return {};
    const MapPoint point = map->screenToMap({screen.x, screen.y + (isCarried ? kCarryOffset : 0)});
    return {.tile = map->mapToTile(point), .point = point};
}

// The caller keeps the returned arrow and must remove it when the pick or drag ends.
Ref<Effect> FRAME_gwar_formation::makeArrow(MapPoint at) const {
    const auto arrow = make<Effect>();
    arrow->load(MiscConfig::battle_arrow);
    arrow->alwaysVisible = true;
    const Ref<Map> map = Map::current.lock();
    arrow->display(map, at.x, at.y, map->highLayer);
    arrow->setScale(kArrowScale);
    return arrow;
}

// White means the hero can stand where it is held, red that it cannot.
void FRAME_gwar_formation::tint(HeroGwar& unit, bool placed) const {
    unit.setColor(placed ? Style::white : Style::red);
}

// Follows one hero from the list to the map. The start makes its unit and arrow, moves ask the
// parent about the tile under it, and any later phase settles the drop. A hero that finds no place
// leaves no unit behind, neither on the map nor in its record.
void FRAME_gwar_formation::onListPick(const ListEvent& pick, const GwarArmyRef& record) {
    const auto parent = parent_.lock();
    const Ref<Map> map = Map::current.lock();
    if (!parent || !map) return;
    const Carried at = carriedAt(pick.point, true);
    if (pick.state == engine::TouchPhase::Began) {
        const Ref<HeroGwar> unit = FRAME_gwar_ready::makeUnit(*record);
        // Starts on the tile's centre, or at the bare point when there is no tile there.
        const MapPoint centre = at.tile ? map->tileToMap(at.tile) : at.point;
        unit->display(map, centre.x, centre.y);
        // Starts unseen; the code below shows it in the same call if the finger is already off the
        // panel.
        unit->setOpacity(0);
        // Links the record to its unit for the length of the pick. A failed drop has to clear it
        // again, as the end of this method does.
        record->unit = unit;
        pickData_ = PickData{.record = record, .unit = unit, .arrow = makeArrow(at.point)};
    }
    // Reached without data when the pick could not begin, for instance for want of a map; its
    // later phases are then ignored.
    if (!pickData_) return;
    const bool overPanel = hitTestByComponent("bg", pick.point, true);
    if (pick.state == engine::TouchPhase::Began || pick.state == engine::TouchPhase::Moved) {
        // Over the panel the unit is hidden and the parent is not asked about a tile, though the
        // arrow still follows.
        if (overPanel) {
            pickData_->unit->setVisible(false);
        } else {
            pickData_->unit->setVisible(true);
            pickData_->unit->setOpacity(255);
            tint(*pickData_->unit, parent->onPickMoved(at.tile, pickData_->unit));
        }
        pickData_->arrow->draw(at.point.x, at.point.y, true);
        return;
    }
    // The member is emptied before the parent and the list are called, so nothing they set off can
    // find a pick that is already ending.
    const PickData data = *std::exchange(pickData_, std::nullopt);
    data.arrow->removeFromParent();
    // A hero let go over the panel is not placed, as it was not shown on the map.
    const std::optional<int> placed = overPanel ? std::nullopt : parent->onPickEnded(at.tile, data.unit, false);
    if (placed) {
        tint(*data.unit, true);
        // The lifted slot is put back hidden first, so that the refreshed cells show their own.
        list_->stopPickAnimation(true);
        onRefresh();
        return;
    }
    // The parent still hears that the pick is over, with no tile, so that it does not go on
    // treating the hero as held.
    if (overPanel) parent->onPickEnded(nullptr, data.unit, false);
    FRAME_gwar_ready::takeOffMap(*data.unit);
    data.record->unit = nullptr;
}

// Tells a tap from a drag. The touch's start only notes which hero was under the finger; a move
// beyond the threshold makes it a drag, and a release before that opens the hero's card.
void FRAME_gwar_formation::onMapTouch(engine::TouchPhase phase, engine::Vec2 point) {
    const auto parent = parent_.lock();
    if (!parent) return;
    if (phase == engine::TouchPhase::Began) {
        dragData_.reset();
        // Read at the finger itself, since nothing is carried yet; the later phases use the raised
        // point.
        const Carried at = carriedAt(point, false);
        if (!at.tile) return;
        for (const Ref<Unit>& unit : at.tile->getUnitArr()) {
            const auto hero = unit.as<HeroGwar>();
            // Only a unit that the parent has a record for can be taken; others on the tile are
            // passed over, and the first match wins.
            if (hero && parent->recordOf(*hero)) {
                dragData_ = DragData{.start = point, .unit = hero};
                break;
            }
        }
        return;
    }
    if (!dragData_) return;
    const Carried at = carriedAt(point, true);
    if (phase == engine::TouchPhase::Moved) {
        // Movement must exceed 20 pixels: 12 across and 16 up is exactly 20 and still a tap. Once
        // a drag has begun, coming back to the start does not turn it into a tap again.
        if (!dragData_->dragging &&
            std::hypot(point.x - dragData_->start.x, point.y - dragData_->start.y) > kDragThreshold) {
            dragData_->dragging = true;
            // The parent is told of the drag once, before the first question about a tile.
            parent->onDragStart(at.tile, dragData_->unit);
            dragData_->arrow = makeArrow(at.point);
        }
        if (!dragData_->dragging) return;
        tint(*dragData_->unit, parent->onPickMoved(at.tile, dragData_->unit));
        dragData_->arrow->draw(at.point.x, at.point.y, true);
        return;
    }
    const DragData data = *std::exchange(dragData_, std::nullopt);
    if (!data.dragging) {
        if (const GwarArmyRef record = parent->recordOf(*data.unit)) FRAME_hero_gwar::open(record->hero.info);
        return;
    }
    // Fetched before the drop is settled, so the link can be cleared below whatever `onPickEnded`
    // does to the parent's teams.
    const GwarArmyRef record = parent->recordOf(*data.unit);
    const std::optional<int> placed = parent->onPickEnded(at.tile, data.unit, true);
    data.arrow->removeFromParent();
    if (placed) {
        tint(*data.unit, true);
    } else {
        // A hero dropped where it cannot stand leaves the map rather than going back to its old
        // tile.
        FRAME_gwar_ready::takeOffMap(*data.unit);
        if (record) record->unit = nullptr;
    }
    // Needed after either outcome, since the reserve, the army's order or both may differ now.
    onRefresh();
}

// ---- Auto formation

void FRAME_gwar_formation_auto::open(const std::vector<GwarArmyRef>& allHeros, OnConfirm onConfirm) {
    PopManager::open(make<FRAME_gwar_formation_auto>(allHeros, std::move(onConfirm)));
}

// Sorts the heroes into one row per job, in the order of `GwarCore::JOBS`. A row starts with ten
// chosen, or all of them if there are fewer: 14 heroes start at 10, 6 at 6. The largest row sets
// the scale for the tracks.
FRAME_gwar_formation_auto::FRAME_gwar_formation_auto(const std::vector<GwarArmyRef>& allHeros, OnConfirm onConfirm)
    : UI_base("frame_gwar_formation_auto", BIG_TYPE::POP), onConfirm_(std::move(onConfirm)) {
    for (int row = 1; row <= kRows; ++row) {
        JobRow& entry = rows_.at(row - 1);
        const int job = GwarCore::JOBS.at(row - 1);
        for (const GwarArmyRef& record : allHeros) {
            if (record->hero.job == job) entry.records.push_back(record);
        }
        largest_ = std::max(largest_, static_cast<int>(entry.records.size()));
        entry.count = std::min(10, static_cast<int>(entry.records.size()));
    }
}

void FRAME_gwar_formation_auto::initUI() {
    blockTouches("bg");
    for (int row = 1; row <= kRows; ++row) {
        const int job = GwarCore::JOBS.at(row - 1);
        const auto icon = component(numberedTag("equip_icon_", row));
        icon->setFrame(job);
        icon->setScale(kJobIconScale);
        icon->setColor(Style::golden);
        // Every row's travel is to the same scale: one pixel means as many heroes on each.
        UIFlag& track = flag(numberedTag("flag_bar_", row));
        const auto block = component(numberedTag("bar_", row));
        // The knob's own width is not travel, so it is taken off before scaling.
        const double travel = track.width - block->width;
        const double count = static_cast<double>(rows_.at(row - 1).records.size());
        // With a track of 300, a knob of 20 and a largest job of 40, a job of 10 keeps 280 / 4 =
        // 70 of travel; the cut is 210 and its track becomes 90. When no job has heroes, the
        // division is skipped.
        const double kept = largest_ > 0 ? std::floor(count / largest_ * travel) : 0;
        const double cut = travel - kept;
        // The flag is narrowed before the scroller is made from it, and the background loses the
        // same amount so that it still matches.
        track.width -= cut;
        const auto bg = component(numberedTag("bar_bg_", row));
        bg->setSize(bg->width - cut, {});
        createScrollerByTag(numberedTag("bar_", row), numberedTag("flag_bar_", row),
                            [this, row](double share, bool) { moveSlider(row, share); });
        // A job without heroes has nothing to choose: its knob, which cannot move, is drawn disabled.
        if (count == 0) block->setColor(Style::gray);
    }
    button("bt_confirm", [this] {
        onConfirm_(chosen());
        closeSelf();
    });
}

// Turns a knob's share into a number of heroes, then limits it to what the other rows leave of the
// army's size. The other rows are not touched. With 20 allowed and 8 and 6 chosen elsewhere,
// asking for 9 gives 6.
void FRAME_gwar_formation_auto::moveSlider(int row, double share) {
    // A track without travel can give 0 / 0. This has to be caught before the cast, as turning NaN
    // into an int is undefined.
    if (std::isnan(share)) share = 0;
    JobRow& entry = rows_.at(row - 1);
    const int records = static_cast<int>(entry.records.size());
    // Rounded down, so half of 7 heroes is 3; the clamp keeps a share outside 0 to 1 within the
    // row.
    int count = std::clamp(static_cast<int>(std::floor(records * share)), 0, records);
    int others = 0;
    for (int other = 1; other <= kRows; ++other) {
        if (other != row) others += rows_.at(other - 1).count;
    }
    // Never below 0, even when the other rows alone exceed the limit.
    const int room = std::max(0, static_cast<int>(InfoUnion::getConfig("union_war_army_num").integer()) - others);
    entry.count = std::min(count, room);
    refresh();
}

// Sets each knob from the stored count, so one pushed past the limit jumps back to what was
// accepted. A row without heroes stays at 0 instead of dividing by it.
void FRAME_gwar_formation_auto::refresh() {
    for (int row = 1; row <= kRows; ++row) {
        const JobRow& entry = rows_.at(row - 1);
        const double records = static_cast<double>(entry.records.size());
        setScollerProgressByTag(numberedTag("flag_bar_", row), records > 0 ? entry.count / records : 0);
        const LabelStyle style{.color = Style::font3};
        replaceLabelGroupOnFlag(numberedTag("flag_num_", row),
                                {{entry.count, style}, {static_cast<std::int64_t>(entry.records.size()), style}});
    }
}

// Takes the strongest heroes of each job, up to its row's count, and joins them in row order.
// Heroes of equal score keep the order they were handed in.
std::vector<GwarArmyRef> FRAME_gwar_formation_auto::chosen() const {
    std::vector<GwarArmyRef> team;
    for (const JobRow& entry : rows_) {
        // A copy is sorted, so the rows stay as they were. Its entries still refer to the same
        // records that the army screen uses.
        std::vector<GwarArmyRef> best = entry.records;
        std::ranges::stable_sort(best, [](const GwarArmyRef& a, const GwarArmyRef& b) {
            return *a->hero.info->score > *b->hero.info->score;
        });
        const int taken = std::min(entry.count, static_cast<int>(best.size()));
        team.insert(team.end(), best.begin(), best.begin() + taken);
    }
    return team;
}
