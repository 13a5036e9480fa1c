/*
 * Draws a string from picture glyphs and plays animations on it. setString builds one sprite for
 * each character that has a glyph, centred on the node. The jump and move animations are lists of
 * steps handed to play, which runs them one after another through Looper; a step writes the
 * optional fields, and update copies those that are set to the node. seal works apart from this,
 * with engine actions, and removes the node at the end.
 */
#include "ui/ui_font.h"

#include "engine/action.h"
#include "runtime/looper.h"
#include "ui/ui_manager.h"

using engine::Ease;
using namespace engine::action;

UIFont::UIFont(std::string title, std::string prefix, std::string str, double xSpace)
    : title_(std::move(title)), prefix_(std::move(prefix)), initialText_(std::move(str)), xSpace_(xSpace) {}

void UIFont::setUp() {
    Node::setUp();
    setCascadeOpacity(true);
    setString(initialText_);
}

void UIFont::setString(const std::string& str) {
    for (const auto& sprite : std::exchange(chars, {})) sprite->removeFromParent();
    width = 0;
    for (const char character : str) {
        const auto glyph = UIManager::getComponentData(title_, prefix_ + character);
        if (!glyph) continue;
        chars.push_back(add<engine::Sprite>(UIManager::getGroupedPicurl(glyph->origin.pic)));
        chars.back()->setPositionX(width + glyph->width / 2);
        width += glyph->width + xSpace_;
    }
    // With glyphs 20 and 30 wide and a spacing of 4, the centres are at 10 and 39 and the width is
    // 58, so they move to -19 and 10. The width includes the spacing after the last glyph.
    for (const auto& sprite : chars) sprite->setPositionX(sprite->getPosition().x - width / 2);
}

void UIFont::update() {
    if (scaleNum) setScale(*scaleNum);
    if (alpha) setOpacity(*alpha);
    if (x) setPositionX(*x);
    if (y) setPositionY(*y);
}

void UIFont::onCleanup() {
    // The timers and tweens call back into this node, so they must end before it does.
    stopSteps();
    Node::onCleanup();
}

void UIFont::play(std::vector<Step> steps) {
    // Puts the start values on the node at once, before the first step runs.
    update();
    stopSteps();
    steps_ = std::move(steps);
    runStep(0);
}

void UIFont::runStep(std::size_t index) {
    if (index == steps_.size()) {
        dispatchEvent({.name = std::string(kOver.text())});
        return;
    }
    const Step& step = steps_[index];
    const auto next = [this, index] { runStep(index + 1); };
    if (step.moves.empty()) {
        hold_ = Looper::setTimeout(next, step.frames, this);
        return;
    }
    std::vector<double> from;
    std::vector<double> to;
    for (const auto& [field, ends] : step.moves) {
        from.push_back(ends.first);
        to.push_back(ends.second);
    }
    const auto apply = [this, index](const TweenValues& now) {
        if (index >= steps_.size()) return;
        for (std::size_t i = 0; i < steps_[index].moves.size(); ++i) this->*steps_[index].moves[i].first = now[i];
        update();
    };
    tween_ = Looper::tween(step.frames, from, to, step.easing, next, apply);
}

void UIFont::stopSteps() {
    // A stopped tween is brought up to date once more, which must not start the next step.
    steps_.clear();
    Looper::clearTimeout(std::exchange(hold_, {}));
    Looper::stopTween(std::exchange(tween_, {}));
}

void UIFont::jumpIn(double holding) {
    scaleNum = 1;
    play({{10, "outQuad", {{&UIFont::scaleNum, {1, 1.5}}}},
          {5, "inQuad", {{&UIFont::scaleNum, {1.5, 1}}}},
          {holding, "", {}},
          {10, "outQuad", {{&UIFont::scaleNum, {1, 0}}}}});
}

void UIFont::jumpAndFade(double holding) {
    scaleNum = 0;
    alpha = 255;
    play({{10, "outQuad", {{&UIFont::scaleNum, {0, 1}}}},
          {holding, "", {}},
          {15, "outQuad", {{&UIFont::alpha, {255, 0}}}}});
}

void UIFont::moveAndFade(double distance, double holding) {
    // Taken from the node, so a repeated call starts where it now stands: from 100 with a distance
    // of 40 it moves to 140.
    y = getPosition().y;
    alpha = 0;
    play({{20, "linear", {{&UIFont::alpha, {0, 255}}, {&UIFont::y, {*y, *y + distance}}}},
          {holding, "", {}},
          {15, "outQuad", {{&UIFont::alpha, {255, 0}}}}});
}

void UIFont::seal(double scale, double time, double interval, double fadeOutTime, double fadeOutDelay) {
    double start = -interval;
    for (const auto& sprite : chars) {
        // The first glyph starts at 0. With three glyphs, an interval of 0.1 and a time of 0.2,
        // the last starts at 0.2 and lands at 0.4, from which fadeOutDelay counts.
        start += interval;
        sprite->setScale(scale);
        sprite->setOpacity(0);
        sprite->runAction(sequence({delay(start), together({scaleTo(time, 1, Ease::InSine), fadeIn(time)})}));
    }
    runAction(sequence(
        {delay(start + time + fadeOutDelay), fadeOut(fadeOutTime, Ease::InSine), call([this] { destroy(); })}));
}

void UIFont::destroy() {
    removeAllEventListeners();
    removeFromParent();
}
