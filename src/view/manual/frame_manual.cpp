/*
 * Draws the codex hub, the collection screens that it opens and the card of a tapped entry.
 * ManualCollection::initUI does the shared building: it asks the subclass for its grids through
 * makeGrid and makeLinkGrid, sends their taps to the card and lists the bonuses of its type. The
 * grids derive from ManualGrid, which draws a GridItem as a title, a blank or an entry, and leaves
 * the look of titles to its subclasses. Grids and card both draw through showEntry, so an entry
 * looks alike in both. The hub redraws when its data changes, whereas a collection reads its data
 * once, while it is built.
 */
#include "view/manual/frame_manual.h"

#include "engine/director.h"
#include "model/manual/info_manual.h"
#include "model/manual/info_manual_monster.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/sheet_util.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/common/drop_slot.h"
#include "view/manual/codex_cells.h"
#include "view/manual/frame_manual_fish.h"
#include "view/manual/frame_manual_monster.h"

#include <algorithm>
#include <cmath>

using InfoManual::GridItem;
using Localization::getSrcText;
namespace TYPE = InfoManual::TYPE;

namespace {

constexpr double kHubMaskOpacity = 150;
constexpr double kCardMaskOpacity = 200;
constexpr double kEntryHeight = 120;
constexpr double kSmallEntryHeight = 90;
constexpr double kAvatarTitleHeight = 40;
constexpr double kLinkTitleHeight = 35;
// Serves twice: as the spacing handed to the list and as the extra height that getCellSize adds to
// a row.
constexpr double kCellGap = 5;
constexpr double kAttrHeight = 35;
constexpr double kWideAttrCell = 300; // the width of a bonus cell, which the weapons' column holds
constexpr double kTabHeight = 80;
constexpr double kSilhouetteOpacity = 150;
constexpr int kColumns = 4;
// Also passed to getListSpLink and getListPetLink, so that the items are laid out for the same
// number of columns as the grid that shows them. isTitleRow looks at the first item of a row
// alone, so a title must fall there.
constexpr int kLinkColumns = 6;
// Shared by the avatar grid and getListAvatar for the same reason as kLinkColumns.
constexpr int kAvatarColumns = 4;
// Kept between the name, the bonus and the rule line of a link title.
constexpr double kRuleGap = 10;
// Left free between the rule line and the right edge of the row.
constexpr double kRuleEnd = 5;

/// A value as a plain decimal number: 12, 0.5.
std::string plain(double value) {
    // Four fixed decimals guarantee a point in a finite number, so the loop below stops there at
    // the latest and never eats the zeros of a whole number: 10 goes from "10.0000" to "10." and
    // then "10".
    std::string text = fmt::format("{:.4f}", value);
    while (text.back() == '0') text.pop_back();
    // A whole number has lost all its decimals by now and still ends in the point; 0.5 ends in a
    // digit and stays as it is.
    if (text.back() == '.') text.pop_back();
    return text;
}

struct Bonus {
    std::string name;
    std::string value; ///< "+" and the value, with the attribute's unit
};

// The attribute's id finds its row in the "attr" table, which supplies both the name and the text
// that follows the number.
Bonus bonusOf(const std::string& attr, double value) {
    const Row row = CsvParser::getCsvData("attr", attr);
    return {row.text("name"), "+" + plain(value) + row.text("text_add")};
}

/// The row's own bonuses, unsummed, in column order.
std::vector<Bonus> bonusesOf(const Row& row) {
    std::vector<Bonus> bonuses;
    // Each group joins one attribute column with its value column, under the short keys that the
    // loop body reads.
    for (const Row& group : SheetUtil::getColumnList(row, {"attr_", "attr_value_"}, {"attr", "value"})) {
        bonuses.push_back(bonusOf(group.text("attr"), group.number("value")));
    }
    return bonuses;
}

/// What a cell of a type shows: a preview record in a slot, and whether the codex has the entry.
struct Shown {
    rewardInfo drop;
    // Null when the codex doesn't have the entry; showEntry takes ownership from this alone.
    InfoManual::EntryRef entry;
};

// The preview and the entry are looked up separately, so an entry that isn't owned still has a
// picture to show as a silhouette.
Shown shownOf(int type, const Row& row) {
    switch (type) {
    case TYPE::SP:
        return {{DropType::HERO, HeroRef(InfoManual::getHeroInfo(row.id()))}, InfoManual::getDataSp(row.id())};
    case TYPE::PET: {
        // A pet is looked up by species and not by the id of its row, so any row of the species
        // gives the same result.
        const int species = row.integer("pet_id");
        return {{DropType::PET, InfoManual::getPetInfo(species)}, InfoManual::getDataPet(species)};
    }
    case TYPE::ARTIFACT:
        return {{DropType::ARTIFACT, InfoManual::getArtifactInfo(row.id())}, InfoManual::getDataArtifact(row.id())};
    case TYPE::AVATAR:
        return {{DropType::EQUIP, EquipRef(InfoManual::getEquipInfo(row.id()))}, InfoManual::getDataAvatar(row.id())};
    // Weapons have no case of their own: whatever isn't matched above is looked up as a weapon.
    default:
        return {{DropType::EQUIP, EquipRef(InfoManual::getEquipInfo(row.id()))}, InfoManual::getDataWeapon(row.id())};
    }
}

// Heroes and pets are shown without level and stars; the other types keep the slot's default mode.
SlotMode modeOf(int type) {
    return type == TYPE::SP || type == TYPE::PET ? SlotMode{.no_level = true, .no_star = true} : SlotMode{};
}

/// An owned entry in its own colours, an unowned one as a dark silhouette at opacity 150.
void showEntry(DropSlot& slot, int type, const Row& row, bool withNew, UILayout* badgeHolder) {
    const Shown shown = shownOf(type, row);
    slot.setDrop(shown.drop, modeOf(type));
    const bool owned = shown.entry != nullptr;
    // The slot may have no icon. The colour is set in both cases, so nothing depends on what the
    // icon had before.
    if (slot.icon) slot.icon->setColor(owned ? Style::white : Style::black);
    slot.setOpacity(owned ? 255 : kSilhouetteOpacity);
    // The card passes null here, as it has no badge to draw.
    if (badgeHolder) {
        // Raised above the labels, which would otherwise be able to cover the badge.
        badgeHolder->component("new")->setDepth(UILayout::kLabelDepth + 1);
        // Ownership is tested before is_new because the entry is null for an unowned one. The call
        // is made for false too, which hides the badge instead of leaving it in its earlier state.
        Codex::showNew(*badgeHolder, "new", withNew && owned && shown.entry->is_new == 1);
    }
}

// The cases follow those of shownOf, pets again by species. Avatars and weapons share the "equip"
// table and so fall to the default.
std::string nameOf(int type, const Row& row) {
    switch (type) {
    case TYPE::SP: return CsvParser::getCsvData("hero_sp", row.id()).text("name");
    case TYPE::PET: return CsvParser::getCsvData("pet", row.integer("pet_id")).text("name");
    case TYPE::ARTIFACT: return CsvParser::getCsvData("artifact", row.id()).text("name");
    default: return CsvParser::getCsvData("equip", row.id()).text("name");
    }
}

/// The layouts and heights of one grid.
struct GridLook {
    std::string entryCell;
    double entryHeight;
    std::string slotLayout;
    // A grid without titles repeats its entry layout and height here.
    std::string titleCell;
    double titleHeight;
};

}

