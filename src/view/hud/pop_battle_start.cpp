#include "view/hud/pop_battle_start.h"

#include "engine/action.h"
#include "engine/director.h"
#include "rules/monster_group.h"
#include "runtime/looper.h"
#include "runtime/time.h"
#include "ui/layer_config.h"
#include "view/hud/keep_clear.h"
#include "view/hud/pop_caution.h"
#include "world/battle/war_machine.h"
#include "world/map/map_effect.h"

namespace action = engine::action;

namespace {

constexpr double kMaskOpacity = 64;
constexpr double kMaskSeconds = 0.2;
constexpr double kSlowSpeed = 0.4;
constexpr double kSlowFrames = 30;
constexpr double kSweepFrames = 15;
constexpr double kStayFrames = 45;
constexpr double kDefenceStayFrames = 60;
constexpr double kLeaveSeconds = 0.3;
/// The parts that sweep in together: the band with its lines, and the places of its words.
constexpr const char* kBandPictures[] = {"band", "line_1", "line_2"};
constexpr const char* kBandWords[] = {"title", "flag_name"};

/// The view closes in on the fight while the band stands, so that the heroes grow and drift by a few points between
/// two looks: the band keeps this far from where they stand.
constexpr double kPartyMargin = 8;

/// What the band leaves in sight: the party, and the row at the top where the notices of a fight's start come in.
KeepClear::Room roomOfTheBand() {
    KeepClear::Room room;
    for (const engine::Rect& figure : KeepClear::party()) {
        room.obstacles.push_back({figure.x - kPartyMargin, figure.y - kPartyMargin, figure.width + 2 * kPartyMargin,
                                  figure.height + 2 * kPartyMargin});
    }
    const engine::Size view = engine::Director::viewSize();
    const double noticesBottom = POP_caution::kFirstRowY - POP_caution::kHalfHeight;
    room.obstacles.push_back({0, noticesBottom, view.width, view.height - noticesBottom});
    return room;
}

const char* layoutOf(int maxClass) {
    if (maxClass == MonsterClass::kElite) return "pop_battle_start_elite";
    return maxClass == MonsterClass::kBoss ? "pop_battle_start_boss" : "pop_battle_start";
}

}

void POP_battle_start::open(int maxClass, int winType, double winParam) {
    const auto banner = winType == WarMachine::WinType::kSurvive
                            ? make<POP_battle_start>("pop_battle_start_defence", winParam)
                            : make<POP_battle_start>(layoutOf(maxClass), std::nullopt);
    LayerConfig::addToScene(banner, LayerConfig::pop);
}

POP_battle_start::POP_battle_start(std::string layout, std::optional<double> surviveFrames)
    : UI_base(std::move(layout)), surviveFrames_(surviveFrames) {}

void POP_battle_start::initUI() {
    placeClearOfTheParty();
    component("mask")->setOpacity(0);
    component("mask")->runAction(action::fadeTo(kMaskSeconds, kMaskOpacity, engine::Ease::InSine));
    if (surviveFrames_) {
        createLabelOnFlag("flag_name", Time::formatMinite(*surviveFrames_ / FrameLooper::kFramesPerSecond));
    }
    MapEffect::bulletTime("POP_battle_start", kSlowSpeed, kSlowFrames);
    addEnterFrame("sweep", [this](double seconds) { sweepIn(seconds); });
    // The view turns to the fight while the band stands and may carry the party into it: the band moves off again.
    addEnterFrame("keep_clear", [this](double) { placeClearOfTheParty(); });
    sweepIn(0);
    Looper::setTimeout([this] { leave(); }, surviveFrames_ ? kDefenceStayFrames : kStayFrames, this);
}

void POP_battle_start::placeClearOfTheParty() {
    const auto band = component("band");
    const engine::Rect box = band->getScreenBox();
    const double screenShift = KeepClear::verticalShift(box, roomOfTheBand());
    if (screenShift == 0 || box.height <= 0) return;
    const double shift = screenShift * band->height / box.height;
    for (const char* tag : kBandPictures) component(tag)->setPositionY(component(tag)->getPosition().y + shift);
    for (const char* tag : kBandWords) {
        const auto place = getFlagByTag(tag);
        if (!place) continue;
        place->y += shift;
        for (const auto& label : getLabelsOnFlag(tag)) label->setPositionY(label->getPosition().y + shift);
    }
}

void POP_battle_start::sweepIn(double seconds) {
    sweep_ = std::min(sweep_ + seconds * FrameLooper::kFramesPerSecond, kSweepFrames);
    const double progress = sweep_ / kSweepFrames;
    // Twice as wide half way, and as wide as at first in the end.
    const double lineWidth = component("line_1")->originalWidth * (1 + 4 * progress * (1 - progress));
    const double middle = engine::Director::viewSize().width / 2;
    for (const auto& [tag, x] : {std::pair{"line_1", middle * progress}, {"line_2", middle * (2 - progress)}}) {
        component(tag)->setSize(lineWidth, {}, true);
        component(tag)->setPositionX(x);
    }
    if (progress >= 1) removeEnterFrame("sweep");
}

void POP_battle_start::leave() {
    removeEnterFrame("keep_clear");
    const double way = (engine::Director::viewSize().width + component("line_1")->width) / 2;
    component("line_1")->runAction(action::moveBy(kLeaveSeconds, {way, 0}));
    component("line_2")->runAction(action::moveBy(kLeaveSeconds, {-way, 0}));
    component("mask")->runAction(action::sequence({action::fadeOut(kMaskSeconds), action::hide()}));
    runAction(action::sequence({action::fadeOut(kLeaveSeconds), action::removeSelf()}));
}
