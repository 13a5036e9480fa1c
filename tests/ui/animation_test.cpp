/*
 * Plays small hand-made animations, node effects and picture fonts on a real scene and checks
 * where they stand after a known number of frames or seconds. The fixture writes the animation
 * data for each case, and the tests then either step the animation by hand with `playNext` or let
 * the looper drive it through `frames` and `wait`. Expected values follow from the offsets, widths
 * and times passed in, so a change to those inputs changes the expectations too.
 */
#include "driver/screen_fixture.h"
#include "engine/texture.h"
#include "runtime/looper.h"
#include "ui/animation.h"
#include "ui/display_util.h"
#include "ui/ui_font.h"
#include "ui/ui_layout.h"
#include "ui/ui_manager.h"

using engine::Node;
using engine::Vec2;

namespace {

class Animated : public ScreenFixture {
protected:
    /// An animation whose actions "idle" and "attack" have three frames each.
    Ref<Animation> load(int frameSkip) {
        engine::FrameCache::add("spark", make<engine::SpriteFrame>(make<engine::Texture>(4, 4)));
        const std::string frame = R"({"pic": "spark", "offset": {"x": 3, "y": 1}})";
        // The frame skip is part of the file name, so cases with different skips never share one
        // data file. Doubled braces are literal ones for `fmt`; the braces inside `frame` need no
        // doubling, since it goes in as an argument.
        provideFile(fmt::format("res/animation/data_spark{}.json", frameSkip),
                    fmt::format(R"({{"actions": {{"idle": [{0},{0},{0}], "attack": [{0},{0},{0}]}},
                                     "frameSkip": {1}, "xoffset": 10, "yoffset": 4}})",
                                frame, frameSkip));
        const auto animation = scene()->add<Animation>();
        animation->load(fmt::format("spark{}", frameSkip));
        return animation;
    }
};

TEST_F(Animated, StepsHoldEachPictureAndCompleteOnce) {
    struct Case {
        int frameSkip;
        int freeze;
        const char* steps;
    };
    // The frame after each step, with "!" before that of the step that completes.
    for (const Case& c : {Case{1, 0, "223!311223311"}, {0, 0, "23!1231231231"}, {0, 2, "2333!12333123"}}) {
        const auto animation = load(c.frameSkip);
        std::string steps;
        animation->setLastFrameFreeze(c.freeze);
        animation->setAction("attack", 1, [&] { steps += "!"; });
        // Asking for the action already running must change nothing: a "?" in the steps would mean
        // that the second callback had replaced the first.
        animation->setAction("attack", 2, [&] { steps += "?"; });
        for (int i = 0; i < 12; ++i) {
            animation->playNext();
            steps += std::to_string(animation->getFrame());
        }
        EXPECT_EQ(steps, c.steps);
    }
}

TEST_F(Animated, PictureIsMirroredAndRunsWhileInTheScene) {
    const auto animation = load(9);
    animation->setScale(2);
    animation->setMirror(true);
    // The offsets of file and frame add up in x and subtract in y, then scale: -(10 + 3) * 2 = -26
    // and (4 - 1) * 2 = 6. Scale and mirroring go to the picture, so the node's own scale stays 1.
    EXPECT_EQ(animation->getPicture()->getPosition(), Vec2(-26, 6));
    EXPECT_EQ(animation->getPicture()->getScaleX(), -2);
    EXPECT_EQ(animation->rawGetScale(), 1);

    animation->setLooper(Looper::core());
    // With a skip of 9 a picture holds for ten steps: step 1 shows frame 2 and step 11 frame 3.
    // Running on to step 25 would show frame 1, so frame 3 proves that removal stopped it.
    frames(15);
    animation->removeFromParent();
    frames(10);
    EXPECT_EQ(animation->getFrame(), 3);
}

