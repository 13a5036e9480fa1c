/*
 * Checks the life of nodes in a scene: entering, leaving and cleaning up, their timers, their
 * place on the screen, and the way touches and keys reach them. Handlers write short words into
 * one shared log, and taken() hands over what has gathered since the last look, so the
 * expectations compare the exact order of events. Time passes only through the fixture's calls,
 * such as frames, wait and tap.
 */
#include <gmock/gmock.h>

#include "base/error.h"
#include "driver/engine_fixture.h"
#include "engine/clip_node.h"
#include "engine/director.h"

using namespace engine;
using testing::ElementsAre;

namespace {

class SceneGraph : public EngineFixture {
protected:
    void trace(Node& node, const std::string& name) {
        // The name is captured by copy, because the listeners run long after the argument has
        // gone.
        node.addNodeListener(NodeEvent::Enter, [=, this] { log.push_back(name + " enter"); });
        node.addNodeListener(NodeEvent::Exit, [=, this] { log.push_back(name + " exit"); });
        node.addNodeListener(NodeEvent::Cleanup, [=, this] { log.push_back(name + " cleanup"); });
    }

    /// A square of 100 at the origin that logs its touches as the name and the phase's initial.
    Ref<Node> addTouchable(Node& parent, const std::string& name, bool claims = true) {
        auto node = parent.add<Node>();
        node->setContentSize({100, 100});
        node->setTouchHandler([=, this](const Touch& touch) {
            // The phase picks its letter by number, so this string must keep the order of the
            // phases. The return value tells whether the node claims the touch.
            log.push_back(name + " " + "BMEC"[static_cast<int>(touch.phase)]);
            return claims;
        });
        return node;
    }

    // Empties the log as it returns it, so each expectation covers just what happened since the
    // one before.
    std::vector<std::string> taken() { return std::exchange(log, {}); }

