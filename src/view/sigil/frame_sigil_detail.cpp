/*
 * Shows one sigil in a pop-up: icon, name, score, level, lock and a list of attribute rows, with
 * buttons chosen by the open type. initUI() builds the fixed parts once, and refresh() fills them
 * from the sigil's current record. The attributes pass through rowsOf(), which turns the computed
 * values into typed rows, and the list picks each cell's layout and height by that type. A pop-up
 * may show a player's own sigil or one from another hero's copied board, and isOwned() tells them
 * apart for the lock.
 */
#include "view/sigil/frame_sigil_detail.h"

#include "model/attr/combat_attr.h"
#include "model/hero/info_hero.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/misc_config.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/item/detail_body.h"
#include "view/sigil/sigil_rows.h"

#include <map>

using enum FRAME_sigil_detail::OPEN_TYPE;

namespace {

constexpr double kDimmed = 150;

// The buttons that each open type shows. Types with two buttons mostly use components ending in
// _2, and an empty list means a pop-up without buttons.
const std::map<FRAME_sigil_detail::OPEN_TYPE, std::vector<std::string>> kButtons{
    {NONE, {}},
    {EQUIPON, {"bt_equipon"}},
    {EQUIPOFF, {"bt_equipoff"}},
    {COMPARE, {"bt_replace"}},
    {PICK, {"bt_pick"}},
    {DROP, {"bt_drop"}},
    {REMOVE, {"bt_remove"}},
    {DROP_EQUIPON, {"bt_equipon_2", "bt_drop_2"}},
    {DROP_COMPARE, {"bt_replace_2", "bt_drop_2"}},
    {ENHANCE_MAIN, {"bt_enhance_main"}},
    {ENHANCE_MAIN_MAT, {"bt_enhance_main_2", "bt_enhance_mat"}},
    {SELECT, {"bt_select"}},
    {SHOW, {"bt_show"}},
    {LOOK, {}},
};

using AttrRow = FRAME_sigil_detail::AttrRow;
using enum AttrRow::Type;

std::string colourName(int color) {
    // Colour 1 is index 0. Colour 0 wraps to a huge index and gives an empty name instead of
    // reading outside the table.
    const auto index = static_cast<std::size_t>(color - 1);
    return index < MiscConfig::sigilColorName.size() ? getSrcText(MiscConfig::sigilColorName.at(index)) : "";
}

/// A sigil not drawn yet names its kind's attributes, and says why they have no values.
std::vector<AttrRow> undrawnRows(const CombatAttr::SigilAttr& attrs) {
    // The first row has no type, which makes it a heading; the closing note is untyped as well and
    // takes the heading's layout.
    std::vector<AttrRow> rows{{getSrcText("魔纹属性")}};
    for (const AttrId attr : attrs.unvalued) rows.push_back({CombatAttr::getAttrName(attr), BASE});
    rows.push_back({getSrcText("品质在获得时决定"), std::nullopt, {.color = Style::font1, .opacity = kDimmed}});
    return rows;
}

// Builds the rows in display order: heading, base values, affixes, then the echo part if there is
// one. A sigil that is not drawn yet gets its own shorter list.
std::vector<AttrRow> rowsOf(const proto::sigilInfo& sigil, const CombatAttr::SigilAttr& attrs) {
    if (!attrs.isDrawn) return undrawnRows(attrs);
    std::vector<AttrRow> rows{{getSrcText("魔纹属性")}};
    for (const AttrValue& base : attrs.base) rows.push_back({SigilRows::describe(base.attr, base.value), BASE});
    for (const AttrValue& affix : attrs.affixes) {
        rows.push_back({CombatAttr::getAttrDesc(affix.attr, SigilRows::signedValue(affix.attr, affix.value)),
                        AFFIX,
                        {.color = Style::fontMagic}});
    }
    if (attrs.echo.empty()) return rows;

    const LabelStyle dim{.color = Style::font1, .opacity = kDimmed};
    // The heading names the colour from the sigil's table row, not one of a board position.
    const int color = CsvParser::getCsvData("sigil", sigil.base_id).integer("color");
    rows.push_back({StringUtil::replace(getSrcText("共鸣属性（{1}）"), colourName(color)), std::nullopt,
                    attrs.isEchoActive ? LabelStyle() : dim});
    for (const AttrValue& echo : attrs.echo) {
        // An active echo shows its values in the same form as the base rows. An inactive one is
        // described through getAttrDesc and dimmed like its heading.
        const std::string text =
            attrs.isEchoActive ? SigilRows::describe(echo.attr, echo.value)
                               : CombatAttr::getAttrDesc(echo.attr, SigilRows::signedValue(echo.attr, echo.value));
        rows.push_back({text, ECHO, attrs.isEchoActive ? LabelStyle{.color = Style::font1} : dim});
    }
    return rows;
}

}