// ---- The grids

/// A grid of entries of one type, in which a row whose first item is a title is drawn as a title row.
class ManualGrid : public ListOf<GridItem> {
public:
    // The base class is initialised before the members, so it reads the layout and height while
    // `look` is still whole; the move into look_ comes after that.
    ManualGrid(const engine::Rect& box, int type, int cols, GridLook look)
        : ListOf(box, {.cell = look.entryCell, .extent = look.entryHeight, .cols = cols}), type_(type), cols_(cols),
          look_(std::move(look)) {
        setSpace(kCellGap, kCellGap);
    }

protected:
    bool isTitleRow(int row) {
        // Rows and items are both counted from 1: with 4 columns, row 3 starts at item (3 - 1) * 4
        // + 1 = 9.
        const int first = (row - 1) * cols_ + 1;
        // The bound is tested first, so getData isn't asked for an item past the end; such a row
        // counts as an entry row.
        return first <= getItemCount() && getData(first).line;
    }

    std::string getCellName(int row) override { return isTitleRow(row) ? look_.titleCell : look_.entryCell; }

    // Asks isTitleRow just as getCellName does, so that the height always fits the layout chosen.
    // With the gap, an entry row of 120 takes 125 and an avatar title of 40 takes 45.
    engine::Size getCellSize(int row) override {
        return {rect.width, (isTitleRow(row) ? look_.titleHeight : look_.entryHeight) + kCellGap};
    }