    std::vector<std::string> log;
};

TEST_F(SceneGraph, MovingANodeKeepsItsHandlersAndRemovingItDropsThem) {
    const auto panel = make<Node>();
    trace(*panel, "panel");
    trace(*panel->add<Node>(), "icon");
    panel->runAfter(0.5, [this] { log.push_back("timer"); });
    wait(1); // outside the scene no time passes
    scene()->addChild(panel);
    EXPECT_THAT(taken(), ElementsAre("icon enter", "panel enter"));

    // A move is an exit and an enter without a cleanup, so listeners and the pending timer
    // survive. The timer's half second starts counting only once the panel is in the scene.
    panel->moveToParent(*scene()->add<Node>());
    wait(0.5);
    EXPECT_THAT(taken(), ElementsAre("icon exit", "panel exit", "icon enter", "panel enter", "timer"));

    // Due at once, but the removal comes first and its cleanup drops timers and listeners. Adding
    // the panel again therefore logs neither an enter nor the timer.
    panel->runAfter(0, [this] { log.push_back("timer"); });
    panel->removeFromParent();
    EXPECT_TRUE(panel->isCleanedUp());
    scene()->addChild(panel);
    frames();
    EXPECT_THAT(taken(), ElementsAre("icon exit", "panel exit", "panel cleanup", "icon cleanup"));
    EXPECT_FALSE(panel->isCleanedUp());
}

TEST_F(SceneGraph, ARemovedNodeLivesToTheEndOfTheFrameEvenIfItsHandlerHoldsIt) {
    Weak<Node> link;
    {
        const auto node = scene()->add<Node>();
        // The node holds this handler and the handler holds the node. Unless removal dropped the
        // handler, the pair would keep each other alive for ever.
        node->setUpdate([node] { node->setRotation(1); });
        link = node;
    }
    link->removeFromParent();
    EXPECT_TRUE(link);
    frames();
    EXPECT_FALSE(link);
}

TEST_F(SceneGraph, HandlersMayRemoveWhatIsAlreadyLeaving) {
    const auto panel = scene()->add<Node>();
    const auto first = panel->add<Node>();
    const auto second = panel->add<Node>();
    trace(*panel, "panel");
    trace(*second, "second");
    // Runs while the panel is already on its way out. The second child leaves here, complete with
    // its cleanup, and must not be told again when the panel goes on; removing the panel once more
    // must do nothing.
    first->addNodeListener(NodeEvent::Exit, [&] {
        second->removeFromParent();
        panel->removeFromParent();
    });
    panel->removeFromParent();

    EXPECT_THAT(taken(), ElementsAre("second exit", "second cleanup", "panel exit", "panel cleanup"));
    EXPECT_EQ(scene()->getChildCount(), 0);
}

TEST_F(SceneGraph, RefusesASecondParentAndACircle) {
    const auto top = make<Node>();
    const auto child = top->add<Node>();
    EXPECT_THROW(scene()->addChild(child), Error);
    // The top would become a descendant of itself.
    EXPECT_THROW(child->addChild(top), Error);
    EXPECT_THROW(top->addChild(nullptr), Error);
}

TEST_F(SceneGraph, ConvertsPointsThroughAnchorScaleAndRotation) {
    const auto parent = scene()->add<Node>();
    parent->setPosition(100, 100);
    parent->setScale(2);
    const auto child = parent->add<Node>();
    child->setContentSize({40, 20});
    child->setAnchor({0.5, 0.5});
    child->setPosition(50, 0);
    child->setRotation(90);

    // (40, 10) lies (20, 0) from the anchor. A quarter turn clockwise makes that (0, -20), the
    // position (50, -20), the parent's scale (100, -40), and its position (200, 60).
    EXPECT_LT((child->toScreen({40, 10}) - Vec2(200, 60)).length(), 1e-9);
    EXPECT_LT((child->toLocal({200, 60}) - Vec2(40, 10)).length(), 1e-9);
    // The side of 40 now stands upright, doubled by the parent's scale.
    EXPECT_NEAR(child->getScreenBox().height, 80, 1e-9);
    // With a scale of 0 there is no way back from screen to local points, so even the anchor's own
    // place, (200, 100), must not count as a hit.
    child->setScale(0);
    EXPECT_FALSE(child->hitTest({200, 100}));
}

TEST_F(SceneGraph, ASceneChangesAtTheEndOfTheFrameAndCancelsTheTouch) {
    trace(*scene(), "old");
    addTouchable(*scene(), "button");
    press({50, 50});
    const auto next = make<Scene>();
    trace(*next, "new");
    Director::replaceScene(next);
    EXPECT_THAT(taken(), ElementsAre("button B"));

    frames();
    // The cancel comes before the old scene's exit and cleanup, while the button still has its
    // handler.
    EXPECT_THAT(taken(), ElementsAre("button C", "old exit", "old cleanup", "new enter"));
    EXPECT_EQ(scene(), next);
}

TEST_F(SceneGraph, AnErrorInACallbackReachesTheHookAndTheFrameGoesOn) {
    const auto node = scene()->add<Node>();
    node->runEvery(0, [] { fail("action"); });
    node->runAfter(0, [this] { log.push_back("next action"); });
    addTouchable(*scene(), "covered");
    addTouchable(*scene(), "button")->setTouchHandler([]() -> bool { fail("touch"); });

    // A failing touch handler still counts as having claimed the touch: "covered" hears nothing,
    // and the button hears the release and fails again. The failed action falls between the two
    // and does not stop the one after it.
    EXPECT_THAT(errorsDuring([&] { tap({50, 50}); }), ElementsAre("touch", "action", "touch"));
    EXPECT_THAT(taken(), ElementsAre("next action"));
}

// Nodes added later are asked first. "clipped" and "hidden" are passed over, "declines" refuses,
// "cell" claims but lets the touch through, and "list" claims and swallows it before "beneath".
// The claimers then hear a move far outside them, a removed one hears no more, and going into the
// background cancels the rest, so the release finds nobody.
TEST_F(SceneGraph, ATouchGoesDownUntilItIsSwallowedAndStaysWithItsClaimers) {
    addTouchable(*scene(), "beneath");
    addTouchable(*scene(), "list");
    const auto cell = addTouchable(*scene(), "cell");
    cell->setSwallowsTouches(false);
    addTouchable(*scene(), "declines", false);
    addTouchable(*scene(), "hidden")->setVisible(false);
    addTouchable(*scene()->add<RectClip>(Rect(0, 0, 10, 10)), "clipped");

    press({50, 50});
    moveTo({500, 500});
    cell->removeFromParent();
    Director::setInBackground(true);
    release();
    EXPECT_THAT(taken(), ElementsAre("declines B", "cell B", "list B", "cell M", "list M", "list C"));
}

struct Typist : TextReceiver {
    void onText(std::string_view text) override { typed += text; }
    void onComposition(std::string_view) override {}
    void onKey(const KeyEvent& event) override {
        if (event.key == Key::Back) Input::endTextInput();
    }
    // The full stop marks where each spell of typing ended.
    void onTextInputEnded() override { typed += "."; }

    std::string typed;
};

TEST_F(SceneGraph, TypingTakesTheKeysFromTheGame) {
    Input::addKeyListener([this](const KeyEvent& event) { log.push_back(event.pressed ? "down" : "up"); });
    const auto typist = make<Typist>();
    keyDown(Key::Left);
    Input::beginTextInput(typist, {0, 0, 100, 40});
    keyUp(Key::Left); // or the hero would walk on for ever
    type("火");
    // The typist takes this key and ends the input with it. Neither its press nor its release may
    // reach the game.
    pressKey(Key::Back);
    EXPECT_THAT(taken(), ElementsAre("down", "up"));

    Input::beginTextInput(typist, {0, 0, 100, 40});
    // A tap inside the given box keeps the input open, while the one at (500, 500) ends it, so the
    // "b" goes nowhere.
    tap({50, 20});
    type("a");
    tap({500, 500});
    type("b");
    EXPECT_EQ(typist->typed, "火.a.");
}

}
