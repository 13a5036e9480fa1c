#include "view/hud/pop_team_score.h"

#include "engine/action.h"
#include "ui/layer_config.h"
#include "ui/pop_manager.h"
#include "view/hud/map_hud.h"

#include <algorithm>
#include <cmath>

namespace action = engine::action;

namespace {

constexpr double kTeamScoreRise = 50;
constexpr double kTeamScoreFadeSeconds = 0.2;
constexpr double kStaySeconds = 1;
constexpr int kCountSteps = 10;
/// Kept between the banner and a row of the HUD that it steps below.
constexpr double kBelowTheHud = 4;
/// Less than this between its place and the one it should have, and the banner stays.
constexpr double kPlaceTolerance = 0.5;

Weak<POP_team_score> openScore;

}

void POP_team_score::open(std::int64_t oldScore, std::int64_t newScore) {
    auto shown = openScore.lock();
    if (!shown || shown->isCleanedUp()) {
        openScore = shown = make<POP_team_score>(oldScore);
        LayerConfig::addToScene(shown, LayerConfig::pop);
        shown->riseIntoPlace();
    }
    shown->countTo(newScore);
}

void POP_team_score::initUI() {
    setOpacity(0);
}

void POP_team_score::riseIntoPlace() {
    place_ = clearOfTheHud();
    setPositionY(place_ - kTeamScoreRise);
    moving_ = runAction(action::moveTo(kTeamScoreFadeSeconds, {0, place_}, engine::Ease::OutBack));
    runAction(action::fadeIn(kTeamScoreFadeSeconds));
    addEnterFrame("place", [this] { keepClearOfTheHud(); });
}

/// The screen under the banner may close while it shows, as the hero's does when a piece is put on and the panel is
/// closed at once, or one may open over it: the HUD comes out from under the screen's mask or goes under it, and the
/// banner goes on to its place for what is shown now.
void POP_team_score::keepClearOfTheHud() {
    const double place = clearOfTheHud();
    if (std::abs(place - place_) < kPlaceTolerance) return;
    place_ = place;
    stopAction(moving_);
    moving_ = runAction(action::moveTo(kTeamScoreFadeSeconds, {0, place_}, engine::Ease::OutQuad));
}

/// The banner stands where its layout puts it, beside the heads, unless a row of the HUD is drawn there, as the camp's
/// counters, which fill the top row from the heads on and wrap into a second row on a narrow view: then it stands just
/// below the lowest of those rows that it would cover. Where that leaves no room in the view it keeps its place. Over a
/// screen, as the hero's where a piece is put on, the HUD lies under the screen's mask and the banner keeps its place,
/// which the screens' words at the top are laid out clear of.
double POP_team_score::clearOfTheHud() const {
    if (PopManager::count() > 0) return 0;
    engine::Rect banner = component("bg")->getScreenBox();
    banner.y -= getPosition().y; // where its layout puts it
    const std::vector<engine::Rect> parts = MapHud::shownArea(HudArea::Only::Parts).parts;
    engine::Rect placed = banner;
    // Each step goes below one more part, so there are no more steps than parts.
    for (std::size_t step = 0; step <= parts.size(); ++step) {
        const auto covered = std::ranges::find_if(parts, [&](const engine::Rect& part) {
            const engine::Rect common = placed.intersection(part);
            return common.width > 0 && common.height > 0;
        });
        if (covered == parts.end()) return placed.y - banner.y;
        placed.y = covered->y - kBelowTheHud - placed.height;
        if (placed.y < 0) break;
    }
    return 0;
}

void POP_team_score::countTo(std::int64_t newScore) {
    stopAction(closeTimer_);
    removeLabelOnFlag("flag_score_add");
    step_ = 0;
    addEnterFrame("count", [this, gain = newScore - oldScore_] {
        createLabelOnFlag("flag_score", oldScore_ + gain * step_ / kCountSteps);
        if (step_++ < kCountSteps) return;
        showGain(gain);
        removeEnterFrame("count");
    });
}

void POP_team_score::showGain(std::int64_t gain) {
    const auto label = createLabelOnFlag("flag_score_add", "+" + std::to_string(gain));
    label->setOpacity(0);
    label->runAction(action::fadeIn(kTeamScoreFadeSeconds));
    closeTimer_ = runAfter(kStaySeconds, [this] {
        openScore = {};
        runAction(action::sequence({action::fadeOut(kTeamScoreFadeSeconds), action::removeSelf()}));
    });
}
