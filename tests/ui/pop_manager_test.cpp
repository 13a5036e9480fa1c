/*
 * Opens, replaces and closes pop-ups and checks their order, their mask, what they hide and when
 * they call back, then builds the packed layouts one after another to look at their texts and
 * arrows. PopStack::open gives a pop-up a note as its onClose, and the notes add words to one
 * string, calls, so its final text shows which callbacks ran and in which order. Some entrances
 * and exits take time, so tests that look at the finished state settle first.
 */
#include "driver/screen_fixture.h"
#include "runtime/notify.h"
#include "ui/layer_config.h"
#include "ui/pop_manager.h"
#include "ui/ui_component.h"
#include "ui/ui_layout.h"
#include "ui/ui_manager.h"

namespace {

/// Every arrow drawn in a layout or in a layout that it holds, by the picture of that name.
void collectArrows(const Ref<engine::Node>& node, const std::string& picture, std::vector<Ref<UIComponent>>& found) {
    // A part that matches is still searched for children, and a node that is no UIComponent is
    // passed through and not skipped with all it holds.
    if (const auto part = node.as<UIComponent>(); part && part->texture.find(picture) != std::string::npos) {
        found.push_back(part);
    }
    for (const auto& child : node->getChildren()) collectArrows(child, picture, found);
}

class PopStack : public ScreenFixture {
protected:
    Ref<UILayout> open(const std::string& name, double maskOpacity = 100) {
        const auto ui = UIManager::getUI("pop_msg", BIG_TYPE::POP);
        PopManager::open(ui, {.onClose = note(name), .maskOpacity = maskOpacity});
        return ui;
    }

    Callback<void()> note(const std::string& word) {
        // The word is copied into the callback, which outlives this call; the fixture is held by a
        // bare pointer and has to outlive the callback.
        return [this, word] { calls += word + " "; };
    }

