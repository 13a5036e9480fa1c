#include "view/hud/pop_team_score.h"

#include "engine/action.h"
#include "ui/layer_config.h"

namespace action = engine::action;

namespace {

constexpr double kTeamScoreRise = 50;
constexpr double kTeamScoreFadeSeconds = 0.2;
constexpr double kStaySeconds = 1;
constexpr int kCountSteps = 10;

Weak<POP_team_score> openScore;

}

void POP_team_score::open(std::int64_t oldScore, std::int64_t newScore) {
    auto shown = openScore.lock();
    if (!shown || shown->isCleanedUp()) {
        openScore = shown = make<POP_team_score>(oldScore);
        LayerConfig::addToScene(shown, LayerConfig::pop);
    }
    shown->countTo(newScore);
}

void POP_team_score::initUI() {
    setOpacity(0);
    setPositionY(-kTeamScoreRise);
    runAction(action::moveTo(kTeamScoreFadeSeconds, {0, 0}, engine::Ease::OutBack));
    runAction(action::fadeIn(kTeamScoreFadeSeconds));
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
