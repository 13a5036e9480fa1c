/*
 * Journeys that drive the story screens through GameFixture as a player would: they open a
 * dialogue, spotlight, hint, narration, curtain or banner, tap it, and read back what stands on
 * the screen. Animations run over frames, so a step usually opens something, lets it settle or
 * polls with waitUntil, and then checks; a check with no wait in between asserts that the change
 * is immediate. The pop-ups are reached through static calls and share state such as the pop lock,
 * the stack of PopManager and POP_hint::isOver, so what a test opens affects the steps after it.
 */
#include "driver/game_fixture.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_where.h"
#include "model/notice/info_notify.h"
#include "runtime/cookie.h"
#include "runtime/csv_parser.h"
#include "ui/layer_config.h"
#include "ui/pop_manager.h"
#include "ui/pop_msg.h"
#include "ui/transition.h"
#include "ui/ui_manager.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/guide/hint_manager.h"
#include "view/hud/map_hud.h"
#include "view/notice/pop_notify.h"
#include "view/settings/pop_setup.h"
#include "world/story/pop_aside.h"
#include "world/story/pop_curtain.h"
#include "world/story/pop_dialog.h"
#include "world/story/pop_focus.h"
#include "world/story/pop_hint.h"
#include "world/story/pop_mapname.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>

namespace {

// Used where the place of the tap should not matter, such as completing or turning a page.
constexpr engine::Vec2 kAnywhere{500, 400};

class StoryJourneyScreens : public GameFixture {
protected:
    // Judges by the last label alone: the text counts as typed out once that label is fully
    // opaque, which relies on the labels appearing in order. The flag must already hold a label,
    // because back() needs a non-empty list.
    bool isTypedOut(const std::string& layout) {
        return screen(layout)->getLabelsOnFlag("flag_text").back()->getOpacity() == 255;
    }