    std::string calls;
};

TEST_F(PopStack, ClosesToOrBeforeAPopUp) {
    const auto a = open("a");
    open("b");
    const auto c = open("c");
    const auto d = open("d");
    const auto stranger = UIManager::getUI("pop_msg");
    // The stranger was never opened, and nothing lies above d, so these three calls close nothing
    // and must not run their callbacks.
    PopManager::closeTo(stranger, note("never"));
    PopManager::closeBefore(stranger, note("never"));
    PopManager::closeBefore(d, note("never"));
    // closeTo takes c with it: d, then c, then the callback. After e is opened, closeBefore stops
    // short of a, so e and b go and a is the top.
    PopManager::closeTo(c, note("to"));
    open("e");
    PopManager::closeBefore(a, note("before"));
    EXPECT_EQ(PopManager::top(), a);
    // The same unknown pop-up with true as the last argument closes what is left, a, but the
    // callback still does not run.
    PopManager::closeTo(stranger, note("never"), true);
    settle();
    EXPECT_EQ(calls, "d c to e b before a ");
}

TEST_F(PopStack, ReplacesSilentlyAndKeepsTheDarkestMask) {
    const auto first = open("first", 200);
    open("second");
    EXPECT_EQ(PopManager::getMask()->getOpacity(), 200);
    // The mask takes the highest opacity asked for by the open pop-ups. With the 200 gone, 100
    // from the second outweighs the 50 of the new one.
    PopManager::replace(UIManager::getUI("pop_msg"), first, {.maskOpacity = 50});
    EXPECT_TRUE(first->isCleanedUp());
    EXPECT_EQ(PopManager::getMask()->getOpacity(), 100);
    // The forced value must hold after a close, when the mask would otherwise be worked out again.
    // The string stays empty: neither the replaced pop-up nor this close has run a note.
    PopManager::forceMaskOpacity(0);
    PopManager::close();
    EXPECT_EQ(PopManager::getMask()->getOpacity(), 0);
    EXPECT_EQ(calls, "");
}

TEST_F(PopStack, APopUpThatHidesWhatItCoversShowsItAgainWhenItGoes) {
    const auto under = open("under");
    const auto ownHidden = open("own");
    // Hidden before it is covered, so the pop-up above must remember which ones it hid itself and
    // show no others when it goes.
    ownHidden->setVisible(false);
    const auto hiding = UIManager::getUI("pop_msg", BIG_TYPE::POP);
    PopManager::open(hiding, {.hidesCovered = true});
    EXPECT_FALSE(under->isVisible());
    const auto alsoHiding = UIManager::getUI("pop_msg", BIG_TYPE::POP);
    PopManager::open(alsoHiding, {.hidesCovered = true});
    EXPECT_FALSE(hiding->isVisible());
    PopManager::close();
    EXPECT_TRUE(hiding->isVisible());
    EXPECT_FALSE(under->isVisible()) << "still hidden by the one that is left";
    PopManager::close();
    EXPECT_TRUE(under->isVisible());
    EXPECT_FALSE(ownHidden->isVisible()) << "one that hid itself stays as it was";
}

TEST_F(PopStack, OnlyTheTopPopUpShowsItsCloseButton) {
    const auto window = [] {
        const auto ui = UIManager::getUI("frame_sign_detail", BIG_TYPE::POP);
        PopManager::open(ui, {});
        return ui;
    };
    const auto under = window();
    const auto shut = window();
    EXPECT_FALSE(under->component("close_pb")->isVisible()) << "covered";
    // Hidden by hand while on top. Being covered and uncovered must not turn it on again, but
    // closing this window gives the one below its button back.
    shut->component("close_pb")->setVisible(false);
    open("top");
    PopManager::close();
    EXPECT_FALSE(shut->component("close_pb")->isVisible()) << "one that its screen hid stays as it was";
    PopManager::close();
    EXPECT_TRUE(under->component("close_pb")->isVisible());
}

TEST_F(PopStack, EveryEntranceEndsInPlaceAndCallsBack) {
    using enum PopManager::ANIM_TYPE;
    for (const auto animType : {NONE, JUMP, CENTER, FADE, LEFT, RIGHT}) {
        const auto ui = UIManager::getUI("pop_msg", BIG_TYPE::POP);
        // Read before the opening, as an entrance may move or scale the window from its first
        // frame.
        const engine::Rect place = ui->component("bg")->rect();
        PopManager::open(ui, {.onOpen = note("open"), .animType = animType});
        // Without an animation the callback runs inside open; with one it has to wait until the
        // entrance is over.
        EXPECT_EQ(calls, animType == NONE ? "open " : "");
        settle();
        // Reads and empties the string, so the next kind of entrance starts without the word of
        // this one.
        EXPECT_EQ(std::exchange(calls, ""), "open ");
        EXPECT_EQ(ui->component("bg")->getScreenBox(), place);
        EXPECT_EQ(ui->getOpacity(), 255);
    }
}

TEST_F(PopStack, ATapOnTheMaskClosesOnlyThePopUpThatItBeganOver) {
    open("a");
    settle();
    const engine::Vec2 beside{2, 2};
    // The press begins over a and the release comes over b. Neither may close: b did not see the
    // press, and a is no longer on top. A full tap afterwards closes b.
    press(beside);
    const auto b = open("b"); // such as a defeat, while the finger is down
    release();
    settle();
    EXPECT_EQ(PopManager::top(), b);
    EXPECT_EQ(calls, "");
    tap(beside);
    settle();
    EXPECT_EQ(calls, "b ");
}

TEST_F(PopStack, AnyUnlockThatLeavesNoTagRaisesPopClear) {
    notify::safeRegister(scene().get(), LayerConfig::kPopClear, note("clear"));
    // An unlock of a tag that was never set still leaves no tags, so it raises the event. While
    // "Transition" is set, closing a raises nothing, and the event comes with the unlock.
    LayerConfig::setPopLocked("never set", false);
    LayerConfig::setPopLocked("Transition", true);
    open("a");
    PopManager::close();
    LayerConfig::setPopLocked("Transition", false);
    EXPECT_EQ(calls, "clear a clear ");
}

using PackedLayouts = ScreenFixture;

TEST_F(PackedLayouts, AllBuildWithoutChineseInEnglish) {
    setLanguage("en");
    for (const std::string& name : UIManager::layoutNames()) {
        const auto layout = scene()->add<UILayout>(name);
        EXPECT_TRUE(showsNoChinese()) << name;
        // Gone before the next is built, so a failure names the layout that caused it.
        layout->removeFromParent();
        frames();
    }
}

// The arrow from what a thing is to what it becomes is square: squeezed or small, it reads as a dot.
TEST_F(PackedLayouts, AnArrowToWhatAThingBecomesKeepsItsShapeAndCanBeSeen) {
    constexpr double kLeast = 16;
    constexpr double kMostSqueeze = 1.4;
    int arrows = 0;
    for (const std::string& name : UIManager::layoutNames()) {
        const auto layout = scene()->add<UILayout>(name);
        std::vector<Ref<UIComponent>> found;
        collectArrows(layout, "arrow_right", found);
        for (const auto& arrow : found) {
            ++arrows;
            const double shortSide = std::min(arrow->width, arrow->height);
            const double longSide = std::max(arrow->width, arrow->height);
            // A 16 by 22 arrow passes, as 16 * 1.4 is 22.4; 16 by 23 is too squeezed and 15 by 15
            // too small.
            EXPECT_TRUE(shortSide >= kLeast && longSide <= shortSide * kMostSqueeze)
                << name << ": an arrow " << arrow->width << "x" << arrow->height << " at " << arrow->x << ","
                << arrow->y;
        }
        layout->removeFromParent();
        frames();
    }
    // Without this the test would pass with nothing checked if the picture were renamed.
    EXPECT_GT(arrows, 10) << "the arrows are found by their picture";
}

}
