/*
 * Steps through the rows of one sheet and shows the chosen row in the real hint, dialog or guide
 * widget, with the map shifted while the panel is open. Taps, the replace button and the automatic
 * pass all go through showCurrent, which replaces the widget shown before, fills both edit boxes
 * and selects the row. Positions count from 1. position_ is where the pass goes on, selected_ the
 * row that a replacement is tried on.
 */
#include "devtools/panels/pop_test_hint.h"

#include "engine/edit_box.h"
#include "model/dungeon/dungeon_where.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "ui/layer_config.h"
#include "ui/list_of.h"
#include "view/guide/frame_main_guide.h"
#include "world/map/map.h"
#include "world/story/pop_dialog.h"
#include "world/story/pop_hint.h"

namespace {

constexpr const char* kTestHintOffset = "POP_test_hint";
constexpr double kTestHintShift = -200;
constexpr double kRowHeight = 40;
constexpr double kListMargin = 5;
constexpr engine::Rect kHintRect{200, 300, 100, 100};
/// The automatic pass, a step on every frame of the panel.
constexpr const char* kAutoLoop = "auto_loop";

// Weak, so that a panel taken down by other means than close also counts as closed.
Weak<POP_test_hint> openTestHint;

void shiftTestHintMap(double offsetX) {
    if (Map::current) Map::current->setPositionOffset(kTestHintOffset, offsetX, 0);
}

}

class LIST_test_hint final : public ListOf<Row> {
public:
    explicit LIST_test_hint(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_test_hint",
                       .extent = kRowHeight,
                       .topSpace = kListMargin,
                       .bottomSpace = kListMargin,
                       .noEmptyText = true}) {}

private:
    void onCellInit(UILayout& ui, const Row& row, int) override {
        const std::string name = row.text("name");
        ui.createLabelOnFlag("flag_name", name.empty() ? row.text("id") : name, {.noLocal = true});
    }
    void onCellSelected(UILayout& ui, const Row&, bool selected, bool) override { ui.show("selected", selected); }
};

void POP_test_hint::open(const std::string& title) {
    close();
    const auto panel = make<POP_test_hint>(title);
    openTestHint = panel;
    shiftTestHintMap(kTestHintShift);
    LayerConfig::addToScene(panel, LayerConfig::notice);
}

// Takes the tested widget down first, while the panel still knows its sheet, then the panel. With
// no panel open it still sets the map offset to 0.
void POP_test_hint::close() {
    if (const auto panel = openTestHint.lock()) {
        panel->closeShown();
        panel->removeFromParent();
    }
    openTestHint = {};
    shiftTestHintMap(0);
}

void POP_test_hint::switchOpen(const std::string& title) {
    isOpen() ? close() : open(title);
}

bool POP_test_hint::isOpen() {
    return static_cast<bool>(openTestHint.lock());
}

POP_test_hint::POP_test_hint(std::string title) : UI_base("pop_test_hint", BIG_TYPE::FULL), title_(std::move(title)) {}

void POP_test_hint::initUI() {
    blockTouches("bg");
    button("close_pb", [] { close(); });
    createLabelOnFlag("flag_title", title_, {.noLocal = true});
    rows_ = CsvParser::getCsvList(title_);
    // Sorted before the list gets them, since a list index is used directly as a position in
    // rows_.
    std::ranges::stable_sort(rows_, {}, [](const Row& row) { return row.integer("__line"); });
    list_ = createListOnFlag<LIST_test_hint>("flag_list");
    list_->useHolder("holder");
    list_->setSelectEnabled(true);
    // A tap pauses the pass and moves it: when resumed, it shows the tapped row once more and goes
    // on from there.
    list_->addTap([this](const auto& tap) {
        pause();
        position_ = tap.index;
        showCurrent(position_);
    });
    expose("list", list_);
    createEditBoxOnComponent("eb_original_text");
    createEditBoxOnComponent("eb_new_text");
    button("bt_auto", [this] { toggleAuto(); });
    // The pass goes on from where it was, past the row tried.
    button("bt_replace", [this] {
        pause();
        showCurrent(selected_, getEditBoxByTag("eb_new_text")->getText());
    });
    list_->setItems(rows_);
    if (!rows_.empty()) select(1);
}

const Row& POP_test_hint::row(int position) const {
    return rows_.at(static_cast<std::size_t>(position - 1));
}

void POP_test_hint::select(int position) {
    selected_ = position;
    list_->setSelectedIndex(position);
    list_->toIndex(position);
}

