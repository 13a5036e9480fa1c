/*
 * Shows the attributes of the units in the running battle and lets a developer override them while
 * the map is paused. Selecting a unit fills the attribute list; an edit there writes an override
 * to that unit and schedules a refresh. Heroes can also load or drop a whole test set, after which
 * their battle data is recomputed before both lists are redrawn. Opening pauses the map under a
 * tag, and cleanup resumes it under the same tag.
 */
#include "devtools/panels/frame_attr_debug.h"

#include "engine/edit_box.h"
#include "model/hero/info_hero.h"
#include "proto/hero.h"
#include "proto/pet.h"
#include "rules/attr_set.h"
#include "runtime/cell.h"
#include "runtime/csv_parser.h"
#include "runtime/looper.h"
#include "runtime/notify.h"
#include "runtime/sheets_kept.h"
#include "runtime/string_util.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/pop_sheet_select.h"
#include "ui/ui_component.h"
#include "view/hud/links/battle_hud_links.h"
#include "world/battle/war_machine.h"
#include "world/clip/portrait_manager.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/combat_unit.h"
#include "world/unit/hero_base.h"
#include "world/unit/pet.h"

#include <fmt/format.h>

#include <map>

namespace {

constexpr double kUnitRow = 70;
constexpr double kAttrDebugRow = 50;
constexpr double kIconScale = 2;
constexpr double kDimmed = 120;
constexpr double kFull = 255;
constexpr engine::Color kOwnCamp{35, 180, 28};
constexpr engine::Color kOtherCamp{248, 184, 16};

Weak<FRAME_attr_debug> openAttrPanel;

/// The unit record's name, else its sheet row's.
std::string unitNameOf(const CombatUnit& unit) {
    std::string own;
    if (const auto* hero = dynamic_cast<const HeroBase*>(&unit); hero && hero->info) own = *hero->info->name;
    if (const auto* pet = dynamic_cast<const Pet*>(&unit); pet && pet->info) own = *pet->info->name;
    return own.empty() ? unit.data.text("name") : own;
}

/// The test set on a hero of the team; 0 for none.
int testSetOf(const CombatUnit& unit) {
    const auto* hero = dynamic_cast<const HeroBase*>(&unit);
    // A set is looked up by the id in the hero's record, so a unit without a record cannot have
    // one.
    if (unit.type != UnitType::kHero || !hero || !hero->info) return 0;
    const Row set = InfoHero::getDebugAttr(hero->info->id);
    return set ? set.id() : 0;
}

std::string shown(double value) {
    return fmt::format("{}", value);
}

}

// Lists the units with name, portrait and camp colour, and shows the number of a loaded test set.
class LIST_attr_unit final : public ListOf<Ref<CombatUnit>> {
public:
    explicit LIST_attr_unit(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_attr_unit", .extent = kUnitRow, .noEmptyText = true}) {}

private:
    void onCellInit(UILayout& ui, const Ref<CombatUnit>& unit, int) override {
        ui.createLabelOnFlag("flag_name", unitNameOf(*unit), {.noLocal = true});
        if (const int set = testSetOf(*unit)) {
            // The text is made from the original label, not the one on display, so its placeholder
            // is still there when the cell is filled again.
            ui.createLabelOnFlag("flag_debug_attr", StringUtil::replace(ui.flag("flag_debug_attr").originalLabel, set));
        } else {
            ui.removeLabelOnFlag("flag_debug_attr");
        }
        ui.component("bg")->setColor(unit->battleData.camp == 1 ? kOwnCamp : kOtherCamp);
        // The picture is centred on its origin: it stands in the middle of its place, at the place's size.
        const engine::Size place = ui.flag("flag_icon").rect().size();
        const auto icon = PortraitManager::getUnitMugshot(unit, place, {.scale = kIconScale});
        // Without a portrait the cell keeps its name and colour, and the icon is left out.
        if (!icon) return;
        icon->setPosition(place.width / 2, place.height / 2);
        ui.createNodeOnFlag("flag_icon", icon);
    }
    void onCellSelected(UILayout& ui, const Ref<CombatUnit>&, bool selected, bool) override {
        ui.show("selected", selected);
    }
};

// Lists attributes with an edit box in each cell, and passes a finished edit on as attribute id
// and text. The panel decides what the text means.
class LIST_attr_attr final : public ListOf<AttrDebugRow> {
public:
    using OnModify = Callback<void(const std::string& attr, const std::string& text)>;