    /// Waits until the page is over, which its arrow shows: a tap then turns the page.
    void awaitPageEnd(const std::string& layout) {
        // The arrow is looked up again on each poll and either tag is enough, so an arrow that is
        // created late, or a layout that has just one of the two, still counts.
        const auto hasArrow = [&] {
            return std::ranges::any_of(std::array{"arrow", "arrow_2"}, [&](const char* tag) {
                const auto arrow = screen(layout)->getComponentByTag<UIComponent>(tag);
                return arrow && arrow->isVisible() && arrow->getOpacity() > 0;
            });
        };
        // A failed ASSERT returns from this helper but not from the test that called it, so the
        // test's next steps still run.
        ASSERT_TRUE(waitUntil(hasArrow)) << layout << " does not end its page";
    }
};

TEST_F(StoryJourneyScreens, ADialogueTypesCompletesOnATapAndBranches) {
    standInCamp();
    std::vector<std::string> ended;
    // Three dialogues are opened back to back and have to play one after another. The middle id is
    // expected to show nothing and still run its callback, so that a story waiting on it does not
    // hang.
    POP_dialog::open("bard_greeting", [&] { ended.push_back("first"); });
    POP_dialog::open("no_such_row", [&] { ended.push_back("missing"); });
    POP_dialog::open("bard_farewell", [&] { ended.push_back("last"); });
    ASSERT_TRUE(waitUntil([&] { return isShown("pop_dialog.flag_name"); }));
    EXPECT_EQ(text("pop_dialog.flag_name"), "吟游诗人");
    EXPECT_FALSE(isTypedOut("pop_dialog"));
    // While the page is still typing, a tap completes the text instead of turning the page.
    tap(kAnywhere);
    EXPECT_TRUE(isTypedOut("pop_dialog"));
    EXPECT_TRUE(showsText("又一位举着火把的旅人。"));

    tap(kAnywhere);
    // Without this wait the next tap could fall into the typing and merely complete the page,
    // leaving the journey one page behind.
    awaitPageEnd("pop_dialog");
    tap(kAnywhere);
    ASSERT_TRUE(waitUntil([&] { return showsText("下次吧。"); }))
        << "the answers come by themselves, and wait for a choice";
    settle();
    shot("story_dialog");
    tapText("讲吧。");
    EXPECT_TRUE(waitUntil([&] { return showsText("第一支火把"); }));
    awaitPageEnd("pop_dialog");
    tap(kAnywhere);
    awaitPageEnd("pop_dialog");
    EXPECT_TRUE(ended.empty());
    // This one tap ends the first dialogue and passes over the one without a row, so two callbacks
    // have run in the order of opening. The lock stays on because the third dialogue is now up.
    tap(kAnywhere);
    EXPECT_EQ(ended, (std::vector<std::string>{"first", "missing"}));
    EXPECT_TRUE(LayerConfig::isPopLocked());
    awaitPageEnd("pop_dialog");
    tap(kAnywhere);
    EXPECT_EQ(ended.back(), "last");
    EXPECT_FALSE(LayerConfig::isPopLocked());
}

TEST_F(StoryJourneyScreens, ATeamSpeakerPastThePartyIsItsLastMemberAndKeepsItsPortrait) {
    standInCamp();
    // Feeds the dialogue its text directly. A line reads "speaker#words", and a line break starts
    // the next line of speech.
    const auto checked = [](const std::string& text) { return POP_dialog::Test{.testText = text}; };
    // Opens a one-line dialogue for the speaker, reads the name shown and closes it again. The
    // settle after closing keeps one dialogue from running into the next.
    const auto nameOf = [&](const std::string& speaker) {
        POP_dialog::open("checked_text", {}, checked(speaker + "#……"));
        settle();
        const std::string name = text("pop_dialog.flag_name");
        POP_dialog::close();
        settle();
        return name;
    };
    const std::string last = nameOf("team:3");
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(nameOf("team:9"), last);
    // Guards the check above: if every team number gave the same name, "team:9" would match
    // "team:3" without any clamping to the last member.
    EXPECT_NE(nameOf("team:2"), last);

    // Two lines by one speaker and a third by another, so the first next() keeps the speaker and
    // the second changes it.
    POP_dialog::open("checked_text", {}, checked("team:1#一\nteam:1#二\nteam:2#三"));
    settle();
    const auto box = POP_dialog::getInstance();
    const auto portrait = box->getComponentByTag("flag_head");
    ASSERT_TRUE(portrait);
    box->next();
    settle();
    // Compares the component itself, not its looks: a portrait rebuilt for the same speaker would
    // be a different component and fail here.
    EXPECT_EQ(box->getComponentByTag("flag_head"), portrait) << "the same speaker keeps the portrait";
    EXPECT_EQ(portrait->getOpacity(), 255);
    box->next();
    EXPECT_NE(box->getComponentByTag("flag_head"), portrait);
    POP_dialog::close();
}

TEST_F(StoryJourneyScreens, PopUpsDimTheMapHudAndWhatTheyCover) {
    standInCamp();
    // The HUD is held weakly by its class, so lock() gives null if none is alive; standInCamp()
    // has to come first.
    const auto hud = MapHud::current.lock();
    ASSERT_TRUE(hud);
    constexpr engine::Color kDimmed{150, 150, 150};
    const auto first = POP_msg::open("一");
    EXPECT_EQ(hud->getColor(), kDimmed);
    const auto second = POP_msg::open("二");
    // The covered pop-up drops two depths below sys and takes the same tint as the HUD, while the
    // new one stands at sys.
    EXPECT_EQ(first->getDepth(), LayerConfig::sys - 2);
    EXPECT_EQ(first->getColor(), kDimmed);
    EXPECT_EQ(second->getDepth(), LayerConfig::sys);

    // Closes the pop-up on top, which hands its depth and full colour back to the one beneath.
    PopManager::close();
    EXPECT_EQ(first->getDepth(), LayerConfig::sys);
    EXPECT_EQ(first->getColor(), engine::kWhite);
    bool isGone = false;
    // With the last pop-up going, the HUD brightens within the call, but the callback comes later,
    // at the end of the fade. Code that must run after the pop-up has left the screen belongs in
    // that callback.
    PopManager::close([&] { isGone = true; });
    EXPECT_EQ(hud->getColor(), engine::kWhite);
    EXPECT_FALSE(isGone) << "the last one's callback waits for its fade";
    EXPECT_TRUE(waitUntil([&] { return isGone; }, 0.5));
}

TEST_F(StoryJourneyScreens, AStackEmptiedUnderADialogueIsReleasedWithIt) {
    setLanguage("en");
    logIn();
    // Covers both ways for the dialogue to end, first by a tap and then by close(). The second
    // round runs in the same session, so it would also suffer from anything the first left behind.
    for (const bool isClosed : {false, true}) {
        POP_msg::open("Hello");
        POP_dialog::open("bard_farewell");
        // The stack is emptied while the dialogue is still up, so the interface must go on
        // counting as occupied until the dialogue itself ends.
        PopManager::closeAll();
        settle();
        EXPECT_TRUE(LayerConfig::isUiExist());
        EXPECT_TRUE(showsNoChinese());
        // The checks follow without settling: the interface and the lock have to be free as soon
        // as the tap or close() returns. A single tap is enough because the page has been typed
        // out by the settle above.
        isClosed ? POP_dialog::close() : tap(kAnywhere);
        EXPECT_FALSE(LayerConfig::isUiExist());
        EXPECT_FALSE(LayerConfig::isPopLocked());
    }
}

TEST_F(StoryJourneyScreens, ASpotlightLetsOnlyItsButtonBeTapped) {
    logIn();
    POP_setup::open();
    const auto target = find("pop_setup.button_emu");
    int taps = 0;
    // In Share mode a tap in the light both runs onTap and reaches the button beneath.
    POP_focus::openOnNode(target, 150, {.onTap = [&] { ++taps; }, .touch_mode = POP_focus::TouchMode::Share});
    settle();
    POP_hint::openOnNode(target, "keeper_welcome");
    // isOver is static and describes the latest hint: opening one sets it to false, and it turns
    // true once the text is typed out.
    EXPECT_FALSE(POP_hint::isOver);
    EXPECT_TRUE(waitUntil([] { return POP_hint::isOver; })) << "the hint is not typed out";
    settle();
    shot("story_spotlight");

    // Neither of these taps may get through the dark: the weather mark stays, and the settings are
    // still open to show it.
    tap("pop_setup.button_weather");
    tap("pop_setup.close_pb");
    EXPECT_TRUE(isShown("pop_setup.selected_weather"));
    // The second tap must add nothing, since the spotlight has already been given the tap it asked
    // for.
    tap(target);
    tap(target);
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(isShown("pop_setup.selected_emu")) << "only the first tap reaches the button";

    // The two callbacks add different amounts so that the total tells them apart: 1 from before,
    // 10 from this one and 1 from the new onTap make 12, which means that each ran exactly once.
    POP_focus::setOnFocusTap(target, [&] { taps += 10; });
    POP_focus::openOnNode(target, 150, {.onTap = [&] { ++taps; }, .touch_mode = POP_focus::TouchMode::Share});
    settle();
    tap(target);
    EXPECT_EQ(taps, 12);
    EXPECT_TRUE(isShown("pop_setup.selected_emu"));

    POP_focus::close();
    POP_hint::close();
    // The same button that was blocked under the spotlight answers again, and its mark goes off.
    tap("pop_setup.button_weather");
    EXPECT_FALSE(isShown("pop_setup.selected_weather"));

    bool isReset = false;
    POP_focus::openOnNode(target, 150, {.onReset = [&] { isReset = true; }});
    // A target that leaves the scene while it is lit has to end the spotlight by itself, with
    // onReset telling the caller. Otherwise the dark would stay over a button that no longer
    // exists.
    target->removeFromParent();
    EXPECT_TRUE(waitUntil([&] { return isReset; }));
    EXPECT_FALSE(POP_focus::isOpening());
}

/// A tap on the target while the hole still closes in on it, or grows out of it, is the tap that the hole asks for, in
/// each mode as once it has arrived, while a tap beside the target reaches nothing under the dark.
TEST_F(StoryJourneyScreens, ASpotlightTakesATapOnItsTargetWhileItsHoleIsStillMoving) {
    using enum POP_focus::TouchMode;
    // The counts expected after one tap on the target: how often the spotlight's onTap runs, and
    // how often the target itself gets the tap.
    struct Case {
        POP_focus::TouchMode mode;
        bool fromZero;
        int onTaps;
        int targetTaps;
    };
    logIn();
    // Adds a node of 100 x 60 centred on the point. It counts a tap when the touch ends, so press
    // and release make one. The handler keeps a reference to the counter, which therefore has to
    // outlive the node.
    const auto touchable = [this](engine::Vec2 at, int& taps) {
        const auto node = scene()->add<engine::Node>();
        node->setContentSize({100, 60});
        node->setAnchor({0.5, 0.5});
        node->setPosition(at);
        node->setTouchHandler([&taps](const engine::Touch& touch) {
            if (touch.phase == engine::TouchPhase::Ended) ++taps;
            return true;
        });
        return node;
    };
    int targetTaps = 0;
    int besideTaps = 0;
    // The two nodes span 350 to 450 and 650 to 750 across, so a tap at the centre of one cannot
    // touch the other.
    const auto target = touchable({400, 300}, targetTaps);
    const auto beside = touchable({700, 300}, besideTaps);
    // Take gives the tap to the callback alone, Pass to the target alone, and Share to both.
    // Whether the hole starts from zero must make no difference.
    for (const Case& c : {Case{Take, false, 1, 0},
                          {Take, true, 1, 0},
                          {Share, false, 1, 1},
                          {Share, true, 1, 1},
                          {Pass, false, 0, 1},
                          {Pass, true, 0, 1}}) {
        SCOPED_TRACE(fmt::format("mode {}, from zero {}", static_cast<int>(c.mode), c.fromZero));
        // The nodes and their counters serve all the cases, so the counts start afresh in each.
        targetTaps = besideTaps = 0;
        int onTaps = 0;
        bool isThere = false;
        POP_focus::openOnNode(target, 150,
                              {.onTap = [&] { ++onTaps; },
                               .onComplete = [&] { isThere = true; },
                               .fromZero = c.fromZero,
                               .touch_mode = c.mode});
        // Until the hole has begun to move, after the frame in which the target is seen to stand still.
        ASSERT_TRUE(waitUntil(
            [&] { return isShown("pop_focus.border_2") && find("pop_focus.border_2")->getScreenBox().width > 0; }));
        frames();
        tap({700, 300});
        tap({400, 300});
        // onComplete sets isThere when the hole has arrived. If it had arrived already, the counts
        // below would say nothing about a moving hole, so the case stops here.
        ASSERT_FALSE(isThere) << "the hole arrived before the taps";
        EXPECT_EQ(besideTaps, 0) << "a tap beside the target went through the dark";
        EXPECT_EQ(onTaps, c.onTaps);
        EXPECT_EQ(targetTaps, c.targetTaps);
        POP_focus::close();
        settle();
    }
    target->removeFromParent();
    beside->removeFromParent();
}

TEST_F(StoryJourneyScreens, ASpotlightFramesItsTargetAndBreathesAroundIt) {
    logIn();
    const auto target = scene()->add<engine::Node>();
    target->setContentSize({100, 60});
    target->setAnchor({0.5, 0.5});
    target->setPosition({400, 300});
    // A time of 0 leaves out the travel, so the boxes can be measured at their final places.
    POP_focus::openOnNode(target, 150, {.time = 0});
    ASSERT_TRUE(waitUntil([&] { return isShown("pop_focus.slot"); }));
    const auto box = [this](const std::string& tag) { return find("pop_focus." + tag)->getScreenBox(); };
    // The target spans 350 to 450 by 270 to 330. Taking 10 off each edge gives 360 to 440 by 280
    // to 320, which is the rectangle (360, 280, 80, 40).
    EXPECT_EQ(box("5"), engine::Rect(360, 280, 80, 40)) << "the tap area keeps 10 clear of the target's edges";
    EXPECT_EQ(box("t1").right(), 360);
    EXPECT_EQ(box("t3").x, 440);
    // The dark is made of four pieces around the hole: "1" on the left, "3" on the right, "4"
    // below and "2" above, as y grows upwards. The tap area widened by 20 gives 340 to 460 by 260
    // to 340.
    EXPECT_EQ(box("1").right(), 340) << "the dark hole is 20 wider on every side";
    EXPECT_EQ(box("3").x, 460);
    EXPECT_EQ(box("4").top(), 260);
    EXPECT_EQ(box("2").y, 340);

    const auto highlight = find("pop_focus.slot").as<UIComponent>();
    // The frame is as large as the hole in the dark: 460 - 340 = 120 wide and 340 - 260 = 80 high.
    EXPECT_EQ(engine::Size(highlight->width, highlight->height), engine::Size(120, 80));
    engine::Vec2 widest{1, 1};
    // Keeps the largest scale of each axis over 60 frames. The scales differ, 132 / 120 = 1.1
    // across and 92 / 80 = 1.15 upwards, because the growth is the same 12 units on both axes.
    for (int frame = 0; frame < 60; ++frame, frames()) {
        widest = {std::max(widest.x, highlight->getScaleX()), std::max(widest.y, highlight->getScaleY())};
    }
    EXPECT_NEAR(widest.x, (120 + 12) / 120.0, 0.002) << "it breathes by 12 on either axis";
    EXPECT_NEAR(widest.y, (80 + 12) / 80.0, 0.002);
    POP_focus::close();
}

/// The first lesson of gear points at the first hero's head in the HUD: the hole frames that head, from its portrait
/// to the right end of its plate, and not the marks of better gear beside it nor the resource cells beyond.
TEST_F(StoryJourneyScreens, TheFirstLessonOfGearFramesTheFirstHeadAlone) {
    for (const int width : {960, 1136}) {
        SCOPED_TRACE(width);
        setViewSize(width, 640);
        standInCamp();
        const std::string head = "frame_dungeon.headUI.heroHeads[1]";
        // The target is taken from the hint row's own pointer, so a change in the table that
        // points the lesson elsewhere is caught here.
        const auto target =
            find(HintManager::fillPointer(CsvParser::getCsvData("hint", "guide_1050_1").text("ui_pointer")));
        ASSERT_TRUE(target);
        POP_focus::openOnNode(target, 150, {.time = 0});
        ASSERT_TRUE(waitUntil([&] { return isShown("pop_focus.slot"); }));
        shot(fmt::format("spotlight_first_head_{}", width));
        const engine::Rect hole = find("pop_focus.5")->getScreenBox();
        const engine::Rect seen = find(head)->getScreenBox();
        const engine::Rect plate = find(head + ".bg")->getScreenBox();
        // The tap area lies 10 inside its target. The left, lower and upper edges are measured
        // from the head's box, but the right edge from its plate, because that is where the hole
        // has to end.
        EXPECT_NEAR(hole.x, seen.x + 10, 1);
        EXPECT_NEAR(hole.right(), plate.right() - 10, 1);
        EXPECT_NEAR(hole.y, seen.y + 10, 1);
        EXPECT_NEAR(hole.top(), seen.top() - 10, 1);
        POP_focus::close();
        settle();
    }
}

TEST_F(StoryJourneyScreens, AHintBubbleStandsBesideItsTargetTowardsTheMiddle) {
    logIn();
    struct Case {
        engine::Rect target;
        engine::Vec2 bubble;
        /// The text goes to the side away from the target.
        double textX;
    };
    // A bubble of 480 x 104 goes 30 beyond the target's corner, then a quarter of the way to the middle (568, 320).
    for (const Case& c : {Case{{100, 100, 50, 50}, {217, 202}, 106},
                          {{900, 500, 100, 60}, {374.5, 341.5}, 18},
                          {{1000, 50, 60, 40}, {449.5, 157}, 18}}) {
        SCOPED_TRACE(fmt::format("target at {}, {}", c.target.x, c.target.y));
        // From the second round on, a bubble is still up when the next one opens, so its place and
        // its text side have to be worked out anew.
        POP_hint::openOnRect(*scene(), c.target, "先去篝火旁歇一歇。");
        settle();
        const auto bubble = UIManager::findScreen("pop_hint").as<UILayout>();
        ASSERT_TRUE(bubble);
        EXPECT_EQ(bubble->getPosition(), c.bubble);
        EXPECT_EQ(bubble->flag("flag_text").x, c.textX);
        EXPECT_TRUE(showsText("先去篝火旁歇一歇。"));
    }
    POP_hint::close();
}

TEST_F(StoryJourneyScreens, AQuestionHandsBackItsOptionOrNone) {
    logIn();
    std::vector<std::optional<int>> answers;
    const auto note = [&](std::optional<int> index) { answers.push_back(index); };
    POP_hint_option::open("keeper_ready", note);
    settle();
    // A tap beside the question must not answer or dismiss it: the list at the end has no entry
    // for this tap.
    tapOutside();
    shot("story_options");
    tapText("再说一遍");
    settle();
    POP_hint_option::open("keeper_ready", note);
    // Closing the question without a choice still answers it, with no option, and does so before
    // closeAll() returns. A caller therefore hears back in both cases.
    PopManager::closeAll();
    EXPECT_EQ(answers, (std::vector<std::optional<int>>{2, std::nullopt}));
}

// Every row of "hint" in both languages, in the box that shows it: a question's words within its text, a bubble's
// within its column and no taller than the bubble holds in its place.
TEST_F(StoryJourneyScreens, EveryHintsWordsFitTheirBoxInBothLanguages) {
    // Without a tallest height, the words must lie inside the flag's box on all four sides. With
    // one, the column bounds them only sideways, and their whole height is compared with the
    // limit. Half a unit is allowed for rounding.
    const auto overflows = [](const UILayout& box, const char* tag, std::optional<double> tallest) {
        const UIFlag& flag = box.flag(tag);
        const engine::Vec2 from = box.toScreen(flag.origin());
        const engine::Vec2 to = box.toScreen(flag.origin() + engine::Vec2(flag.width, flag.height));
        // Starts from the opposite extremes so that the first label sets both. With no labels the
        // height comes out negative, and nothing counts as overflowing.
        double top = std::numeric_limits<double>::max();
        double bottom = std::numeric_limits<double>::lowest();
        bool outside = false;
        for (const auto& label : box.getLabelsOnFlag(tag)) {
            const engine::Rect words = label->getScreenBox();
            outside |= words.x < from.x - 0.5 || words.right() > to.x + 0.5;
            top = std::min(top, words.y);
            bottom = std::max(bottom, words.top());
            if (!tallest) outside |= words.y < from.y - 0.5 || words.top() > to.y + 0.5;
        }
        return outside || (tallest && bottom - top > *tallest);
    };
    for (const char* language : {"cn", "en"}) {
        setLanguage(language);
        standInCamp();
        std::vector<Row> hints = CsvParser::getCsvList("hint");
        // Keeps the test from passing on an empty or barely loaded table, in which there would be
        // nothing to overflow.
        ASSERT_GT(hints.size(), 10U);
        // Orders the rows by "__line", so they are opened and reported in that order, whatever
        // order the list comes in.
        std::ranges::stable_sort(hints, {}, [](const Row& row) { return row.integer("__line"); });
        std::vector<std::string> overflowing;
        for (const Row& row : hints) {
            const std::string id = row.text("id");
            // A row with a first option is a question and has a box of its own. It is closed
            // before the next row, while the bubbles further down are closed once, after the loop.
            if (row.isSet("option_1")) {
                POP_hint_option::open(id, [](std::optional<int>) {});
                const auto box = UIManager::findScreen("pop_hint_option").as<UILayout>();
                ASSERT_TRUE(box) << id;
                if (overflows(*box, "flag_text", std::nullopt)) overflowing.push_back(id);
                PopManager::closeAll();
                settle();
                continue;
            }
            POP_hint::open({200, 300, 100, 100}, id, {.isCenter = true, .isTest = true});
            const auto box = UIManager::findScreen("pop_hint").as<UILayout>();
            ASSERT_TRUE(box) << id;
            // A row with a head writes into another column than a row without one, and the other
            // column would give the wrong width.
            const char* column = row.isSet("head") ? "flag_text" : "flag_text_full";
            // textHeight is static and belongs to the bubble opened last, so it has to be read
            // before the next row opens.
            if (POP_hint::textHeight > POP_hint::kTallestText || overflows(*box, column, POP_hint::kTallestText))
                overflowing.push_back(fmt::format("{} ({:.0f} tall)", id, POP_hint::textHeight));
        }
        POP_hint::close();
        EXPECT_THAT(overflowing, testing::IsEmpty()) << "in " << language << ", of " << hints.size() << " rows";
    }
}

// A lesson whose spotlight keeps the taps for itself goes on only by a tap in its light, on its words or by the gesture
// that it teaches, and a tap anywhere else does nothing: its words say what to do, in both languages.
TEST_F(StoryJourneyScreens, ALessonWhoseSpotlightKeepsTheTapSaysWhatToDoInBothLanguages) {
    // The value of "touch_mode" in the hint table that selects the rows to check.
    constexpr int kSpotlightTakesTheTap = 1;
    // What to do: tap, drag, hold, or try the gesture again ("据点", a spot, is no tap).
    const std::map<std::string, std::vector<std::string>> cues{
        {"cn", {"点一下", "点这", "点开", "拖", "按住", "再试一次"}},
        {"en", {"Tap", "tap", "Drag", "drag", "pull", "Hold", "hold", "Try again"}}};
    for (const auto& [language, words] : cues) {
        setLanguage(language);
        logIn();
        std::vector<std::string> silent;
        int lessons = 0;
        for (const Row& row : CsvParser::getCsvList("hint")) {
            // A row without words has nothing to say and is passed over rather than reported as
            // silent.
            if (row.integer("touch_mode") != kSpotlightTakesTheTap || !row.isSet("text")) continue;
            ++lessons;
            const std::string text = row.text("text");
            // One cue anywhere in the text is enough. The search minds upper and lower case, which
            // is why the English list holds both forms of a word.
            const bool says =
                std::ranges::any_of(words, [&](const std::string& cue) { return text.find(cue) != std::string::npos; });
            if (!says) silent.push_back(fmt::format("{}: {}", row.text("id"), text));
        }
        // If the column or its value changed, no row would match and the list of silent ones would
        // be empty for the wrong reason.
        EXPECT_GT(lessons, 3) << language;
        EXPECT_THAT(silent, testing::IsEmpty()) << "in " << language;
    }
}

TEST_F(StoryJourneyScreens, ANarrationTurnsItsPagesInsideTheLetterbox) {
    standInCamp();
    POP_curtain::open();
    bool isOver = false;
    // The double semicolon parts the pages, while a plain line break stays within its page, so
    // this text makes two pages.
    POP_aside::openText("很久以前，\n大地裂开了。;;\n于是有了深渊。", {{"no_skip", 1}}, [&] { isOver = true; });
    ASSERT_TRUE(waitUntil([&] { return isShown("pop_aside"); }));
    // Unlike in a dialogue, where such a tap completes the page, the tap must have no effect here
    // because of no_skip.
    tap(kAnywhere);
    EXPECT_FALSE(isTypedOut("pop_aside")) << "a narration without a skip types on under a tap";
    awaitPageEnd("pop_aside");
    settle();
    shot("story_narration");
    tap(kAnywhere);
    EXPECT_TRUE(waitUntil([&] { return showsText("于是有了深渊。"); }));
    awaitPageEnd("pop_aside");
    // The last page standing complete is not yet the end: the callback waits for the tap that
    // turns it.
    EXPECT_FALSE(isOver);
    tap(kAnywhere);
    EXPECT_TRUE(waitUntil([&] { return isOver; }));
    EXPECT_FALSE(POP_aside::isOpening());

    // The skip button comes with the curtain, not the narration, so it still works after the
    // narration is over. It asks first, and cancelling leaves the curtain up for close() to
    // remove.
    tap("pop_drama.bt_skip");
    EXPECT_TRUE(showsText("跳过剧情吗？"));
    tap("pop_notice.cancel_pb_1");
    POP_curtain::close();
    settle();
    EXPECT_FALSE(isShown("pop_curtain"));
    EXPECT_FALSE(isShown("pop_drama"));
}

TEST_F(StoryJourneyScreens, AStoryThatFollowsAtOnceGetsASkipButtonOfItsOwn) {
    logIn();
    POP_curtain::open();
    settle();
    // Closed and opened again with no frame in between, so the old curtain has had no time to
    // leave. If the new one relied on the old button, that button would go away with its curtain
    // and the tap below would find nothing.
    POP_curtain::close();
    POP_curtain::open();
    settle();
    tap("pop_drama.bt_skip");
    EXPECT_TRUE(showsText("跳过剧情吗？"));
    tap("pop_notice.cancel_pb_1");
    POP_curtain::close();
    settle();
    EXPECT_FALSE(isShown("pop_drama"));
    EXPECT_FALSE(isShown("pop_curtain"));
}

TEST_F(StoryJourneyScreens, TheCurtainsOnBothSidesOfTheWayDownShowOneTip) {
    standInCamp();
    InfoDungeon::enter(InfoDungeon::TYPE::ABYSS, {.layer = 1}, [] { DungeonScene::enterDungeon(); });
    // The tip of each curtain, in the order of the curtains.
    std::vector<std::pair<Ref<engine::Node>, std::string>> tips;
    // The condition also collects: on each poll it notes the curtain's tip, once for each curtain
    // and only when the curtain is fully opaque.
    ASSERT_TRUE(waitUntil([&] {
        const auto curtain = UIManager::findScreen("transition");
        const bool hasTip = UIManager::findComponent("transition.pop_abyss_hint.flag_text_head") != nullptr;
        if (hasTip && curtain->getOpacity() == 255 && (tips.empty() || tips.back().first != curtain)) {
            if (tips.empty()) shot("story_curtain_tip");
            tips.emplace_back(curtain, text("transition.pop_abyss_hint.flag_text_head"));
        }
        // The wait ends when no transition is left, but not before a tip has been seen, since
        // there is also no transition before the first curtain appears.
        return !tips.empty() && !Transition::exists();
    }));
    // With a single curtain the comparison below would match a tip with itself and prove nothing.
    ASSERT_GE(tips.size(), 2U) << "a curtain before the change and one after it";
    EXPECT_FALSE(tips.front().second.empty());
    for (const auto& [curtain, tip] : tips) EXPECT_EQ(tip, tips.front().second);
}

/// As the curtain opens on a map, its name banner rises from where the curtain shows the name: one name lifts off,
/// and the fading curtain no longer writes it beneath.
TEST_F(StoryJourneyScreens, TheMapsNameBannerRisesFromTheCurtainsTitle) {
    standInCamp();
    settle();
    InfoDungeon::enterCamp();
    // Both have to be there at once, because the places of the two names are compared while the
    // curtain is still opening.
    ASSERT_TRUE(waitUntil([] { return UIManager::findScreen("pop_mapname") && Transition::isOpening(); }));
    shot("story_curtain_banner");
    for (const char* flag : {"flag_title", "flag_subtitle"}) {
        const std::string curtain = std::string("transition.") + flag, banner = std::string("pop_mapname.") + flag;
        // A line that the banner does not show has nothing to rise and is passed over.
        if (!isShown(banner)) continue;
        // Exactly one label is required, so that its text can stand for the whole line in the
        // comparison.
        const auto written = screen("transition")->getLabelsOnFlag(flag);
        ASSERT_EQ(written.size(), 1U) << flag;
        EXPECT_EQ(written.front().as<engine::Label>()->getText(), text(banner));
        const engine::Rect from = find(curtain)->getScreenBox(), to = find(banner)->getScreenBox();
        EXPECT_NEAR(from.x, to.x, 1) << flag;
        EXPECT_NEAR(from.y, to.y, 1) << flag;
    }
    frames(6);
    // The curtain must still be opening at this point. Had it gone, its titles would be missing
    // for that reason, and the checks below would pass without meaning.
    ASSERT_TRUE(Transition::isOpening());
    for (const char* flag : {"flag_title", "flag_subtitle"}) {
        EXPECT_FALSE(isShown(std::string("transition.") + flag)) << flag << ": the name is written twice";
    }
    shot("story_curtain_banner_rising");
}

/// The map's name lies above the pop-ups' layer: it makes way for one that opens while it greets the player.
TEST_F(StoryJourneyScreens, TheMapsNameBannerMakesWayForAPopUp) {
    standInCamp();
    settle();
    POP_mapname::open("遗忘墓穴", "深渊第9层");
    // Counts a few frames because the banner stays for a limited time only, and a longer wait
    // could outlast it.
    frames(2);
    EXPECT_TRUE(isShown("pop_mapname"));
    POP_msg::open("一");
    frames(2);
    // The banner is hidden, not ended: closing the pop-up brings it back without another call to
    // open().
    EXPECT_FALSE(isShown("pop_mapname")) << "the pop-up is not drawn over";
    shot("story_banner_under_pop_up");
    PopManager::close();
    frames(30);
    EXPECT_TRUE(isShown("pop_mapname")) << "the banner comes back for the rest of its time";
}

TEST_F(StoryJourneyScreens, NoticesAndMarqueesComeAndGo) {
    logIn();
    const auto column = make<POP_notify>(engine::Rect(20, 100, 400, 128), std::vector<int>{InfoNotify::kLine});
    LayerConfig::addToScene(column, LayerConfig::notify);
    // This notice arrives before the column is made active, and its name must not turn up later.
    // The settle lets the push go through before setActive() is called.
    push(proto::notify_push{{.notice_id = 700001, .replace = std::vector<std::string>{"丙"}}});
    settle();
    column->setActive(true);
    // The replacement carries the name in both languages, and the game shows the one in use, here
    // "甲".
    push(proto::notify_push{{.notice_id = 700001, .replace = std::vector<std::string>{"cn:甲|en:A"}}});
    POP_notify::add(300001, 10, {"乙", "营火之歌"});

    // With isShowMarquee at 0, the arrival at floor 9 and the timed text still have to show, while
    // the text about "烟花" must not.
    Cookie::set("isShowMarquee", 0);
    push(proto::marquee_fixed_push{.id = 2, .replace = std::vector<std::string>{"甲"}});
    push(proto::marquee_fixed_push{.id = 1, .replace = std::vector<std::string>{"甲", "9"}});
    push(proto::marquee_push{{.msg = "今晚维护", .time = 30}});
    // From here on the notices, the marquee and the map's name come and go at times of their own.
    wait(2);
    POP_mapname::open("遗忘墓穴", "深渊第9层");
    wait(1.2);
    shot("story_notices");
    EXPECT_TRUE(showsText("甲投喂了你的宠物"));
    EXPECT_TRUE(showsText("甲抵达了深渊第9层"));
    // The maintenance text is missing only for now, while another marquee is shown; it is expected
    // further down.
    for (const char* absent : {"丙", "烟花", "今晚维护"}) EXPECT_FALSE(showsText(absent)) << absent;

    // The waits now add up to 6.2: the first notice and the map's name have run out, while the
    // notice about the song is still up.
    wait(3);
    EXPECT_FALSE(showsText("投喂"));
    EXPECT_FALSE(showsText("遗忘墓穴"));
    EXPECT_TRUE(showsText("营火之歌"));
    wait(20);
    EXPECT_FALSE(showsText("抵达"));
    EXPECT_TRUE(showsText("今晚维护")) << "a text with a time comes back";
    // Brings the waits to 38.2, beyond the 30 that the text was given, so it no longer comes back.
    wait(12);
    EXPECT_FALSE(showsText("今晚维护"));
}

}
