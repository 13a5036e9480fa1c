/*
 * Draws a stall's score on a flag as a centred-height row of star icons, or as a short text when
 * the score earns none.
 */
#include "view/exchange/stall_stars.h"

#include "engine/sprite.h"
#include "model/exchange/info_exchange.h"
#include "runtime/localization.h"
#include "ui/ui_layout.h"

namespace {

constexpr double kStarSpacing = 24;
constexpr double kNoStarsSize = 16;

}

void showStallStars(UILayout& ui, const std::string& flag, std::int64_t score, double indent) {
    // An earlier call may have left either stars or the text, so both are cleared before drawing.
    ui.removeNodeOnFlag(flag);
    ui.removeLabelOnFlag(flag);
    const std::vector<std::string> icons = InfoExchange::starIcons(score);
    // A stall that has earned no star yet says so, rather than leave its row empty.
    if (icons.empty()) {
        ui.createLabelOnFlag(flag, getSrcText("暂无评价"),
                             {.size = kNoStarsSize, .color = Style::font1, .align = Style::left, .offsetX = indent});
        return;
    }
    const auto row = make<engine::Node>();
    const double middle = ui.flag(flag).rect().height / 2;
    for (std::size_t n = 0; n < icons.size(); ++n) {
        const auto star = make<engine::Sprite>(icons[n]);
        // Half a spacing centres each star in its 24-wide place: with no indent, they stand at 12,
        // 36 and 60.
        star->setPosition({indent + kStarSpacing / 2 + kStarSpacing * static_cast<double>(n), middle});
        row->addChild(star);
    }
    ui.createNodeOnFlag(flag, row);
}
