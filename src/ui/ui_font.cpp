#include "ui/ui_font.h"

#include "runtime/frame_looper.h"
#include "ui/ui_manager.h"

using engine::Action;
using engine::Ease;
using namespace engine::action;

namespace {

double secondsOf(double frames) {
    return frames / FrameLooper::kFramesPerSecond;
}

}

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
    for (const auto& sprite : chars) sprite->setPositionX(sprite->getPosition().x - width / 2);
}

void UIFont::update() {
    if (scaleNum) setScale(*scaleNum);
    if (alpha) setOpacity(*alpha);
    if (x) setPositionX(*x);
    if (y) setPositionY(*y);
}

Action UIFont::change(std::optional<double>& value, double from, double to, double frames, Ease curve) {
    const auto apply = [=, this, &value](double done) {
        value = from + (to - from) * done;
        update();
    };
    return progress(secondsOf(frames), apply, curve);
}

void UIFont::play(std::vector<Action> steps) {
    update();
    stopAction(playing_);
    steps.push_back(call([this] { dispatchEvent({.name = "OVER"}); }));
    playing_ = runAction(sequence(std::move(steps)));
}

void UIFont::jumpIn(double holding) {
    scaleNum = 1;
    play({change(scaleNum, 1, 1.5, 10, Ease::OutQuad), change(scaleNum, 1.5, 1, 5, Ease::InQuad),
          delay(secondsOf(holding)), change(scaleNum, 1, 0, 10, Ease::OutQuad)});
}

void UIFont::jumpAndFade(double holding) {
    scaleNum = 0;
    alpha = 255;
    play({change(scaleNum, 0, 1, 10, Ease::OutQuad), delay(secondsOf(holding)),
          change(alpha, 255, 0, 15, Ease::OutQuad)});
}

void UIFont::moveAndFade(double distance, double holding) {
    y = getPosition().y;
    alpha = 0;
    play({together({change(alpha, 0, 255, 20, Ease::Linear), change(y, *y, *y + distance, 20, Ease::Linear)}),
          delay(secondsOf(holding)), change(alpha, 255, 0, 15, Ease::OutQuad)});
}

void UIFont::seal(double scale, double time, double interval, double fadeOutTime, double fadeOutDelay) {
    double start = -interval;
    for (const auto& sprite : chars) {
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