    void onCellInit(UILayout& ui, const GridItem& item, int) override {
        // Set for every item, so a cell that was hidden for a blank comes back when it gets an
        // entry.
        ui.setVisible(!item.empty);
        if (item.empty) return;
        // A title has to leave here, since its layout isn't the entry's and the code below needs
        // the entry's slot and badge.
        if (item.line) return showTitle(ui, item);
        const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot", look_.slotLayout);
        showEntry(*slot, type_, item.csv, true, &ui);
        ui.expose("slot", std::vector{slot});
    }

    // Does nothing by default; the grids whose items include titles override it.
    virtual void showTitle(UILayout& /*ui*/, const GridItem& /*item*/) {}

    /// A set's name, its first bonus, and a rule line over what is left of the row.
    void showLinkTitle(UILayout& ui, const std::string& name, const LabelStyle& nameStyle, const Row& bonusRow) {
        const auto label = ui.createLabelOnFlag("flag_name", name, nameStyle);
        // The right edge of what has been drawn so far, which moves on past the name and then the
        // bonus. A name at 10 that is 80 wide gives 90, so the bonus starts at 100; if that is 60
        // wide, the rule line starts at 170.
        double end = ui.flag("flag_name").x + (label ? label->getContentSize().width : 0);
        // A link set may have no bonus row; an empty list then takes the branch that clears the
        // bonus text.
        const std::vector<Bonus> bonuses = bonusRow ? bonusesOf(bonusRow) : std::vector<Bonus>{};
        if (bonuses.empty()) {
            ui.removeLabelGroupOnFlag("flag_attr");
        } else {
            UIFlag& place = ui.flag("flag_attr");
            // Worked out afresh from the end of the name and not from the flag's old position, so
            // drawing the title again doesn't make it drift.
            place.x = end + kRuleGap;
            const LabelGroup group = ui.createLabelGroupOnFlag(
                "flag_attr", {{bonuses.front().name + " ", {}}, {bonuses.front().value, {.color = Style::font3}}});
            end = place.x + group.width;
        }
        const double rowWidth = rect.width;
        const auto line = ui.component("line");
        const double start = end + kRuleGap;
        // A long name and bonus can use up the row. The line is then hidden, as its length would
        // be zero or negative; in a row 600 wide a start of 170 leaves 600 - 5 - 170 = 425.
        line->setVisible(rowWidth - kRuleEnd > start);
        if (rowWidth - kRuleEnd > start) {
            line->setPos(start, {});
            line->setSize(rowWidth - kRuleEnd - start, {});
        }
    }

    int type_;
    // Kept here because isTitleRow needs it to find the first item of a row.
    int cols_;
    GridLook look_;
};

namespace {

GridLook entryLook() {
    return {"cell_manual", kEntryHeight, "slot_01", "cell_manual", kEntryHeight};
}

// Both link grids use the small cells, and differ at most in the layout of the title.
GridLook linkLook(const std::string& titleCell) {
    return {"cell_manual_s", kSmallEntryHeight, "slot_04", titleCell, kLinkTitleHeight};
}

// Wraps each row as an entry, in the order given, with neither titles nor blanks; for the
// collections that aren't grouped.
std::vector<GridItem> flat(const std::vector<Row>& rows) {
    std::vector<GridItem> items;
    for (const Row& row : rows) items.push_back({.csv = row});
    return items;
}

}

class LIST_manual_sp final : public ManualGrid {
public:
    explicit LIST_manual_sp(const engine::Rect& box) : ManualGrid(box, TYPE::SP, kColumns, entryLook()) {}
};

