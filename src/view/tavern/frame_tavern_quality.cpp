/*
 * Lets the player pick the target quality for the tavern's automatic refresh. A tap only changes
 * quality_ and moves the marker; the value goes to InfoTavern when the pop-up closes, whether or
 * not it was changed.
 */
#include "view/tavern/frame_tavern_quality.h"

#include "engine/action.h"
#include "model/hero/info_hero.h"
#include "model/tavern/info_tavern.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"

namespace {

constexpr int kLowest = 2;
constexpr int kHighest = 5;
constexpr double kMoveSeconds = 0.1;

// Layout parts are numbered from 1 while qualities start at 2: "icon_" gives icon_1 for quality 2
// and icon_4 for quality 5.
std::string rowTag(const char* part, int quality) {
    return part + std::to_string(quality - kLowest + 1);
}

}

void FRAME_tavern_quality::open(Callback<void()> onClosed) {
    const auto popUp = make<FRAME_tavern_quality>();
    PopManager::open(popUp, {.onClose = [popUp, onClosed] {
                         // The target is set before onClosed() runs, because the tavern reads it
                         // back there to colour its icon.
                         InfoTavern::setTargetQuality(popUp->quality_);
                         onClosed();
                     }});
}

void FRAME_tavern_quality::initUI() {
    blockTouches("bg");
    closeButton();
    quality_ = InfoTavern::getTavernQuality();
    for (int quality = kLowest; quality <= kHighest; ++quality) {
        const engine::Color color = InfoHero::getQualityColor(quality);
        const std::string name = CsvParser::getCsvData("hero_quality", quality).text("color_name");
        component(rowTag("icon_", quality))->setColor(color);
        replaceLabelGroupOnFlag(rowTag("flag_quality_", quality), {{name, {.color = color}}}, {.align = Style::left});
        tapArea(rowTag("row_", quality), [this, quality] { choose(quality); });
    }
    // A stored quality outside 2 to 5 puts the marker on the first row, but quality_ keeps the
    // stored value until a row is chosen.
    component("selected")->setPosition(placeOf(quality_ >= kLowest && quality_ <= kHighest ? quality_ : kLowest));
}

void FRAME_tavern_quality::choose(int quality) {
    // A quality that the tavern cannot yet offer is refused, and the earlier choice stands.
    if (quality > InfoTavern::getProbs().topQuality) return Alert::open(getSrcText("未开启该品质"));
    quality_ = quality;
    const auto marker = component("selected");
    // Stops a move still under way, so that after quick taps the marker ends on the last row
    // chosen.
    marker->stopAllActions();
    marker->runAction(engine::action::moveTo(kMoveSeconds, placeOf(quality), engine::Ease::OutSine));
}

engine::Vec2 FRAME_tavern_quality::placeOf(int quality) const {
    return component(rowTag("row_", quality))->getDefaultPosition();
}
