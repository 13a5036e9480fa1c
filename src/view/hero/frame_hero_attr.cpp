/*
 * Turns the rows of "attr_show" and a hero's attribute values into one flat list of headers and
 * attribute lines. entriesOf prepares the texts, hints included, before the list is filled;
 * LIST_hero_attr then picks each row's cell and height by which type the variant holds. Grades and
 * growth are the exception: they are read from the hero while a cell is filled, so the list must
 * know the hero before it gets its items.
 */
#include "view/hero/frame_hero_attr.h"

#include "model/attr/combat_attr.h"
#include "model/hero/info_hero.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "ui/list_of.h"
#include "view/common/tiny_hint.h"
#include "view/hero/hero_display.h"
#include "view/hero/hero_screen_common.h"

#include <algorithm>
#include <variant>

namespace {

constexpr double kRowHeight = 40;
constexpr double kHeaderHeight = 60;
constexpr double kHintLift = 10;

// Place is handed to setFrame as it stands, so its numbers must keep matching the frames, which
// start at 1.
struct AttrLine {
    /// The frames of the cell's background.
    enum Place { kFirst = 1, kMiddle, kLast };

    std::string attr;
    std::string name;
    std::string value;
    Place pos = kMiddle;
    std::string hint;
};

/// A group's header, or an attribute.
using AttrEntry = std::variant<std::string, AttrLine>;

// Replaces the tags in a description with the hero's values in colour. The tag itself is the
// attribute's key; one that values does not hold gives a fixed text instead of a number.
std::string fillHint(const std::string& desc, const AttrSet& values) {
    const auto highlighted = [&](const std::string&, bool, const std::string& tag) {
        const std::optional<double> value = values.find(tag);
        return std::optional("[color=247,212,188]" + (value ? LabelText(*value).text : getSrcText("未知属性#value")) +
                             "[/color]");
    };
    return StringUtil::replaceTag(desc, highlighted, {});
}

std::vector<AttrEntry> entriesOf(const proto::heroInfo& hero) {
    const AttrSet values = HeroDisplay::attributesOf(hero, {});
    std::vector<Row> rows = CsvParser::getCsvRaw("attr_show");
    // Groups are found by comparing neighbours, so rows of one type must follow each other in the
    // order of their ids; a type that came back later would get a second header.
    std::ranges::sort(rows, {}, &Row::id);

    std::vector<AttrEntry> entries;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        // Types A, A, A, B give header A, first, middle, last, header B, last. The row in B is
        // both first and last, and kLast wins because it is tested first.
        const bool isFirst = i == 0 || rows[i - 1].text("type") != row.text("type");
        const bool isLast = i + 1 == rows.size() || rows[i + 1].text("type") != row.text("type");
        if (isFirst) entries.emplace_back(row.text("type"));
        entries.emplace_back(AttrLine{.attr = row.text("attr"),
                                      .name = row.text("name"),
                                      .value = LabelText(values[row.text("attr")]).text + row.text("text_add"),
                                      .pos = isLast    ? AttrLine::kLast
                                             : isFirst ? AttrLine::kFirst
                                                       : AttrLine::kMiddle,
                                      .hint = fillHint(row.text("desc"), values)});
    }
    return entries;
}

class LIST_hero_attr final : public ListOf<AttrEntry> {
public:
    using ListOf::ListOf;

    void setHeroInfo(HeroRef heroInfo) { heroInfo_ = std::move(heroInfo); }

private:
    bool isHeader(int row) const { return std::holds_alternative<std::string>(getData(row)); }
    std::string getCellName(int row) override { return isHeader(row) ? "cell_hero_attr_line" : "cell_hero_attr"; }
    engine::Size getCellSize(int row) override { return {rect.width, isHeader(row) ? kHeaderHeight : kRowHeight}; }

    void onCellInit(UILayout& ui, const Item& entry, int) override {
        const auto* line = std::get_if<AttrLine>(&entry);
        ui.createLabelOnFlag("flag_name", line ? line->name : std::get<std::string>(entry));
        // A header's cell has just the name, so the rest is for attribute lines.
        if (!line) return;
        ui.createLabelOnFlag("flag_value", line->value);
        ui.component("bg")->setFrame(line->pos);
        // Growth is cleared before it is decided anew, so a cell filled again for a lesser
        // attribute keeps none from before.
        ui.removeLabelGroupOnFlag("flag_growth");
        if (CombatAttr::isMainAttr(line->attr)) showGrowth(ui, line->attr);
    }

    void showGrowth(UILayout& ui, const std::string& attr) const {
        HeroScreen::showGradeWithGrowth(ui, "flag_growth", InfoHero::getAttrRank(*heroInfo_, attr),
                                        InfoHero::getGrowthValue(*heroInfo_, attr), Style::font3);
    }

    HeroRef heroInfo_;
};

}

void FRAME_hero_attr::open(const HeroRef& heroInfo) {
    HeroDisplay::openOverDarkness(make<FRAME_hero_attr>(heroInfo));
}

FRAME_hero_attr::FRAME_hero_attr(HeroRef heroInfo)
    : UI_base("frame_hero_attr", BIG_TYPE::POP), heroInfo_(std::move(heroInfo)) {}

void FRAME_hero_attr::initUI() {
    blockTouches("bg");
    const auto list = createListOnFlag<LIST_hero_attr>("flag_list");
    list->useHolder();
    // Has to come before setItems: showGrowth dereferences the hero.
    list->setHeroInfo(heroInfo_);
    // Cells are as wide as the list, so half its width is the middle of the tapped cell. The width
    // is copied, and the handler needs no reference to the list.
    list->addTap([width = list->rect.width](const LIST_hero_attr::Event& tap) {
        const auto* line = std::get_if<AttrLine>(&tap.data);
        if (line && !line->hint.empty()) TinyHint::open(tap.ui->toScreen({width / 2, kHintLift}), line->hint, true);
    });
    list->setItems(entriesOf(*heroInfo_));
}