class LIST_manual_pet final : public ManualGrid {
public:
    explicit LIST_manual_pet(const engine::Rect& box) : ManualGrid(box, TYPE::PET, kColumns, entryLook()) {}
};

class LIST_manual_equip final : public ManualGrid {
public:
    LIST_manual_equip(const engine::Rect& box, int type) : ManualGrid(box, type, kColumns, entryLook()) {}
};

class LIST_manual_artifact final : public ManualGrid {
public:
    explicit LIST_manual_artifact(const engine::Rect& box) : ManualGrid(box, TYPE::ARTIFACT, kColumns, entryLook()) {}
};

class LIST_manual_avatar final : public ManualGrid {
public:
    LIST_manual_avatar(const engine::Rect& box, int cols = kAvatarColumns)
        : ManualGrid(box, TYPE::AVATAR, cols,
                     {"cell_manual", kEntryHeight, "slot_01", "cell_manual_avatar_line", kAvatarTitleHeight}) {}

private:
    // The title is the name of the item's class, with no bonus and no rule line to fit.
    void showTitle(UILayout& ui, const GridItem& item) override {
        ui.createLabelOnFlag("flag_name", item.classCSV.text("name"));
    }
};

class LIST_manual_sp_link final : public ManualGrid {
public:
    LIST_manual_sp_link(const engine::Rect& box, int cols = kLinkColumns)
        : ManualGrid(box, TYPE::SP, cols, linkLook("cell_manual_sp_line")) {}

private:
    // The set's own row gives both the name and the bonus; the name turns golden when the item is
    // flagged allOK.
    void showTitle(UILayout& ui, const GridItem& item) override {
        showLinkTitle(ui, item.linkCSV.text("name"), item.allOK ? LabelStyle{.color = Style::golden} : LabelStyle{},
                      item.linkCSV);
    }
};

class LIST_manual_pet_link final : public ManualGrid {
public:
    LIST_manual_pet_link(const engine::Rect& box, int cols = kLinkColumns)
        : ManualGrid(box, TYPE::PET, cols, linkLook("cell_manual_sp_line")) {}

private:
    // Unlike a hero set, the bonus isn't in the type's own row: getPetLink picks it by the type's
    // id and the item's count.
    void showTitle(UILayout& ui, const GridItem& item) override {
        showLinkTitle(ui, item.typeCSV.text("name"), {}, InfoManual::getPetLink(item.typeCSV.id(), item.count));
    }
};

/// The type's bonuses, one attribute to a row, in a cell as wide as the column that holds them.
class LIST_manual_attr final : public ListOf<AttrValue> {
public:
    // The layout is chosen once from the width of the box: 299 takes the small cell, 300 the wide
    // one.
    explicit LIST_manual_attr(const engine::Rect& box)
        : ListOf(box, {.cell = box.width < kWideAttrCell ? "cell_manual_attr_s" : "cell_manual_attr",
                       .extent = kAttrHeight}) {}

private:
    void onCellInit(UILayout& ui, const AttrValue& attr, int) override {
        const Bonus bonus = bonusOf(attr.attr.name(), attr.value);
        ui.createLabelOnFlag("flag_name", bonus.name);
        ui.createLabelOnFlag("flag_value", bonus.value, {.color = Style::font3, .noLocal = true});
    }
};

