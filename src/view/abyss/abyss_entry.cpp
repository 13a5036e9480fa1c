/*
 * Fills the parts that the abyss's entry pop-ups share: the list of what a layer may give, the
 * standard score, and the speed-up and auto-pick controls. `showLayer` picks the list's rewards
 * from the sheets, and each cell then works out its own badge. The controls stand behind one
 * feature check, and without it they are hidden and listen to no data. Speed-up is a flag on the
 * pop-up that a tap flips, while auto-pick time is read from `InfoDungeon` and counted down frame
 * by frame.
 */
#include "view/abyss/abyss_entry.h"
#include "model/dungeon/dungeon_abyss.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_where.h"

#include "model/drop/drop_manager.h"
#include "model/dungeon/dungeon_events.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/user/info_function.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/sheet_util.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "view/common/drop_slot.h"
#include "view/dungeon/run_entry.h"

#include <cmath>

namespace {

constexpr int kControlsFeature = 10160;
constexpr double kEntryMaskOpacity = 200;
constexpr double kSlotOpacity = 200;
/// An item is shown so many levels before it drops.
constexpr int kPreviewLead = 3;
constexpr int kBoxType = 5;
constexpr int kEquipmentSubtype = 1;
// One name both adds the frame handler and removes it.
constexpr char kCountdown[] = "refreshTime_autopick";

// The config value is an item's id, paired here with the number that the player holds at this
// moment.
ItemCount heldOf(const char* configKey) {
    const int item = CsvParser::getConfig(configKey).integer();
    return {item, InfoItem::getNum(item)};
}

void showHeld(UILayout& ui, const std::string& tag, const char* configKey) {
    const auto slot = ui.widgetOnFlag<DropSlot>(tag, "slot_04");
    slot->setAlwaysShowNumber(true);
    slot->setDrop({DropType::ITEM, heldOf(configKey)});
    slot->setDetailEnabled(true);
}

}

LIST_abyss_prepare::LIST_abyss_prepare(const engine::Rect& box, int columns, ListDirection axis)
    : ListOf(box, {.cell = "cell_abyss_prepare",
                   .extent = 90,
                   .cols = columns,
                   .direction = axis,
                   .topSpace = 5,
                   .bottomSpace = 5,
                   .noEmptyText = true}) {}

// A layer without a row gives an empty list. An id that stands in both columns is listed twice, as
// nothing removes duplicates.
std::vector<rewardInfo> LIST_abyss_prepare::previewOf(int layer) {
    std::vector<rewardInfo> entries;
    const Row info = InfoDungeon::getAbyssInfo(layer);
    if (!info) return entries;
    for (const int id : SheetUtil::getIntegers(info["reward_item"])) {
        if (InfoItem::getNum(id) == 0) entries.push_back({DropType::ITEM, ItemCount{id, 1}});
    }
    const int level = info.integer("level");
    for (const int id : SheetUtil::getIntegers(info["item_display"])) {
        const Row item = CsvParser::getCsvData("item", id);
        // Both ends count: with a lead of 3, an item that drops from level 10 to 20 is listed at
        // levels 7 to 20.
        if (level + kPreviewLead >= item.integer("drop_level_min") && level <= item.integer("drop_level_max"))
            entries.push_back({DropType::ITEM, ItemCount{id, 1}});
    }
    return entries;
}

// `layer` picks the items, `badgeLevel` the row of "abyss_base_num" that the badges read; the two
// may differ.
void LIST_abyss_prepare::showLayer(int layer, int badgeLevel) {
    setAbyssLevel(badgeLevel);
    setItems(previewOf(layer));
}

void LIST_abyss_prepare::setUp() {
    ListOf::setUp();
    setTapGroup();
    addTap([](const Event& tap) { DropManager::popDetail(tap.data); });
}

void LIST_abyss_prepare::onCellInit(UILayout& ui, const rewardInfo& entry, int) {
    const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01");
    slot->setDrop(entry);
    slot->clearNum();
    slot->setOpacity(kSlotOpacity);
    slot->setVisible(entry.type != DropType::NONE);

    // Only an ITEM is looked up in "item"; for other types the row stays empty and no badge shows.
    const Row item = entry.type == DropType::ITEM ? CsvParser::getCsvData("item", entry.baseId()) : Row();
    const bool isEquipment = item && item.integer("type") == kBoxType && item.integer("subtype") == kEquipmentSubtype;
    // Both labels go first, so that a cell filled again for another entry keeps no old levels.
    ui.removeLabelOnFlag("flag_equip_level");
    ui.removeLabelOnFlag("flag_equip_level_1");
    ui.component("equip_level_bg")->setDepth(slot->getDepth() + 1);
    ui.show("equip_level_bg", isEquipment);
    if (isEquipment) showBadge(ui);
}

