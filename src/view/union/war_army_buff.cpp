/*
 * Builds the screen that picks support buffs, and the pop-up that describes one. `open` fetches
 * the saved buffs and then the edit lock, and the lock goes back when the screen closes. One pass
 * over the "union_battle_buff" table fills both the grid and the description list, and records
 * each buff's grid place. The choice itself lives in the grid's multi-selection: taps change it,
 * and points and buttons are worked out from it again after each change. The saved ids stay fixed
 * as the baseline for reset and for telling whether there is anything to save.
 */
#include "view/union/war_army_buff.h"

#include "model/union/info_union.h"
#include "model/union/info_union_war.h"
#include "runtime/app.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/misc_config.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/pop_msg.h"
#include "ui/style.h"
#include "ui/text_area.h"
#include "ui/ui_component.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/long_press.h"
#include "view/union/war_army_ready.h"

#include <algorithm>
#include <ranges>
#include <set>

namespace {

// Shared by the grid's own column count and the padding in `buildLists`; the two must agree or
// titles leave the first column.
constexpr int kGridCols = 5;
constexpr double kGridRow = 110;
constexpr double kTitleLine = 35;
/// The height of a description row as the layout draws it.
constexpr double kDesignRow = 85;
constexpr double kLineGap = 70;
constexpr double kLineRightSpace = 10;
constexpr double kTitleBgOpacity = 100;
constexpr double kRowBgOpacity = 150;
// With the frame below, the lowest row is 25 + 60 = 85, which is just `kDesignRow`, so a short
// description needs no shift.
constexpr double kMinDescHeight = 25;
constexpr double kRowFrame = 60;
constexpr double kRowBgShrink = 10;
constexpr double kLockerScale = 0.8;
constexpr double kDetailLockerScale = 0.6;
constexpr double kMetOpacity = 200;
constexpr double kUnmetOpacity = 100;
constexpr double kTitleScrollOffset = 150;
constexpr double kWarArmyBuffTextSpace = 10;
constexpr double kHintSize = 20;
constexpr const char* kSubCell = "flag_cell";

// Sorted by id, and `buildLists` starts a group whenever the job changes, so a job stays in one
// group only while its ids are not interleaved with another job's.
std::vector<Row> buffRows() {
    std::vector<Row> rows = CsvParser::getCsvList("union_battle_buff");
    std::ranges::stable_sort(rows, {}, [](const Row& row) { return row.id(); });
    return rows;
}

Row buffRow(int id) {
    return CsvParser::getCsvData("union_battle_buff", id);
}

/// Whether the guild has the building that the buff needs.
bool buildingMet(const Row& buff) {
    // A building the model has no answer for counts as not built, so its buff stays locked.
    return InfoUnion::getBuildingFin(buff.integer("need_building_id")).value_or(false);
}

/// The sub-layout of a grid place, made again for each item since places are pooled.
Ref<UILayout> subCell(UILayout& ui, const std::string& layout) {
    // The old layout goes first, so that the tag never names two layouts in one place.
    if (const auto old = ui.getUIByTag(kSubCell)) old->removeFromParent();
    return ui.createUIOnFlag(kSubCell, layout);
}

// A text id with nothing behind it opens no pop-up.
void showHint(const std::string& textID) {
    const std::string text = Localization::getLoneText(textID);
    if (text.empty()) return;
    POP_msg::open(text, {.size = kHintSize, .align = Style::left});
}

}

// ---- The grid

