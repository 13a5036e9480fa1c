#include "engine/action.h"
#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "runtime/looper.h"
#include "runtime/random.h"
#include "runtime/shader.h"
#include "ui/style.h"
#include "ui/ui_layout.h"

#include <algorithm>
#include <cmath>

namespace Style {
namespace {

using engine::Action;
using engine::Ease;
using namespace engine::action;

/// Moves only the y, so that the node may be moved sideways meanwhile.
Action moveToY(double seconds, double y, Ease curve) {
    return {seconds, [=](engine::Node& started) -> Action::Step {
                return [=, from = started.getPosition().y](engine::Node& node, double elapsed) {
                    node.setPositionY(from + (y - from) * engine::ease(curve, seconds > 0 ? elapsed / seconds : 1));
                };
            }};
}

Action oneBeat(double scale, double time) {
    return sequence({scaleTo(time, scale, Ease::OutSine), scaleTo(time, 1, Ease::OutSine)});
}

Action setRotation(double degrees) {
    return {0, [=](engine::Node&) -> Action::Step {
                return [=](engine::Node& node, double) { node.setRotation(degrees); };
            }};
}

/// Where a panel rests: a component knows, and any other node is taken to rest where it was first switched.
double restingY(const Ref<engine::Node>& node) {
    if (const auto component = node.as<UIComponent>()) return component->originalY + component->height / 2;
    static std::vector<std::pair<Weak<engine::Node>, double>> known;
    std::erase_if(known, [](const auto& entry) { return !entry.first; });
    for (const auto& [other, y] : known) {
        if (other.lock() == node) return y;
    }
    return known.emplace_back(node, node->getPosition().y).second;
}

void lowerBy(const Ref<engine::Node>& node, int levels) {
    node->setDepth(node->getDepth() - levels);
}

/// The blur reaches `blurRadius / resolution` of its picture's size each way and draws nothing past the picture's edge,
/// so a glow as big as its letters ends in a hard box. This puts the glow on a picture with that much clear margin all
/// round, in its place, and blurs it with the resolution grown alike, so that the glow keeps its reach and fades out.
Ref<engine::Sprite> blurWithRoomToFade(UILayout& ui, const std::string& tag, const Ref<engine::Sprite>& glow,
                                       const Lettering& lettering) {
    constexpr double kMostReach = 0.5;
    const double reach =
        lettering.resolution > 0 ? std::clamp(lettering.blurRadius / lettering.resolution, 0.0, kMostReach) : 0;
    const double grown = 1 + 2 * reach;
    const engine::Size size = glow->getContentSize();
    const int width = std::max(1, static_cast<int>(std::ceil(size.width * grown)));
    const int height = std::max(1, static_cast<int>(std::ceil(size.height * grown)));

    const engine::Vec2 rest = glow->getPosition();
    glow->setPosition({width / 2.0, height / 2.0});
    engine::RenderTexture canvas(width, height);
    canvas.draw(*glow);
    const auto roomy = make<engine::Sprite>(canvas.toTexture());
    roomy->setPosition(rest);
    ui.addChild(roomy, glow->getDepth());
    ui.replaceComponentByTag(tag, roomy);
    Shader::blur(roomy, true, lettering.resolution * grown, lettering.blurRadius, lettering.sampleNum);
    return roomy;
}

}

void makeShining(const Ref<engine::Node>& node, const Shining& shining) {
    const Action dim = fadeTo(shining.time, shining.min, shining.upEasing);
    const Action pulse = sequence({delay(shining.upInterval), fadeTo(shining.time, shining.max, shining.downEasing),
                                   delay(shining.interval), dim});
    node->runAction(sequence({delay(shining.start), dim, forever(pulse)}));
}

void makePuyo(const Ref<engine::Node>& node, double interval, double baseScale, bool isOnce) {
    const auto pose = [b = baseScale, y = node->getPosition().y](double seconds, double lift, double squash,
                                                                 Ease curve) {
        return together({moveToY(seconds, y + lift * b, curve),
                         scaleTo(seconds, engine::Vec2{(1 + squash) * b, (1 - squash) * b}, curve)});
    };
    const Action hop = sequence(
        {pose(0.1, -4, 0.1, Ease::OutSine), pose(0.1, 12, -0.1, Ease::InOutSine), pose(0.1, 0, 0, Ease::InSine)});
    const Action settle = sequence({pose(0.06, -4, 0.1, Ease::OutSine), pose(0.06, 0, 0, Ease::InSine)});
    node->runAction(isOnce ? hop : forever(sequence({hop, settle, delay(interval)})));
}

void beat(const Ref<engine::Node>& node, double scale, double time, Callback<void()> onComplete) {
    node->runAction(sequence({oneBeat(scale, time), call(onComplete)}));
}

void makeBeat(const Ref<engine::Node>& node, double scale, double time) {
    node->runAction(forever(oneBeat(scale, time)));
}

void beatup(const Ref<engine::Node>& node, double initY, Callback<void()> onComplete) {
    constexpr double kHalf = 0.075;
    node->runAction(sequence({together({moveToY(kHalf, initY + 5, Ease::OutBack), scaleTo(kHalf, 1.25, Ease::OutBack)}),
                              together({moveToY(kHalf, initY, Ease::OutSine), scaleTo(kHalf, 1, Ease::OutSine)}),
                              call(onComplete)}));
}

void turnAround(const Ref<engine::Node>& node, double time, bool isAnti) {
    node->runAction(forever(sequence({setRotation(0), rotateBy(time, isAnti ? -360 : 360)})));
}

void makeFloat(const Ref<engine::Node>& node, double distance, double time) {
    const double y = node->getPosition().y;
    node->runAction(forever(sequence({moveToY(time, y + distance, Ease::OutSine), moveToY(time, y, Ease::OutSine)})));
}

void makeShock(const Ref<engine::Node>& node, double scope, double time) {
    constexpr double kDecay = 0.8;
    const auto loop = std::make_shared<LoopId>();
    *loop = Looper::startLoop(node, [=, shaken = node.get(), rest = node->getPosition()](const Tick& tick) mutable {
        if (scope < 1 || shaken->isCleanedUp()) {
            shaken->setPosition(rest);
            return Looper::stopLoop(*loop);
        }
        const double dx = (2 * Unseeded::next() - 1) * scope;
        const double dy = (2 * Unseeded::next() - 1) * scope;
        shaken->setPosition(rest + engine::Vec2{dx, dy});
        time -= tick.passed / FrameLooper::kFramesPerSecond;
        if (time < 0) scope *= kDecay;
    });
}

void switchEffect(const Ref<engine::Node>& ui, bool isShow, Callback<void()> onComplete) {
    constexpr double kSeconds = 0.15;
    constexpr double kSlide = 10;
    constexpr double kDipOpacity = 200;

    ui->stopAllActions();
    const double y = restingY(ui);
    if (!isShow) {
        ui->runAction(fadeOut(kSeconds, Ease::InSine));
        ui->runAction(sequence({moveToY(kSeconds, y + kSlide, Ease::OutSine), call(onComplete)}));
        return;
    }
    // A panel that is showing already dips first, so that the change can be seen.
    const double dip = std::max(0.0, ui->getOpacity() - kDipOpacity) / 255 * kSeconds;
    if (dip > 0) {
        ui->runAction(together({fadeTo(dip, kDipOpacity, Ease::InSine), moveToY(dip, y + kSlide, Ease::OutSine)}));
    }
    ui->runAction(sequence({delay(dip), fadeIn(kSeconds, Ease::OutSine)}));
    ui->setPositionY(y - kSlide);
    ui->runAction(sequence({delay(dip), moveToY(kSeconds, y, Ease::OutBack), call(onComplete)}));
}

Ref<engine::Sprite> makeFont(UILayout& ui, const std::string& uiName, const Lettering& lettering) {
    const auto labelOn = [&](const std::string& tag) {
        if (lettering.customText) ui.createLabelOnFlag(tag, *lettering.customText);
        return ui.getComponentByTag<PlacedLabel>(tag);
    };

    const auto letters = labelOn(uiName);
    if (!letters || letters->width == 0) return {};
    if (!lettering.noClearOutline) letters->setOutline(engine::kTransparent, letters->style.outline.value_or(0));
    if (!lettering.fontColor.empty()) ui.createTrueMask(uiName, lettering.fontColor);

    if (const auto border = labelOn(uiName + "_border")) lowerBy(border, 1);

    lowerBy(labelOn(uiName + "_glow"), 2);
    const auto glow = ui.createTrueMask(uiName + "_glow", lettering.blurColor);
    return blurWithRoomToFade(ui, uiName + "_glow", glow, lettering);
}

}