TEST_F(Animated, EffectsLeaveTheNodeWhereTheyFoundIt) {
    const std::vector<Callback<void(const Ref<Node>&)>> effects = {
        [](const Ref<Node>& node) { Style::makePuyo(node, 1, 1, true); },
        [](const Ref<Node>& node) { Style::beatup(node, 50); },
        [](const Ref<Node>& node) { Style::makeShock(node); },
        [](const Ref<Node>& node) {
            // The node is moved between the two calls and must still end at 50, so the effect may
            // not take 57 for its resting place.
            Style::switchEffect(node, false);
            node->setPositionY(57);
            Style::switchEffect(node, true);
        },
    };
    for (const auto& effect : effects) {
        const auto node = scene()->add<Node>();
        node->setPosition(20, 50);
        effect(node);
        frames(4);
        EXPECT_NE(node->getPosition(), Vec2(20, 50));
        frames(20);
        EXPECT_EQ(node->getPosition(), Vec2(20, 50));
        EXPECT_EQ(node->getScale(), 1);
        EXPECT_EQ(node->getOpacity(), 255);
    }
}

TEST_F(Animated, EndlessEffectsGoOnEvenUnderAnotherParent) {
    const auto node = scene()->add<Node>();
    Style::makeShining(node, {.time = 0.5, .start = 1});
    Style::makeFloat(node, 10, 0.5);
    Style::turnAround(node, 2, true);
    DisplayUtil::changeParent(node, scene()->add<Node>(), 7);
    // In 4.5 seconds in all, a turn of 2 seconds goes round 2.25 times, which leaves -90. Had the
    // effects stood still under the other parent, the last 1.5 seconds alone would give three
    // quarters of a turn.
    wait(3);
    DisplayUtil::recoverParent(node);
    wait(1.5);
    EXPECT_EQ(node->getParent(), scene());
    EXPECT_NEAR(node->getOpacity(), 64, 7);
    EXPECT_NEAR(node->getPosition().y, 10, 0.5);
    EXPECT_NEAR(node->getRotation(), -90, 4);
}

TEST_F(Animated, PictureFontIsCentredAndSaysWhenItIsOver) {
    engine::FrameCache::add("digit", make<engine::SpriteFrame>(make<engine::Texture>(4, 4)));
    provideFile("res/ui/ui_list.json", R"({"uilist": {"digits": {"coms": [
        {"tag": "d1", "width": 20, "origin": {"pic": "digit"}}, {"tag": "d2", "width": 30, "origin": {"pic": "digit"}}]}}})");
    UIManager::init();
    const auto font = scene()->add<UIFont>("digits", "d", "1?2", 2);
    // The "?" has no picture and takes neither width nor gap, while both digits bring a gap: 20 +
    // 2 + 30 + 2 = 54. From the left edge at -27 the centres fall at -27 + 10 = -17 and -27 + 22 +
    // 15 = 10.
    EXPECT_EQ(font->width, 54);
    EXPECT_EQ(font->chars.at(0)->getPosition().x, -17);
    EXPECT_EQ(font->chars.at(1)->getPosition().x, 10);

    bool over = false;
    font->addEventListener(UIFont::kOver.text(), [&] { over = true; });
    font->moveAndFade(40, 10);
    frames(40);
    EXPECT_TRUE(!over && waitUntil([&] { return over; }, 0.2));
    EXPECT_EQ(font->getPosition().y, 40);
    font->seal();
    wait(0.5);
    EXPECT_TRUE(font->isCleanedUp());
}

TEST_F(Animated, PictureFontStepsOnLogicFramesAndStandsWhileTheyDo) {
    const auto font = scene()->add<UIFont>("digits", "d");
    bool over = false;
    font->addEventListener(UIFont::kOver.text(), [&] { over = true; });
    font->jumpAndFade(10);
    EXPECT_EQ(font->getScale(), 0);
    Looper::pause("held");
    frames(60);
    EXPECT_EQ(font->getScale(), 0) << "a paused frame loop holds it";
    Looper::resume("held");
    frames(12);
    EXPECT_EQ(font->getScale(), 1);
    EXPECT_EQ(font->getOpacity(), 255);
    frames(30);
    EXPECT_TRUE(over);
    EXPECT_EQ(font->getOpacity(), 0);

    // Cleared so that the event of the first run cannot pass for that of the second.
    over = false;
    font->jumpIn(10);
    font->jumpAndFade(10);
    frames(60);
    EXPECT_TRUE(over) << "the second replaces the first, and says once that it is over";
    EXPECT_EQ(font->getScale(), 1);
}

}
