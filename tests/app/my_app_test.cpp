/*
 * Drives the app through scene changes, the curtain between them and the back key. Each test logs
 * in, acts, and lets frames or seconds pass before it looks, because the effects come some frames
 * later. Callbacks write a word to the fixture's `notes`, so a single list shows which of them
 * ran, how often and in what order. Tests that loop empty the list at each check, so that a round
 * does not see the words of the one before.
 */
#include "app/my_app.h"

#include "driver/game_fixture.h"
#include "engine/desktop_host.h"
#include "engine/director.h"
#include "engine/texture.h"
#include "runtime/global.h"
#include "runtime/looper.h"
#include "ui/layer_config.h"
#include "ui/notice.h"
#include "ui/pop_manager.h"
#include "ui/pop_notice.h"
#include "ui/transition.h"
#include "ui/ui_base.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

class Application : public GameFixture {
protected:
    /// Notes its own word when it is called.
    Callback<void()> noting(const std::string& word) {
        // The word is copied into the callback, which may run long after the argument is gone.
        return [this, word] { notes.push_back(word); };
    }

    std::vector<std::string> notes;
};

TEST_F(Application, ASceneChangeForgetsTheOldSceneAndRunsEachHookOnce) {
    logIn();
    // Leaves a texture, a pop-up and a global value behind in the old scene; the checks after the
    // change expect all three to be gone.
    engine::TextureCache::add("old", make<engine::Texture>(1, 1));
    PopManager::open(make<UI_base>("empty"));
    globalScene.set("mark", 1);
    Looper::setTimeout(noting("timer"), 60);
    MyApp::addToSceneEnterCall(noting("enter"));
    MyApp::addToSceneExitCall(noting("exit"));

    Transition::setTitle("营地", "深渊之畔");
    MyApp::enterScene("EmptyScene");
    wait(0.22);
    EXPECT_EQ(text("transition.flag_subtitle"), "深渊之畔");
    shot("curtain");
    ASSERT_TRUE(reachesScene("EmptyScene"));
    EXPECT_FALSE(engine::TextureCache::find("old"));
    EXPECT_EQ(PopManager::count(), 0);
    EXPECT_TRUE(globalScene.isNull());
    EXPECT_FALSE(LayerConfig::isPopLocked());

    // A second change must not run the hooks again, so the list still holds one exit followed by
    // one enter.
    MyApp::enterScene("EmptyScene");
    wait(2);
    EXPECT_THAT(notes, ElementsAre("exit", "enter"));
}

TEST_F(Application, AChangeIsNotLostInAnyFrameOfTheOneBefore) {
    logIn();
    MyApp::registerScene("Wanted", [this] {
        // Noted by the builder itself, so exactly one "built" means that the scene was neither
        // lost nor built twice.
        notes.emplace_back("built");
        return MyApp::buildScene("EmptyScene");
    });
    // Puts the second change 0 to 34 frames after the first, so that it falls into each of those
    // frames once, including the same one.
    for (int delay = 0; delay < 35; ++delay) {
        MyApp::enterScene("EmptyScene");
        frames(delay);
        MyApp::enterScene("Wanted");
        ASSERT_TRUE(reachesScene("Wanted"));
        EXPECT_THAT(std::exchange(notes, {}), ElementsAre("built")) << "after " << delay << " frames";
    }
}

TEST_F(Application, TheCurtainCallsOnlyItsLatestCallbackOnTheFourthFrame) {
    logIn();
    Transition::leave(noting("first"));
    EXPECT_FALSE(Transition::isOpening());
    // Replaces the callback before a frame has passed, so "first" must not appear.
    Transition::leave(noting("second"));
    wait(1);
    EXPECT_THAT(notes, ElementsAre("second"));

    Transition::leave(noting("third"));
    frames(2);
    // Replacing the callback also restarts the count. Had it gone on from the third call, two more
    // frames would have been enough, yet three pass in silence and the fourth brings the word.
    Transition::leave(noting("fourth"));
    frames(3);
    EXPECT_THAT(notes, ElementsAre("second"));
    frames();
    EXPECT_THAT(notes, ElementsAre("second", "fourth"));
}

TEST_F(Application, TheBackKeyGoesToItsCallbackThenThePopUpsThenTheExit) {
    config.set("is_sdk_exit", true);
    logIn();
    wait(0.5);
    const auto back = [this] {
        pressKey(engine::Key::Back);
        settle();
    };
    PopManager::open(make<UI_base>("empty"));
    MyApp::setKeyBackCallback(noting("callback"));
    back();
    // The callback uses up the key press: the pop-up beneath is still open.
    EXPECT_THAT(notes, ElementsAre("callback"));
    EXPECT_EQ(PopManager::count(), 1);

    MyApp::clearKeyBackCallback();
    // Without a callback the press closes the pop-up, and only the next one, with nothing left to
    // close, asks whether to quit.
    back();
    EXPECT_EQ(topPopUp(), "");
    back();
    tap("com_exit.cancel_pb");
    settle();
    back();
    // The quit question has been opened twice by now, but the host was consulted once.
    EXPECT_EQ(engine::desktop_host::callsTo("IsShowExit").size(), 1);
    tap("com_exit.confirm_pb");
    settle();
    EXPECT_TRUE(engine::Director::isQuitting());
}

TEST_F(Application, TheBackKeyCancelsAQuestionOnlyWhenItKeepsItsOwnCaption) {
    logIn();
    wait(0.5);
    struct Case {
        const char* layout;
        Callback<void(const Answers&)> open;
        /// A system notice drops the quit question that the key would ask otherwise.
        bool asksToQuit;
    };
    for (const Case& box :
         {Case{"com_notice", [](const Answers& answers) { Notice::open("下载更新？", answers); }, false},
          {"pop_notice", [](const Answers& answers) { POP_notice::open("刷新吗？", answers); }, true}}) {
        SCOPED_TRACE(box.layout);
        // Without a `cancelDesc` the key counts as cancelling: the box closes and its cancel
        // function runs once.
        box.open({.cancelFunc = noting(box.layout)});
        pressKey(engine::Key::Back);
        settle();
        EXPECT_FALSE(isShown(box.layout));
        EXPECT_THAT(std::exchange(notes, {}), ElementsAre(box.layout));

        // With a caption of its own the cancel button may mean something else, so the key must not
        // press it; the word may appear only after the caption is tapped.
        box.open({.cancelFunc = noting("never"), .cancelDesc = "稍后"});
        pressKey(engine::Key::Back);
        settle();
        EXPECT_TRUE(isShown(box.layout)) << "a box with a caption of its own leaves the key alone";
        EXPECT_THAT(notes, testing::IsEmpty());
        EXPECT_EQ(isShown("com_exit"), box.asksToQuit);
        // Clears the quit question away before the box beneath is answered and the next round
        // begins.
        if (box.asksToQuit) tap("com_exit.cancel_pb");
        tapText("稍后");
        settle();
        EXPECT_THAT(std::exchange(notes, {}), ElementsAre("never"));
    }
}

}