class LIST_sigil_attr final : public ListOf<AttrRow> {
public:
    explicit LIST_sigil_attr(const engine::Rect& box)
        : ListOf(box,
                 {.cell = "cell_sigil_attr", .extent = 34, .topSpace = 5, .bottomSpace = 10, .noEmptyText = true}) {}

private:
    static constexpr double kHeadingHeight = 45;
    static constexpr double kAffixHeight = 35;

    // The layout's name ends in the type's numeric value, so renumbering the enum changes which
    // layout a row gets. Untyped rows use the list's default cell.
    std::string getCellName(int row) override {
        const auto type = getData(row).type;
        return type ? "cell_sigil_attr_" + std::to_string(*type) : cellName;
    }
    engine::Size getCellSize(int row) override {
        const auto type = getData(row).type;
        // Headings are 45 high, affixes 35, and the other types keep the list's extent of 34. The
        // heights have to fit the layouts that getCellName() picks.
        const double height = !type ? kHeadingHeight : *type == AFFIX ? kAffixHeight : cellSize.height;
        return {cellSize.width, height};
    }
    void onCellInit(UILayout& ui, const AttrRow& row, int) override {
        // A heading's layout is also an affix bar's, whose bar the heading does not show.
        if (!row.type) {
            ui.show("bar_bg", false);
            ui.show("bar", false);
            ui.createLabelOnFlag("flag_desc", "");
        }
        ui.createUbbOnFlag("flag_attr", row.text, {.style = row.style}, true);
    }
};

void FRAME_sigil_detail::open(const SigilRef& sigilInfo, OPEN_TYPE openType, Actions actions) {
    PopManager::open(make<FRAME_sigil_detail>(sigilInfo, openType, std::move(actions)));
}

// Only the offered sigil gets the buttons and actions; the one compared with it opens as NONE.
// container_ is set on the offered one alone, after the pair has been opened.
void FRAME_sigil_detail::openCompare(const SigilRef& sigilInfo, OPEN_TYPE openType, const SigilRef& compareSigilInfo,
                                     Actions actions) {
    const auto offered = make<FRAME_sigil_detail>(sigilInfo, openType, std::move(actions));
    offered->container_ = DetailBody::openPair(offered, make<FRAME_sigil_detail>(compareSigilInfo, NONE));
}

// Shows a sigil as worn by the given hero, whose board then decides how its attributes are judged.
void FRAME_sigil_detail::openShown(const SigilRef& sigilInfo, const HeroRef& shownHero) {
    PopManager::open(make<FRAME_sigil_detail>(sigilInfo, NONE, Actions{}, shownHero));
}

FRAME_sigil_detail::FRAME_sigil_detail(SigilRef sigilInfo, OPEN_TYPE openType, Actions actions, HeroRef shownHero)
    : UI_base("frame_sigil_detail", BIG_TYPE::POP), sigilInfo_(std::move(sigilInfo)), openType_(openType),
      actions_(std::move(actions)), shownHero_(std::move(shownHero)) {}