/// "平铺" and "羁绊": every entry, and the link sets.
class LIST_manual_tab final : public ListOf<std::string> {
public:
    explicit LIST_manual_tab(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_manual_tab", .extent = kTabHeight, .isBounc = false}) {}

private:
    void setUp() override {
        ListOf::setUp();
        // Selection is switched on after the base set-up; onCellSelected relies on it to swap the
        // two faces of a tab.
        setSelectEnabled(true);
    }

    void onCellInit(UILayout& ui, const std::string& name, int) override {
        // Both faces carry the text, since either may be the visible one.
        for (const char* face : {"tab_on", "tab_off"}) ui.component(face)->addLabel(getSrcText(name));
    }

    void onCellSelected(UILayout& ui, const std::string&, bool selected, bool) override {
        ui.show("tab_on", selected);
        ui.show("tab_off", !selected);
    }
};

// ---- The hub

void FRAME_manual::open() {
    PopManager::open(make<FRAME_manual>(), {.maskOpacity = kHubMaskOpacity});
}

int FRAME_manual::countRedot() {
    return InfoManualMonster::countRedot();
}

void FRAME_manual::initUI() {
    blockTouches("bg");
    closeButton();
    button("bt_monster", [] { FRAME_manual_monster::open(); });
    button("bt_fish", [] { FRAME_manual_fish::open(); });
    button("bt_sp", [] { FRAME_manual_sp::open(); });
    // The weapon screen takes its type as an argument; the others know their own.
    button("bt_weapon", [] { FRAME_manual_equip::open(TYPE::WEAPON); });
    button("bt_avatar", [] { FRAME_manual_avatar::open(); });
    button("bt_pet", [] { FRAME_manual_pet::open(); });
    button("bt_artifact", [] { FRAME_manual_artifact::open(); });
}

void FRAME_manual::refresh() {
    Codex::showNew(*this, "new_monster", InfoManualMonster::countRedot() > 0);
    const std::pair<const char*, int> collections[] = {{"sp", TYPE::SP},
                                                       {"weapon", TYPE::WEAPON},
                                                       {"avatar", TYPE::AVATAR},
                                                       {"pet", TYPE::PET},
                                                       {"artifact", TYPE::ARTIFACT}};
    // The short name is the key to both parts of the layout: "pet" stands for the badge "new_pet"
    // and the flag "flag_count_pet". A new collection needs both under these names.
    for (const auto& [name, type] : collections) {
        Codex::showNew(*this, std::string("new_") + name, InfoManual::checkNew(type));
        const InfoManual::Count counted = InfoManual::count(type);
        replaceLabelOnFlag(std::string("flag_count_") + name, {counted.collected, counted.total},
                           {.color = Style::font3});
    }
}

void FRAME_manual::subscribe() {
    // Both topics are needed because refresh reads both models: the monster one for its badge, the
    // other for the counts and marks.
    ManagerInfo::onDataChange(this, {InfoManual::kTopic, InfoManualMonster::kTopic},
                              [this](const DataChange&) { delayCall("refresh", [this] { refresh(); }); });
}

// ---- The collections

void ManualCollection::initUI() {
    blockTouches("bg");
    // Not all the layouts that share this code have a top bar.
    if (hasComponent("bg_top")) blockTouches("bg_top");
    closeButton();
    grid_ = makeGrid("flag_list");
    // Null for a collection without link sets, which then has no tabs either.
    linkGrid_ = makeLinkGrid("flag_list_link");
    for (const auto& grid : {grid_, linkGrid_}) {
        if (!grid) continue;
        grid->setTapGroup();
        // Each grid has its own holder, so the two don't share one while they take turns on the
        // screen.
        grid->useHolder(grid == linkGrid_ ? "holder_link" : "holder");
        // The grid is captured as a plain pointer: the handler belongs to the grid, and a Ref in
        // it would make the grid hold on to itself.
        grid->on(List::kTap, [this, grid = grid.get()](const ListEvent& tap) {
            // Both grids must therefore be lists of GridItem; with another item type the cast
            // throws std::bad_any_cast.
            const auto& item = std::any_cast<const GridItem&>(tap.item);
            // Titles and blanks are cells too and can be tapped, but have no entry to open.
            if (item.line || item.empty) return;
            const auto slot = tap.ui->getMember("flag_slot").as<DropSlot>();
            const engine::Vec2 corner = grid->toScreen(tap.point);
            // Without a slot the card is still placed, at the tapped point with a size of zero.
            const engine::Size size = slot ? slot->getContentSize() : engine::Size{};
            FRAME_manual_mini::open({corner.x, corner.y, size.width, size.height}, type_, item.csv);
        });
    }
    if (linkGrid_) {
        const auto tabs = createListOnFlag<LIST_manual_tab>("flag_tab");
        tabs->setTapGroup();
        tabs->setItems({"平铺", "羁绊"});
        tabs->addTap([this, tabs = tabs.get()](const auto& tap) {
            tabs->setSelectedIndex(tap.index);
            selectTab(tap.index);
        });
        // Both calls are needed: this one marks the tab, the next shows its grid. Tabs count from
        // 1, the first being the full grid.
        tabs->setSelectedIndex(1);
        selectTab(1);
    }

    std::vector<AttrValue> bonuses;
    switch (type_) {
    case TYPE::SP: bonuses = InfoManual::getAttrSp(); break;
    case TYPE::PET: bonuses = InfoManual::getAttrPet(); break;
    case TYPE::AVATAR: bonuses = InfoManual::getAttrAvatar(); break;
    case TYPE::ARTIFACT: bonuses = InfoManual::getAttrArtifact(); break;
    default: bonuses = InfoManual::getAttrWeapon();
    }
    const auto bonusList = createListOnFlag<LIST_manual_attr>("flag_attr");
    bonusList->setEmptyText(getSrcText("收集图鉴中的条目\\n可获得属性加成"));
    bonusList->setItems(std::move(bonuses));
    replaceLabelOnFlag("flag_score", {InfoManual::getAttrUp(type_)});
    // Three collections share one layout that holds all three titles, so the two that don't match
    // are hidden. Layouts without these titles are passed over.
    for (const auto& [title, type] : {std::pair{"title_weapon", TYPE::WEAPON}, std::pair{"title_avatar", TYPE::AVATAR},
                                      std::pair{"title_artifact", TYPE::ARTIFACT}}) {
        if (hasComponent(title)) show(title, type == type_);
    }
    // Done last, after the grids have been given their items, and skipped when nothing is new.
    // Opening the screen is enough; no entry needs to be tapped.
    if (InfoManual::checkNew(type_)) InfoManual::mark(type_);
}

// Needs both grids, so it may be called only where linkGrid_ has been checked, as initUI does.
void ManualCollection::selectTab(int index) {
    const Ref<List> shown = index == 1 ? grid_ : linkGrid_;
    grid_->setVisible(index == 1);
    linkGrid_->setVisible(index == 2);
    // The grid that comes into view starts from its beginning, wherever it was left.
    shown->scrollToMin();
}

void FRAME_manual_sp::open() {
    PopManager::open(make<FRAME_manual_sp>());
}
FRAME_manual_sp::FRAME_manual_sp() : ManualCollection("frame_manual_sp", TYPE::SP) {}
Ref<List> FRAME_manual_sp::makeGrid(const std::string& flag) {
    const auto grid = createListOnFlag<LIST_manual_sp>(flag);
    grid->setItems(flat(InfoManual::getListSp()));
    return grid;
}
Ref<List> FRAME_manual_sp::makeLinkGrid(const std::string& flag) {
    const auto grid = createListOnFlag<LIST_manual_sp_link>(flag);
    // Must be the column count that the grid was made with, here its default; otherwise titles
    // would no longer start a row.
    grid->setItems(InfoManual::getListSpLink(kLinkColumns));
    return grid;
}

void FRAME_manual_pet::open() {
    PopManager::open(make<FRAME_manual_pet>());
}
FRAME_manual_pet::FRAME_manual_pet() : ManualCollection("frame_manual_pet", TYPE::PET) {}
Ref<List> FRAME_manual_pet::makeGrid(const std::string& flag) {
    const auto grid = createListOnFlag<LIST_manual_pet>(flag);
    grid->setItems(flat(InfoManual::getListPet()));
    return grid;
}
Ref<List> FRAME_manual_pet::makeLinkGrid(const std::string& flag) {
    const auto grid = createListOnFlag<LIST_manual_pet_link>(flag);
    grid->setItems(InfoManual::getListPetLink(kLinkColumns));
    return grid;
}

void FRAME_manual_equip::open(int type) {
    PopManager::open(make<FRAME_manual_equip>(type));
}
FRAME_manual_equip::FRAME_manual_equip(int type) : ManualCollection("frame_manual_equip", type) {}
Ref<List> FRAME_manual_equip::makeGrid(const std::string& flag) {
    const auto grid = createListOnFlag<LIST_manual_equip>(flag, type_);
    // The rows are the weapons whatever the type is, while the type decides lookups, bonuses and
    // title; the two agree for TYPE::WEAPON, which the hub passes.
    grid->setItems(flat(InfoManual::getListWeapon()));
    return grid;
}

void FRAME_manual_avatar::open() {
    PopManager::open(make<FRAME_manual_avatar>());
}
FRAME_manual_avatar::FRAME_manual_avatar() : ManualCollection("frame_manual_equip", TYPE::AVATAR) {}
Ref<List> FRAME_manual_avatar::makeGrid(const std::string& flag) {
    const auto grid = createListOnFlag<LIST_manual_avatar>(flag);
    grid->setItems(InfoManual::getListAvatar(kAvatarColumns));
    return grid;
}

void FRAME_manual_artifact::open() {
    PopManager::open(make<FRAME_manual_artifact>());
}
FRAME_manual_artifact::FRAME_manual_artifact() : ManualCollection("frame_manual_equip", TYPE::ARTIFACT) {}
Ref<List> FRAME_manual_artifact::makeGrid(const std::string& flag) {
    const auto grid = createListOnFlag<LIST_manual_artifact>(flag);
    grid->setItems(flat(InfoManual::getListArtifact()));
    return grid;
}

// ---- The entry card

void FRAME_manual_mini::open(const engine::Rect& rect, int type, const Row& row) {
    const auto card = make<FRAME_manual_mini>(rect, type, row);
    // place runs from onOpen and again once open has returned. It works from rect_ and the current
    // sizes and not from its last result, so a repeat does no harm.
    PopManager::open(card, {.onOpen = [card = card.get()] { card->place(); },
                            .animType = PopManager::ANIM_TYPE::NONE,
                            .maskOpacity = kCardMaskOpacity});
    card->place();
}

void FRAME_manual_mini::initUI() {
    blockTouches("bg");
    const auto slot = widgetOnFlag<DropSlot>("flag_slot", "slot_01");
    showEntry(*slot, type_, row_, false, nullptr);
    createLabelOnFlag("flag_name", nameOf(type_, row_));
    // A pet's bonuses depend on its quality, so they come from the row for its species and that
    // quality, not from the row that was tapped.
    const Row bonusRow = type_ == TYPE::PET ? InfoManual::getPetCSV(row_.integer("pet_id"),
                                                                    InfoManual::getPetQuality(row_.integer("pet_id")))
                                            : row_;
    std::vector<GroupPiece> lines;
    for (const Bonus& bonus : bonusesOf(bonusRow)) {
        // The break goes before each bonus but the first, so the text doesn't end in an empty
        // line: two bonuses make five pieces.
        if (!lines.empty()) lines.push_back({"\n", {}});
        lines.push_back({bonus.name + " ", {}});
        lines.push_back({bonus.value, {.color = Style::font3, .noLocal = true}});
    }
    createLabelGroupOnFlag("flag_attr", lines);
}

/// Beside the tapped cell: below it in the upper half of the screen, above it in the lower; moved in as far as it takes
/// to stand whole in the view, since a cell near an edge would leave part of the card outside it.
void FRAME_manual_mini::place() {
    const double scale = getBigScale();
    const engine::Size size = getContentSize();
    const double width = size.width * scale;
    const double height = size.height * scale;
    const engine::Size view = engine::Director::viewSize();
    const double centreX = rect_.x + rect_.width / 2;
    // The y axis points up and the rect's corner is its lower left. In a view 720 high, a cell at
    // 500 with height 100 has its centre at 550, above 360, so a card 200 high gets its bottom at
    // 300 and its top touches the cell.
    const bool upperHalf = rect_.y + rect_.height / 2 > view.height / 2;
    const double bottom = upperHalf ? rect_.y - height : rect_.y + rect_.height;
    setScale(scale);
    // std::clamp needs an upper bound no lower than the lower one, hence the inner max; a card
    // larger than the view is held at 0. In a view 1280 wide, a card 400 wide centred on 1200
    // would start at 1000 and is moved back to 880.
    setPosition({std::clamp(centreX - width / 2, 0.0, std::max(0.0, view.width - width)),
                 std::clamp(bottom, 0.0, std::max(0.0, view.height - height))});
}
