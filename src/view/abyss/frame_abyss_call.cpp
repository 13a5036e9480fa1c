#include "view/abyss/frame_abyss_call.h"

#include "model/abyss/info_abyss_call.h"
#include "runtime/app.h"
#include "runtime/localization.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/common/sample_cell.h"

#include <map>

namespace {

constexpr const char* kCell = "cell_abyss_call";
/// What a letter's cell holds besides its text: the name, the line and the date.
constexpr double kCellPadding = 110;
constexpr double kBelowCell = 10;

/// Lays the letter's text out on the cell, aligned to its bottom, and returns its height.
double layOutText(UILayout& ui, const Row& letter) {
    return ui
        .createUbbOnFlag("flag_text", letter.text("text"),
                         {.align = Style::left, .valign = Style::vbottom, .wrap = true, .yspace = 0})
        .height;
}

}

/// Cells as tall as their texts, measured once for each text on a hidden sample cell.
class LIST_abyss_call final : public ListOf<InfoAbyssCall::Letter> {
public:
    explicit LIST_abyss_call(const engine::Rect& box) : ListOf(box, {.cell = kCell, .extent = kCellPadding}) {
        setSpace(0, kBelowCell);
    }

    /// Measured texts, for every list of letters while the game runs.
    static std::map<std::string, double>& heights() {
        static std::map<std::string, double> known;
        return known;
    }

private:
    double textHeight(const Row& letter) {
        const std::string text = letter.text("text");
        auto known = heights().find(text);
        if (known == heights().end())
            known = heights().emplace(text, layOutText(sampleCell(*this, kCell), letter)).first;
        return known->second;
    }

    engine::Size getCellSize(int row) override { return {rect.width, textHeight(getData(row).row) + kCellPadding}; }

    /// The text fills the room at the bottom; the card grows by its height, and what stands above it moves up.
    void onCellInit(UILayout& ui, const InfoAbyssCall::Letter& letter, int) override {
        const double height = layOutText(ui, letter.row);
        const auto bg = ui.component("bg");
        bg->setSize(bg->width, bg->originalHeight + height);
        for (const char* tag : {"line", "new"}) {
            const auto part = ui.component(tag);
            part->setPos({}, part->originalY + height);
        }
        UIFlag& name = ui.flag("label_name");
        name.y = name.originalY + height;
        ui.createLabelOnFlag("label_name", letter.row.text("name"));
        ui.createLabelOnFlag("label_time",
                             InfoAbyssCall::showDate(letter.time, static_cast<int>(letter.row.integer("calendar"))));
        const auto mark = ui.component("new");
        mark->setFrame(Localization::isSourceLang() ? 1 : 2);
        mark->setVisible(!letter.is_read);
    }

    void onExit() override {
        // The scene takes the sample cell with it when it changes; a list that merely leaves lets it go now.
        if (!MyApp::sceneChanging()) {
            for (const auto& child : getChildren()) {
                if (const auto cell = child.as<UILayout>(); cell && cell->ui_title == kCell && !cell->isVisible())
                    cell->removeFromParent();
            }
        }
        ListOf::onExit();
    }
};

void FRAME_abyss_call::open() {
    PopManager::open(make<FRAME_abyss_call>());
}

FRAME_abyss_call::FRAME_abyss_call() : UI_base("frame_abyss_call", BIG_TYPE::POP) {}

void FRAME_abyss_call::initUI() {
    blockTouches("bg");
    coverScreen();
    closeButton("bt_close");
    list_ = createListOnFlag<LIST_abyss_call>("flag_list");
    list_->setTapGroup("list_click");
    list_->useHolder();
    list_->setItems(InfoAbyssCall::getAbyssCallList());
    InfoAbyssCall::read();
}
