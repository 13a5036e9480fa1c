/*
 * Shows the current choice of modes as a small grid of icons and opens FRAME_naraka_boss on a tap.
 * Each cell asks InfoNaraka for the chosen modes when it is filled, so nothing is stored here.
 */
#include "view/naraka/frame_naraka_main.h"

#include "model/naraka/info_naraka.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/shader.h"
#include "ui/list_of.h"
#include "view/naraka/frame_naraka_gate.h"

#include <algorithm>

namespace {

constexpr double kIconRow = 50;
constexpr double kMainDimOpacity = 150;

}

/// One icon for each mode, two a line.
class LIST_naraka_main final : public ListOf<Row> {
public:
    explicit LIST_naraka_main(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_naraka_main", .extent = kIconRow, .cols = 2, .isBounc = false}) {}

private:
    void onCellInit(UILayout& ui, const Item& mode, int) override {
        const auto icon =
            ui.createIconOnFlag("flag_icon", IconManager::getNarakaMode(mode.id()), {.fit = SCALE_TYPE::SMALL});
        if (!icon) return;
        // Every icon lies under the mask's opacity; one whose mode is not chosen is also grey.
        icon->setOpacity(kMainDimOpacity);
        // Read when the cell is filled; a later change of the choice shows once the cell is filled
        // again.
        const std::vector<int> chosen = InfoNaraka::getModes();
        if (std::ranges::find(chosen, mode.id()) == chosen.end()) Shader::gray(icon);
    }
};

void FRAME_naraka_main::initUI() {
    tapArea("bg", [] { FRAME_naraka_boss::open(); });
    const auto list = createListOnFlag<LIST_naraka_main>("flag_list");
    // The list needs its own tap besides the one on "bg", so both lead to the same pop-up.
    list->addTap([](const auto&) { FRAME_naraka_boss::open(); });
    list->setItems(CsvParser::getCsvList(InfoNaraka::kModeSheet));
}