void FRAME_sigil_detail::initUI() {
    blockTouches("bg");
    initButtons();
    DetailBody::showUnique(*this, "", "flag_attr");
    attrs_ = createListOnFlag<LIST_sigil_attr>("flag_attr");
    initLock();
}

void FRAME_sigil_detail::initButtons() {
    // The pop-up to act on is looked up when the callback runs, because openCompare() sets
    // container_ only after openPair() returns.
    if (DetailBody::showButtons(*this, kButtons, openType_, actions_,
                                [this] { return DetailBody::popUpOf(*this, container_); })) {
        // Space is made only when showButtons() reports true, so a pop-up without buttons keeps
        // its full list.
        DetailBody::makeRoomForButtons(*this, {"bg2"}, "flag_attr", DetailBody::kButtonBand);
    }
}

bool FRAME_sigil_detail::isOwned() const {
    // A hero that carries its own sigil records is a copy, and its sigils do not count as the
    // player's even if an id matches. Otherwise the sigil needs an id that InfoSigil knows.
    const bool isCopy = shownHero_ && shownHero_->sigils.has();
    return !isCopy && sigilInfo_->id.has() && InfoSigil::getInfo(sigilInfo_->id);
}

void FRAME_sigil_detail::initLock() {
    const auto lock = component("lock");
    lock->setDepth(kLabelDepth + 1);
    // Opacity is used because refresh() calls show() on the lock later and would undo a plain
    // hide.
    if (openType_ == LOOK) return lock->setOpacity(0);
    // Only a sigil that the player holds can be locked: one of another player's board shows its lock and takes no taps.
    if (!isOwned()) return;
    button("lock", [this] {
        // Asked again on tap, since the sigil may have left the player's store while the pop-up
        // was open.
        if (!isOwned()) return;
        InfoSigil::lock(sigilInfo_->id, safeFunc([this](const auto&) { refresh(); }));
    });
}

void FRAME_sigil_detail::refresh() {
    // Fetches the latest record by id, but not for a copied board, where the id could lead to a
    // different sigil of the player's. If nothing is found, the record at hand stays.
    if (sigilInfo_->id.has() && !(shownHero_ && shownHero_->sigils.has())) {
        if (const SigilRef current = InfoSigil::getInfo(sigilInfo_->id)) sigilInfo_ = current;
    }
    show("lock", sigilInfo_->id.has());
    // Frame 1 is the open lock, frame 2 the closed one.
    component("lock")->setFrame(static_cast<int>(sigilInfo_->locked) + 1);
    widgetOnFlag<DropSlot>("flag_icon", "slot_01")->setDrop({DropType::SIGIL, sigilInfo_});
    const Row kind = CsvParser::getCsvData("sigil", sigilInfo_->base_id);
    createLabelOnFlag("flag_name", kind.text("name"),
                      {.color = InfoHero::getQualityColor(InfoSigil::getQuality(*sigilInfo_)), .noLocal = true});
    // The shown hero takes precedence over the sigil's wearer. With neither, the attributes are
    // computed without a hero.
    const HeroRef judge = shownHero_ ? shownHero_ : InfoSigil::getEquipedHero(*sigilInfo_);
    const CombatAttr::SigilAttr attrs = CombatAttr::getSigilAttr(*sigilInfo_, judge ? &*judge : nullptr);
    // Before its quality is drawn a sigil has no score, and a level without a row is not one yet either.
    show("flag_score", attrs.isDrawn);
    if (attrs.isDrawn) replaceLabelOnFlag("flag_score", {InfoSigil::getScore(*sigilInfo_)});
    show("flag_level", static_cast<bool>(CsvParser::findCsvData("sigil_base_num", sigilInfo_->level)));
    replaceLabelGroupOnFlag("flag_level", {{LabelText(*sigilInfo_->level), {.color = Style::font3}}});
    // The rows are rebuilt on each refresh, as a new record or wearer can change the values and
    // whether the echo is active.
    attrs_->setItems(rowsOf(*sigilInfo_, attrs));
}