    explicit LIST_attr_attr(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_attr_attr", .extent = kAttrDebugRow, .noEmptyText = true}) {}

    void setOnModify(OnModify callback) { onModify_ = std::move(callback); }

private:
    void onCellInit(UILayout& ui, const AttrDebugRow& row, int) override {
        ui.createLabelOnFlag("flag_id", row.id, {.noLocal = true});
        ui.createLabelOnFlag("flag_name", row.name, {.noLocal = true});
        // An overridden attribute has its value drawn dimmed; the override itself appears when its
        // box is edited.
        ui.createLabelOnFlag("flag_value", shown(row.value),
                             {.opacity = row.debugValue ? kDimmed : kFull, .noLocal = true});
        // A cell may be filled more than once, so an existing box is used again. Its text is
        // cleared and its handler replaced, as otherwise it would go on editing the earlier row.
        auto field = ui.getEditBoxByTag("bt_modify");
        if (!field) field = ui.createEditBoxOnComponent("bt_modify");
        field->setText("");
        field->setHandler([this, row](engine::EditEvent event, engine::EditBox& box) {
            // The box is empty until editing begins, then starts from the current override, if
            // there is one. The row is captured by value, so the text belongs to the moment the
            // cell was filled.
            if (event == engine::EditEvent::Began) box.setText(row.debugValue ? shown(*row.debugValue) : "");
            if (event == engine::EditEvent::Ended && onModify_) onModify_(row.id, box.getText());
        });
    }

    OnModify onModify_;
};

void FRAME_attr_debug::open() {
    // Has to use the tag that onCleanup resumes with, or the battle would stay paused after the
    // panel closes.
    MapFrameManager::pause(kPauseTag);
    const auto panel = make<FRAME_attr_debug>();
    openAttrPanel = panel;
    PopManager::open(panel, {.animType = PopManager::ANIM_TYPE::FADE, .maskOpacity = 0});
}

void FRAME_attr_debug::listen() {
    notify::registerHandler(BattleHudLinks::kOpenAttrDebug, [](const Payload&) { open(); });
}

FRAME_attr_debug::FRAME_attr_debug() : UI_base("frame_attr_debug", BIG_TYPE::POP) {}

// Gives the attribute's place in the sheet, counted from 1, so the third row gives 3. nullopt
// means that the sheet has no such id.
std::optional<int> FRAME_attr_debug::getAttrIndex(const std::string& attr) {
    const std::map<std::string, int, std::less<>>& order = CsvParser::kept([] {
        std::map<std::string, int, std::less<>> positions;
        int position = 0;
        // If an id occurs twice, emplace keeps its first place, though the repeated row still
        // advances the count.
        for (const Row& row : CsvParser::getCsvRaw("attr")) positions.emplace(row.text("id"), ++position);
        return positions;
    });
    const auto found = order.find(attr);
    return found == order.end() ? std::nullopt : std::optional(found->second);
}

void FRAME_attr_debug::initUI() {
    blockTouches("mask");
    units_ = createListOnFlag<LIST_attr_unit>("flag_unit_list");
    units_->setSelectEnabled(true);
    units_->addTap([this](const auto& tap) { selectUnit(tap.data); });
    attrs_ = createListOnFlag<LIST_attr_attr>("flag_attr_list");
    attrs_->setHolders({component("holder")}, true);
    attrs_->setOnModify([this](const std::string& attr, const std::string& text) { modify(attr, text); });
    expose("units", units_);
    expose("attrs", attrs_);
    button("bt_close", [] { PopManager::close(); });
    button("bt_jump", [this] {
        std::vector<Value> rows;
        for (const AttrDebugRow& row : attrs_->items())
            rows.push_back(Value::object({{"id", row.id}, {"name", row.name}}));
        // The picker answers later, so the callback keeps its own copy of the rows to search.
        POP_sheet_select::open("FRAME_attr_debug.jumpButton", rows, safeFunc([this, rows](const Value& picked) {
                                   const auto at = std::ranges::find(rows, picked);
                                   // The list counts from 1 while the iterator difference counts
                                   // from 0: the first row gives 0 and jumps to index 1.
                                   if (at != rows.end()) attrs_->toIndex(static_cast<int>(at - rows.begin()) + 1);
                               }));
    });
    button("bt_load", [this] {
        if (!selectedIsHero()) return;
        std::vector<Value> rows;
        for (const Row& row : CsvParser::getCsvList("attr_test")) rows.push_back(Value::object({{"id", row.id()}}));
        POP_sheet_select::open("FRAME_attr_debug.loadButton", rows, safeFunc([this](const Value& picked) {
                                   const auto& hero = dynamic_cast<const HeroBase&>(*selected_);
                                   // The set must be stored before the battle data is recomputed,
                                   // and both before the redraws, which read the results. The unit
                                   // list is redrawn too because its cells show the set's number.
                                   InfoHero::setDebugAttr(hero.info->id, static_cast<int>(picked["id"].integer()));
                                   selected_->refreshBattleData();
                                   refreshAttrs();
                                   refreshUnits(false);
                               }));
    });
    button("bt_unload", [this] {
        if (!selectedIsHero()) return;
        // Follows the same order as loading: drop the set, recompute, then redraw both lists.
        InfoHero::clearDebugAttr(dynamic_cast<const HeroBase&>(*selected_).info->id);
        selected_->refreshBattleData();
        refreshAttrs();
        refreshUnits(false);
    });
    refreshUnits(true);
}

void FRAME_attr_debug::onCleanup() {
    // However it closes, by its button or by the back key, the battle goes on.
    MapFrameManager::resume(kPauseTag);
    UI_base::onCleanup();
}

// Tests the pointer, the type and the cast before it reads the record. The callers rely on this,
// as their cast to a reference would throw for a unit that is not a HeroBase.
bool FRAME_attr_debug::selectedIsHero() const {
    return selected_ && selected_->type == UnitType::kHero && dynamic_cast<const HeroBase*>(selected_.get()) &&
           dynamic_cast<const HeroBase&>(*selected_).info;
}

void FRAME_attr_debug::refreshUnits(bool isFirst) {
    std::vector<Ref<CombatUnit>> shownUnits;
    for (const auto& unit : WarMachine::getUnitsByCamp(WarMachine::kOwnCamp)) shownUnits.push_back(unit);
    for (const auto& pet : WarMachine::getPets()) shownUnits.push_back(pet);
    for (const auto& unit : WarMachine::getUnitsByCamp(WarMachine::kEnemyCamp)) shownUnits.push_back(unit);
    // Own units come first, then pets, then enemies, so the first selection falls on an own unit
    // when there is one.
    units_->setItems(shownUnits, true);
    if (!isFirst || shownUnits.empty()) return;
    // The list's index counts from 1, so this is the front unit. selectUnit is called as well, to
    // set selected_ and fill the attribute list.
    units_->setSelectedIndex(1);
    selectUnit(shownUnits.front());
}

void FRAME_attr_debug::selectUnit(const Ref<CombatUnit>& unit) {
    selected_ = unit;
    refreshAttrs();
}

void FRAME_attr_debug::refreshAttrs() {
    // Cleared first, so a direct refresh also cancels a delayed one that is still waiting.
    refreshPending_ = false;
    if (!selected_) return;
    std::vector<AttrDebugRow> rows;
    const auto& overrides = selected_->debugAttrs();
    for (const auto& [attr, value] : selected_->attrs.entries()) {
        const Row sheet = CsvParser::findCsvData("attr", attr.name());
        // Attributes without a sheet row have no name to show and are left out.
        if (!sheet) continue;
        rows.push_back({.id = attr.name(),
                        .value = value,
                        .name = sheet.text("name"),
                        .debugValue = overrides ? overrides->find(attr) : std::nullopt});
    }
    // Puts the rows in sheet order, whatever order the unit's entries come in.
    std::ranges::stable_sort(rows, {}, [](const AttrDebugRow& row) { return getAttrIndex(row.id).value_or(0); });
    attrs_->setItems(rows, true);
}

// Merges several edits into one refresh: the first sets the flag and starts the timer, and later
// ones return at once. The delay also lets the edit box's handler finish before a refresh replaces
// it.
void FRAME_attr_debug::delayRefreshAttrs() {
    if (refreshPending_) return;
    refreshPending_ = true;
    Looper::setTimeout(safeFunc([this] {
                           // If refreshAttrs has run in the meantime the flag is already down, and
                           // the timer does nothing.
                           if (refreshPending_) refreshAttrs();
                       }),
                       1);
}

void FRAME_attr_debug::modify(const std::string& attr, const std::string& text) {
    if (!selected_) return;
    // The override goes to the unit selected when the edit ends, and the list shows it after the
    // delayed refresh.
    selected_->setdebugAttrs(AttrId(attr), toNumber(text));
    delayRefreshAttrs();
}
