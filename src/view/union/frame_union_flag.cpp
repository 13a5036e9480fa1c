/*
 * Lets the player put together a guild flag from four parts: a background, an emblem and a colour
 * for each. The table in choices() drives it all: initUI builds one list for each entry, and
 * lists_ keeps them in the same order, so an index means the same part in both. refresh copies the
 * selected rows' ids into flag_ and redraws the preview, after a tap as after a random draw. The
 * caller sees nothing of this until confirm passes it the result.
 */
#include "view/union/frame_union_flag.h"

#include "runtime/csv_parser.h"
#include "runtime/misc_config.h"
#include "runtime/random.h"
#include "runtime/string_util.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/common/union_flag.h"

namespace {

constexpr double kPatternWidth = 100;
constexpr double kColourWidth = 60;
constexpr int kBackground = 1;
constexpr int kEmblem = 2;

// Reads a colour written as three numbers with commas. Each is held within 0 to 255, so
// "255,300,-4" becomes 255, 255, 0; a text with more or fewer parts gives no colour.
std::optional<engine::Color> colourOf(const Row& row, const char* column) {
    const std::vector<std::string> parts = StringUtil::split(row.text(column), ",");
    if (parts.size() != 3) return std::nullopt;
    const auto part = [&](int index) {
        return static_cast<std::uint8_t>(std::clamp(std::atoi(parts[index].c_str()), 0, 255));
    };
    return engine::Color{part(0), part(1), part(2)};
}

std::vector<Row> rowsOf(const char* sheet, int type) {
    return CsvParser::getCsvList(sheet, {.filters = {{"type", type}}});
}

/// Patterns and emblems, tinted as the list shows them.
class LIST_union_flag final : public ListOf<Row> {
public:
    explicit LIST_union_flag(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_union_flag", .extent = kPatternWidth, .direction = DIRECTION_HORIZONTAL}) {}

private:
    void onCellInit(UILayout& ui, const Item& row, int) override {
        // A row without a picture creates no icon, so one left in the cell would otherwise stay
        // beside the plain mark.
        ui.removeIconOnFlag("flag_icon");
        const std::optional<std::string> picture = IconManager::getUnionFlagPic(row.id());
        if (picture) ui.createIconOnFlag("flag_icon", *picture, {.fit = SCALE_TYPE::SMALL})->setColor(Style::font2);
        ui.show("plain", !picture);
        ui.hide("gou");
    }
    void onCellSelected(UILayout& ui, const Item&, bool selected, bool) override { ui.show("gou", selected); }
};

/// Colour rows: one swatch, or two where the row has a second colour.
class LIST_union_color final : public ListOf<Row> {
public:
    explicit LIST_union_color(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_union_color", .extent = kColourWidth, .direction = DIRECTION_HORIZONTAL}) {}

private:
    void onCellInit(UILayout& ui, const Item& row, int) override {
        if (const auto first = colourOf(row, "color_1")) ui.component("color1")->setColor(*first);
        // An empty or unreadable second colour counts as none, and the second swatch is hidden.
        const std::optional<engine::Color> second =
            row.text("color_2").empty() ? std::nullopt : colourOf(row, "color_2");
        ui.show("color2", second.has_value());
        if (second) ui.component("color2")->setColor(*second);
        ui.hide("gou");
    }
    void onCellSelected(UILayout& ui, const Item&, bool selected, bool) override { ui.show("gou", selected); }
};

// One part of the flag: where its list goes, which rows fill it, and the field of the choice that
// it reads and writes. The fallback is the id selected while that field is absent.
struct Choice {
    const char* flag;
    const char* holder;
    const char* sheet;
    int type;
    std::optional<std::int64_t> IconManager::FlagChoice::* field;
    std::int64_t fallback;
};

const std::array<Choice, 4>& choices() {
    static const std::array<Choice, 4> all{{
        {"flag_bg", "holder_bg", "union_flag", kBackground, &IconManager::FlagChoice::icon1,
         MiscConfig::default_union_flag_bg},
        {"flag_bg_color", "holder_bg_color", "union_flag_color", kBackground, &IconManager::FlagChoice::icon2,
         MiscConfig::default_union_color_bg},
        {"flag_icon", "holder_icon", "union_flag", kEmblem, &IconManager::FlagChoice::icon3,
         MiscConfig::default_union_flag_icon},
        {"flag_icon_color", "holder_icon_color", "union_flag_color", kEmblem, &IconManager::FlagChoice::icon4,
         MiscConfig::default_union_color_icon},
    }};
    return all;
}

/// The row of that id, or of the default id where the field is absent; the first where no row has it, as for 0.
int positionOf(const std::vector<Row>& rows, std::optional<std::int64_t> id, std::int64_t fallback) {
    // The fallback stands in for an absent id, not for an unknown one. With rows 11, 12, 13 and
    // fallback 13, the id 12 gives position 2, an absent id 3, and the id 0 gives 1.
    const std::int64_t wanted = id.value_or(fallback);
    const auto found = std::ranges::find_if(rows, [&](const Row& row) { return row.id() == wanted; });
    return found == rows.end() ? 1 : static_cast<int>(found - rows.begin()) + 1;
}

}

void FRAME_union_flag::open(const IconManager::FlagChoice& flag, OnConfirm onConfirm) {
    PopManager::open(make<FRAME_union_flag>(flag, std::move(onConfirm)));
}

// The flag is taken by value, so leaving without confirming changes nothing for the caller.
FRAME_union_flag::FRAME_union_flag(IconManager::FlagChoice flag, OnConfirm onConfirm)
    : UI_base("frame_union_flag", BIG_TYPE::POP), flag_(flag), onConfirm_(std::move(onConfirm)) {}

void FRAME_union_flag::initUI() {
    blockTouches("bg");
    for (std::size_t part = 0; part < choices().size(); ++part) {
        const Choice& choice = choices()[part];
        const std::vector<Row> rows = rowsOf(choice.sheet, choice.type);
        // Generic because the two list classes differ; both hold rows and are set up alike.
        const auto fill = [&](auto list) {
            list->setSelectEnabled(true);
            list->setTapGroup();
            list->setItems(rows);
            // The position is counted in these same rows, so the selection follows setItems.
            list->setSelectedIndex(positionOf(rows, flag_.*choice.field, choice.fallback));
            list->addTap([this](const auto&) { refresh(); });
            list->useHolder(choice.holder);
            lists_[part] = list;
        };
        // Compared as text, since comparing the two pointers would not reliably tell whether the
        // names are equal.
        if (std::string_view(choice.sheet) == "union_flag") {
            fill(createListOnFlag<LIST_union_flag>(choice.flag));
        } else {
            fill(createListOnFlag<LIST_union_color>(choice.flag));
        }
    }
    button("bt_random", [this](engine::Vec2) { randomize(); });
    button("bt_confirm", [this](engine::Vec2) { confirm(); });
}

void FRAME_union_flag::refresh() {
    for (std::size_t part = 0; part < choices().size(); ++part) {
        // The cast holds because both classes put into lists_ derive from ListOf<Row>. A list with
        // nothing selected leaves its field as it was.
        const auto& list = static_cast<const ListOf<Row>&>(*lists_[part]);
        if (const std::optional<Row> row = list.getSelectedItem()) flag_.*choices()[part].field = row->id();
    }
    widgetOnFlag<UnionFlag>("flag_flag")->setFlag(flag_);
}

void FRAME_union_flag::randomize() {
    for (const Ref<List>& list : lists_) {
        const int count = list->getItemCount();
        // An empty list has no position to draw, so its part stays unchanged.
        if (count == 0) continue;
        list->setUnselected();
        const int drawn = Unseeded::nextInt(1, count);
        list->setSelectedIndex(drawn);
        list->scrollToIndex(drawn, true);
    }
    // Once after all the lists, so the preview is redrawn for the finished combination and not for
    // each part.
    refresh();
}

void FRAME_union_flag::confirm() {
    // Flag and callback are copied out first because closing may destroy this pop-up; after the
    // close no member is touched. The callback thus runs with the pop-up already closed.
    const IconManager::FlagChoice flag = flag_;
    const OnConfirm onConfirm = onConfirm_;
    PopManager::close();
    onConfirm(flag);
}