// The set is sorted, so its first and last are the lowest and highest level. Levels 10, 20 and 30
// with weights 5, 0 and 5 leave 10 and 30, shown as a range; a single level has a label of its
// own, and with none neither label is made.
void LIST_abyss_prepare::showBadge(UILayout& ui) const {
    std::set<int> levels;
    const Row numbers = CsvParser::getCsvData("abyss_base_num", abyssLevel_);
    for (const Row& chance : SheetUtil::getColumnList(numbers, {"equip_level_", "equip_rare_"}, {"level", "weight"})) {
        if (chance.number("weight") > 0) levels.insert(chance.integer("level"));
    }
    if (levels.size() == 1) ui.replaceLabelOnFlag("flag_equip_level_1", {*levels.begin()});
    if (levels.size() > 1) ui.replaceLabelOnFlag("flag_equip_level", {*levels.begin(), *levels.rbegin()});
}

bool AbyssEntry::hasControls() {
    return static_cast<bool>(InfoFunction::checkFuncOpen(kControlsFeature));
}

void AbyssEntry::showAutopickTime(UI_base& ui) {
    // The last text is held through a reference, so that the handler given to the layout and the
    // local one called below compare with the same string.
    const auto update = [&ui, shown = make<std::string>()] {
        // The clock is rounded down: an end at 1000 leaves 10 from 990.0 until just before 991, so
        // the text need not change every frame.
        const double left = InfoDungeon::autoPickTime() - std::floor(Time::now());
        ui.show("label_autopick_no", left <= 0);
        if (left <= 0) {
            ui.removeLabelOnFlag("label_autopick_yes");
            return ui.removeEnterFrame(kCountdown);
        }
        const std::string text = Time::showMin(left);
        if (std::exchange(*shown, text) != text) ui.replaceLabelOnFlag("label_autopick_yes", {text});
    };
    ui.addEnterFrame(kCountdown, update);
    // Run at once, so that the labels are right before the next frame, and after the handler is
    // added, so that with no time left it is taken out again.
    update();
}

// Without a row for the layer the flag is left as it was. A score equal to the standard reaches
// it.
void AbyssEntry::showStandard(UILayout& ui, const std::string& tag, int layer) {
    const Row info = InfoDungeon::getAbyssInfo(layer);
    if (!info) return;
    const std::int64_t standard = info.integer64("standard_score");
    ui.createLabelOnFlag(tag, standard,
                         {.color = InfoHero::getTeamScore() >= standard ? Style::font3 : Style::disableColor});
}

void AbyssEntry::present(Callback<void()> onClose) {
    blockTouches("bg");
    closeButton();
    PopManager::open(refOf(this), {.onClose = std::move(onClose), .maskOpacity = kEntryMaskOpacity});
}

void AbyssEntry::initControls() {
    if (!hasControls()) return hideControls();
    showHeld(*this, "flag_speedup_slot", "speedup_item");
    tapArea("speedup_bg", [this] { toggleSpeedup(); });
    showSpeedup();
    tapArea("autopick_bg", [] { FRAME_autopick::open(); });
    refreshAutopick();
    // A change of data also starts the countdown again after it has run out and removed itself.
    ManagerInfo::onDataChange(this, InfoDungeon::kTopic, [this] { refreshAutopick(); });
}

// The two item slots are not named here, since `initControls` returns before it makes them.
void AbyssEntry::hideControls() {
    for (const char* tag : {"speedup_bg", "speedup_title", "selected_speedup", "label_speedup_yes", "label_speedup_no",
                            "autopick_bg", "autopick_title", "label_autopick_yes", "label_autopick_no"})
        hide(tag);
}

void AbyssEntry::enter(const InfoDungeon::EnterInfo& info) const {
    if (RunEntry::checkFullTeam()) RunEntry::enter(InfoDungeon::TYPE::ABYSS, info);
}

// Switching on needs at least one item, switching off needs none. No item is spent here.
void AbyssEntry::toggleSpeedup() {
    const ItemCount held = heldOf("speedup_item");
    if (!isSpeedup && held.num < 1)
        return Alert::open(CsvParser::getCsvData("item", held.base_id).text("name") + getSrcText("不足"));
    isSpeedup = !isSpeedup;
    showSpeedup();
}

void AbyssEntry::showSpeedup() {
    show("selected_speedup", isSpeedup);
    show("label_speedup_yes", isSpeedup);
    show("label_speedup_no", !isSpeedup);
}

void AbyssEntry::refreshAutopick() {
    showHeld(*this, "flag_autopick_slot", "autopick_item");
    showAutopickTime(*this);
}