LIST_gwar_buff::LIST_gwar_buff(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_gwar_buff_empty", .extent = kGridRow, .cols = kGridCols}) {}

void LIST_gwar_buff::onCellInit(UILayout& ui, const Item& cell, int) {
    // Done before the kind is looked at: an empty place that reuses a buff's or title's cell must
    // not keep showing it.
    if (const auto old = ui.getUIByTag(kSubCell)) old->removeFromParent();
    if (cell.kind == GwarBuffCell::TITLE) {
        const auto title = subCell(ui, "cell_gwar_buff_title");
        title->createLabelOnFlag("flag_job", FRAME_gwar_buff::jobTitle(cell.job));
        title->component("bg")->setOpacity(kTitleBgOpacity);
        return;
    }
    if (cell.kind != GwarBuffCell::BUFF) return;
    const auto buff = subCell(ui, "cell_gwar_buff");
    const Row row = buffRow(cell.id);
    buff->widgetOnFlag<DropSlot>("flag_slot", "slot_01")->setDrop({DropType::GWAR_BUFF, RowId{cell.id}});
    buff->replaceLabelOnFlag("flag_point", {row.integer("point")});
    buff->createLabelOnFlag("flag_name", row.text("name"));
    const bool met = buildingMet(row);
    // A locked buff is still drawn, grayed and with its locker; `tapBuff` is what refuses it.
    buff->show("locker", !met);
    buff->component("locker")->setScale(kLockerScale);
    buff->setCascade(true);
    buff->setColor(met ? Style::white : Style::gray);
    // Frame 1 is the unselected mark and 2 the selected one. The reset matters for the look only,
    // since the selection is kept by the list and not by the cell.
    buff->component("selected_icon")->setFrame(1);
}

void LIST_gwar_buff::onCellSelected(UILayout& ui, const Item& cell, bool selected, bool) {
    if (cell.kind != GwarBuffCell::BUFF) return;
    if (const auto buff = ui.getUIByTag(kSubCell)) buff->component("selected_icon")->setFrame(selected ? 2 : 1);
}

// Takes the marks off the cells that exist now, then lets the base class clear the selection.
// Cells that are not built have no mark to take off, hence the null check.
void LIST_gwar_buff::setUnselectedMulti() {
    for (const auto& [row, cell] : getCells()) {
        for (int col = 1; col <= cols; ++col) {
            // Rows and columns both count from 1: row 3, column 2 of 5 is item 12, read as
            // `items()[11]`.
            const int index = (row - 1) * cols + col;
            // The last row may hold fewer items than columns.
            if (index > std::ssize(items())) break;
            const auto ui = getCellUI(index);
            if (ui == nullptr || items()[index - 1].kind != GwarBuffCell::BUFF) continue;
            if (const auto buff = ui->getUIByTag(kSubCell)) buff->component("selected_icon")->setFrame(1);
        }
    }
    List::setUnselectedMulti();
}

// ---- The description list

LIST_gwar_buff_detail::LIST_gwar_buff_detail(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_gwar_buff_detail"}) {}

// Rows count from 1, items from 0. The layout chosen here must match the branch that `onCellInit`
// takes for the same line.
std::string LIST_gwar_buff_detail::getCellName(int row) {
    return items()[row - 1].isTitle ? "cell_gwar_buff_detail_line" : "cell_gwar_buff_detail";
}

engine::Size LIST_gwar_buff_detail::getCellSize(int row) {
    const GwarBuffLine& line = items()[row - 1];
    return {rect.width, line.isTitle ? kTitleLine : rowHeight(line.id)};
}

// Measures the description by putting its label on a hidden sample cell, and keeps the result by
// buff id so that each text is laid out once. A text 40 high gives 40 + 60 = 100; one 20 high is
// raised to 25 and gives 85.
double LIST_gwar_buff_detail::rowHeight(int id) {
    if (const auto known = heights_.find(id); known != heights_.end()) return known->second;
    if (sample_ == nullptr) {
        sample_ = UIManager::getUI("cell_gwar_buff_detail");
        sample_->setVisible(false);
        addChild(sample_);
    }
    const auto label = sample_->createLabelOnFlag("flag_desc", buffRow(id).text("desc"));
    const double height = std::max(kMinDescHeight, label->getContentSize().height) + kRowFrame;
    // The sample serves every buff, so its label is removed before the next one is measured.
    sample_->removeLabelOnFlag("flag_desc");
    return heights_[id] = height;
}

// Drops the sample when the list leaves outside a scene change; the next unknown height makes a
// new one. The measured heights are kept.
void LIST_gwar_buff_detail::onExit() {
    if (sample_ != nullptr && !MyApp::sceneChanging()) {
        sample_->removeFromParent();
        sample_ = nullptr;
    }
    ListOf::onExit();
}

void LIST_gwar_buff_detail::onCellInit(UILayout& ui, const Item& line, int index) {
    if (line.isTitle) {
        const auto title = ui.createLabelOnFlag("flag_job", FRAME_gwar_buff::jobTitle(line.job));
        const auto rule = ui.component("line");
        const double titleWidth = title->getContentSize().width;
        const UIFlag& job = ui.flag("flag_job");
        rule->setPos(job.x + titleWidth + kLineGap, {});
        // The gap before the rule and the space after it both come off its width: in a list 600
        // wide, a title 60 wide leaves 600 - 60 - 80 = 460.
        rule->setSize(rect.width - titleWidth - (kLineGap + kLineRightSpace), {});
        return;
    }
    const Row row = buffRow(line.id);
    const double height = getCellSize(index).height;
    // The texts keep to the row's top, whatever its height.
    const double shift = height - kDesignRow;
    // Flags are put back to their layout places before they are moved, since a pooled cell may
    // still carry the shift of its last row. A row 100 high moves them by 15, one 85 high by 0.
    for (const char* tag : {"flag_name", "flag_desc", "flag_point", "flag_building", "flag_slot"}) {
        UIFlag& place = ui.flag(tag);
        place.restore();
        place.y += shift;
    }
    // The background is cut by 10 and raised by 5, so neighbouring rows do not touch: a row 100
    // high gets one of 90.
    const auto bg = ui.component("bg");
    bg->setPos({}, kRowBgShrink / 2);
    bg->setSize({}, height - kRowBgShrink);
    bg->setOpacity(kRowBgOpacity);
    ui.createLabelOnFlag("flag_name", row.text("name"));
    ui.createLabelOnFlag("flag_desc", row.text("desc"));
    ui.replaceLabelOnFlag("flag_point", {row.integer("point")});
    FRAME_gwar_buff_detail::showBuilding(ui, "flag_building", line.id);
    const bool met = buildingMet(row);
    const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot", "slot_04");
    slot->setDrop({DropType::GWAR_BUFF, RowId{line.id}});
    slot->setCascade(true);
    // A locked buff's slot is dimmer, besides showing the locker.
    slot->setOpacity(met ? kMetOpacity : kUnmetOpacity);
    ui.show("locker", !met);
    ui.component("locker")->setScale(kDetailLockerScale);
}

// ---- The screen

void FRAME_gwar_buff::open(const Ref<FRAME_gwar_ready>& parent) {
    // Held weakly, so that the two pending requests do not keep a closed army screen alive.
    const Weak<FRAME_gwar_ready> weak = parent;
    InfoUnion::warBuffList([weak](const proto::union_war_battle_buff_list::Reply& list) {
        InfoUnion::holdMutex(1, [weak, list] {
            const Ref<FRAME_gwar_ready> owner = weak.lock();
            // The army screen closed while the lock was asked for: give it back and open nothing.
            if (owner == nullptr || !owner->isOpen()) return InfoUnion::holdMutex(0);
            // The screen is made only once the lock is held, so nothing can be edited without it.
            const auto screen = make<FRAME_gwar_buff>(owner, *list.ids, list.total_point);
            owner->onControlOpen();
            // The lock goes back on close even when the army screen is gone by then; only the call
            // to `onControlClose` depends on it.
            PopManager::open(screen, {.onClose =
                                          [weak] {
                                              if (const auto army = weak.lock()) army->onControlClose();
                                              InfoUnion::holdMutex(0);
                                          },
                                      .animType = PopManager::ANIM_TYPE::RIGHT});
        });
    });
}

FRAME_gwar_buff::FRAME_gwar_buff(const Ref<FRAME_gwar_ready>& parent, std::vector<std::int64_t> savedIDs,
                                 std::int64_t totalPoint)
    : UI_base("frame_gwar_buff", BIG_TYPE::POP), parent_(parent), savedIDs_(std::move(savedIDs)),
      totalPoint_(totalPoint) {}

// Jobs count from 1, so job 1 reads entry 0. Anything outside the names, not just 0, gets the "全部"
// title.
std::string FRAME_gwar_buff::jobTitle(int job) {
    if (job < 1 || job > std::ssize(MiscConfig::JOB_CLASS_NAME)) return getSrcText("全部");
    return getSrcText(MiscConfig::JOB_CLASS_NAME[job - 1]);
}

void FRAME_gwar_buff::initUI() {
    for (const char* tag : {"mask1", "mask2", "bg1", "bg2"}) blockTouches(tag);
    grid_ = createListOnFlag<LIST_gwar_buff>("flag_list");
    grid_->setTapGroup();
    grid_->setMultiSelectEnabled(true, true);
    grid_->useHolder("holder");
    // A tap on a buff toggles it, one on a title scrolls the description list to that job, and an
    // empty place does nothing.
    grid_->addTap([this](const auto& tap) {
        const GwarBuffCell& cell = tap.data;
        if (cell.kind == GwarBuffCell::BUFF) tapBuff(tap.index);
        if (cell.kind == GwarBuffCell::TITLE) tapTitle(cell.line);
    });
    onLongPress(grid_, [this](int index) {
        const GwarBuffCell& cell = grid_->getData(index);
        if (cell.kind == GwarBuffCell::BUFF) FRAME_gwar_buff_detail::open(cell.id);
    });
    detail_ = createListOnFlag<LIST_gwar_buff_detail>("flag_list_detail");
    detail_->useHolder("holder_detail");
    button("bt_confirm", [this] { confirm(); });
    button("bt_close", [this] { closeSelf(); });
    // Works on the screen alone: the selection returns to the ids fetched at opening, and no
    // request is sent.
    button("bt_reset", [this] {
        selectSaved();
        refreshState();
    });
    button("hint", [] { showHint("FRAME_gwar_buff"); });
    show("hint", !Localization::getLoneText("FRAME_gwar_buff").empty());
    // The order matters: `selectSaved` looks up the places that `buildLists` records, and
    // `refreshState` reads the selection that `selectSaved` makes.
    buildLists();
    selectSaved();
    refreshState();
}

// Fills both lists in step. A job with six buffs gets its title in place 1, buffs in 2 to 5, an
// empty place 6 under the title, and buffs in 7 and 8; the next job pads 9 and 10, and its title
// lands in 11.
void FRAME_gwar_buff::buildLists() {
    std::vector<GwarBuffCell> cells;
    std::vector<GwarBuffLine> lines;
    // Starts without a value, so that the first row opens a group even if its job is 0.
    std::optional<int> job;
    for (const Row& row : buffRows()) {
        const int rowJob = row.integer("job");
        if (job != rowJob) {
            while (cells.size() % kGridCols != 0) cells.push_back({});
            lines.push_back({.isTitle = true, .job = rowJob});
            // Taken after the title line was added, so it is that line's number counted from 1, as
            // `tapTitle` expects.
            cells.push_back({.kind = GwarBuffCell::TITLE, .job = rowJob, .line = static_cast<int>(lines.size())});
            job = rowJob;
        }
        // A buff that would start a row leaves the first column empty, which keeps that column for
        // titles. Right after a title this does not apply, as the row already holds one place.
        if (cells.size() % kGridCols == 0) cells.push_back({});
        cells.push_back({.kind = GwarBuffCell::BUFF, .job = rowJob, .id = row.id()});
        // The size after the push is the place counted from 1, the same numbering the list uses
        // for taps and selection.
        gridPlace_[row.id()] = static_cast<int>(cells.size());
        lines.push_back({.job = rowJob, .id = row.id()});
    }
    grid_->setItems(cells);
    detail_->setItems(lines);
}

// Clears first, so buffs picked since the opening go away too. A saved id that the table no longer
// has is skipped.
void FRAME_gwar_buff::selectSaved() {
    grid_->setUnselectedMulti();
    std::vector<int> places;
    for (const std::int64_t id : savedIDs_) {
        if (const auto place = gridPlace_.find(static_cast<int>(id)); place != gridPlace_.end()) {
            places.push_back(place->second);
        }
    }
    grid_->setSelectedMulti(places);
}

// The smaller of the guild's points and the configured ceiling: 120 points under a ceiling of 100
// give 100. The minimum is taken in 64 bits, before the cast.
int FRAME_gwar_buff::pointLimit() const {
    return static_cast<int>(
        std::min<std::int64_t>(totalPoint_, InfoUnion::getConfig("union_war_support_max").integer()));
}

// Summed anew from the selection at each call, so there is no running total to keep in step. It
// counts on the selected places being buffs.
int FRAME_gwar_buff::selectedPoints() const {
    int sum = 0;
    for (const int place : grid_->getSelectedMulti()) sum += buffRow(grid_->getData(place).id).integer("point");
    return sum;
}

// Both id lists are sorted before they are compared, so the order of picking does not count: saved
// 5, 2 and selected 2, 5 are unchanged.
FRAME_gwar_buff::Changed FRAME_gwar_buff::checkChanged() const {
    Changed result;
    for (const int place : grid_->getSelectedMulti()) result.ids.push_back(grid_->getData(place).id);
    std::ranges::sort(result.ids);
    std::vector<std::int64_t> saved = savedIDs_;
    std::ranges::sort(saved);
    result.changed = result.ids != saved;
    return result;
}

// Exactly one of the two buttons shows: confirm while the selection differs from the saved one,
// close while it does not. Undoing a pick by hand therefore brings close back.
void FRAME_gwar_buff::refreshState() {
    replaceLabelOnFlag("flag_point", {selectedPoints(), pointLimit()});
    const bool changed = checkChanged().changed;
    show("bt_confirm", changed);
    show("bt_close", !changed);
}

void FRAME_gwar_buff::tapBuff(int index) {
    // Taking a buff out comes before the checks, so one that is over the limit or has lost its
    // building can still be removed.
    if (grid_->isSelectedMulti(index)) {
        grid_->setSelectedIndex(index, false);
        return refreshState();
    }
    const Row row = buffRow(grid_->getData(index).id);
    if (!buildingMet(row)) return Alert::open(getSrcText("需要对应的联盟建筑"));
    // Reaching the limit exactly is allowed: with 90 of 100 points used, a buff of 10 passes and
    // one of 11 is refused.
    if (selectedPoints() + row.integer("point") > pointLimit()) return Alert::open(getSrcText("支援点数不足"));
    grid_->setSelectedIndex(index, true);
    refreshState();
}

// Takes the title's line in the description list, not a job number. Lines after the first are then
// scrolled by a further 150, measured from the offset that `toIndex` has just set.
void FRAME_gwar_buff::tapTitle(int line) {
    detail_->toIndex(line, true);
    if (line > 1) detail_->setContentOffset(*detail_->scrollOffset - kTitleScrollOffset, true);
}

void FRAME_gwar_buff::confirm() {
    const Changed state = checkChanged();
    if (!state.changed) return;
    // The callback holds the screen until the reply arrives. The lock is still held meanwhile, as
    // it is released only by closing, which comes after the army screen has been told to refresh.
    InfoUnion::warBuffSave(state.ids, [self = refOf(this)] {
        Alert::open(getSrcText("保存成功"));
        if (const auto army = self->parent_.lock()) army->refreshBuff();
        self->closeSelf();
    });
}

// ---- The detail pop-up

void FRAME_gwar_buff_detail::open(int buffID) {
    PopManager::open(make<FRAME_gwar_buff_detail>(buffID));
}

// Shared by the list's rows and the pop-up. A building id without a table row shows an empty name
// and level 0.
void FRAME_gwar_buff_detail::showBuilding(UILayout& ui, const std::string& tag, int buffID) {
    const Row need = CsvParser::findCsvData("building", buffRow(buffID).integer("need_building_id"));
    const bool met = buildingMet(buffRow(buffID));
    ui.replaceLabelGroupOnFlag(
        tag, {need ? need.text("name") : std::string(),
              {need ? need.integer("level") : 0, LabelStyle{.color = met ? Style::font3 : Style::disableColor}}});
}

void FRAME_gwar_buff_detail::initUI() {
    blockTouches("bg");
    const Row row = buffRow(id_);
    widgetOnFlag<DropSlot>("flag_icon", "slot_01")->setDrop({DropType::GWAR_BUFF, RowId{id_}});
    createLabelOnFlag("flag_name", row.text("name"));
    const auto desc = createTextAreaOnFlag("flag_desc");
    desc->setSpace(kWarArmyBuffTextSpace, kWarArmyBuffTextSpace);
    desc->setText(StringUtil::expandLineBreaks(row.text("desc")));
    replaceLabelOnFlag("flag_point", {row.integer("point")});
    showBuilding(*this, "flag_building", id_);
}