void POP_test_hint::closeShown() {
    if (title_ == "hint") POP_hint::close();
    if (title_ == "dialog") POP_dialog::close();
    if (title_ == "guide" && banner_) {
        banner_->removeFromParent();
        banner_ = {};
    }
}

// A position outside 1 to the row count changes nothing. A replacement goes to the widget and the
// new-text box, while the original text is still looked up from the row's own cell.
void POP_test_hint::showCurrent(int position, std::optional<std::string> replacement) {
    if (rows_.empty() || position < 1 || position > static_cast<int>(rows_.size())) return;
    const Row& shown = row(position);
    createLabelOnFlag("flag_current_id", shown.text("id"), {.noLocal = true});
    const auto fill = [&](const std::string& cell) {
        getEditBoxByTag("eb_original_text")->setText(Localization::getSheetOrginal(cell));
        getEditBoxByTag("eb_new_text")->setText(replacement.value_or(cell));
    };
    if (title_ == "hint") {
        POP_hint::close();
        fill(shown.text("text"));
        POP_hint::open(kHintRect, shown.text("id"), {.isCenter = true, .isTest = true, .testText = replacement});
        // Has to follow open, which sets up the hint to be measured. autoStep still advances
        // position_ after this pause, so a resumed pass starts at the row after the tall one.
        if (POP_hint::textHeight > POP_hint::kTallestText) pause();
    } else if (title_ == "dialog") {
        POP_dialog::close();
        fill(shown.text("text"));
        // Set before open, so that an "over" sent while the box is opening is not overwritten,
        // which would keep the pass waiting.
        dialogueRunning_ = true;
        // The box tells of every page and of its end, for as long as the panel lives.
        POP_dialog::open(shown.text("id"), {},
                         POP_dialog::Test{.testText = replacement,
                                          .onTestError = [panel = Weak<POP_test_hint>(refOf(this))](
                                                             POP_dialog& box, const std::string& event) {
                                              if (const auto open = panel.lock()) open->onDialogEvent(box, event);
                                          }});
    } else {
        // A row written for the other place still shows what it has.
        std::string cell = shown.text(InfoDungeon::isCamp() ? "text_camp" : "text_dungeon");
        // The first filled column wins: if text_camp is empty and text_dungeon is filled, the
        // later columns are passed over.
        for (const char* column : {"text_camp", "text_dungeon", "text_dungeon_clear", "text_detail", "name"}) {
            if (cell.empty()) cell = shown.text(column);
        }
        if (banner_) banner_->removeFromParent();
        banner_ = make<FRAME_main_guide>(shown, replacement.value_or(cell));
        addChild(banner_);
        fill(cell);
    }
    select(position);
}

void POP_test_hint::onDialogEvent(POP_dialog&, const std::string& event) {
    if (event == "over") dialogueRunning_ = false;
    if (event == "tooHeight") pause();
}

// For "guide" a press shows the next row and starts no pass; for the other sheets it starts or
// pauses one.
void POP_test_hint::toggleAuto() {
    if (automatic_) return pause();
    if (title_ == "guide") {
        ++position_;
        return showCurrent(position_);
    }
    automatic_ = true;
    setAutoLabel("暂停");
    addEnterFrame(kAutoLoop, [this] { autoStep(); });
}

void POP_test_hint::autoStep() {
    if (!automatic_) return;
    // With 3 rows, position_ is 4 on the frame after the last was shown. The pass then ends and
    // rewinds, so that the next press starts at row 1.
    if (position_ > static_cast<int>(rows_.size())) {
        automatic_ = false;
        setAutoLabel("自动测试");
        position_ = 1;
        select(1);
        removeEnterFrame(kAutoLoop);
        return;
    }
    // A running dialog gets one next() a frame, and no new row is shown until onDialogEvent
    // receives "over".
    if (title_ == "dialog" && dialogueRunning_) {
        if (const auto box = POP_dialog::getInstance()) box->next();
        return;
    }
    showCurrent(position_);
    ++position_;
}

void POP_test_hint::setAutoLabel(std::string_view text) {
    component("bt_auto")->removeLabel();
    component("bt_auto")->addLabel(getSrcText(text));
}

// Does nothing outside a pass, so that a tap then leaves the button's label alone. position_ is
// kept for resuming.
void POP_test_hint::pause() {
    if (!automatic_) return;
    automatic_ = false;
    setAutoLabel("继续");
    removeEnterFrame(kAutoLoop);
}
