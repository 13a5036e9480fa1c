// What the journeys play with: waiting for quiet, and the test set-ups themselves.

#include "driver/client_process.h"
#include "driver/game_fixture.h"
#include "driver/runtime_fixture.h"
#include "driver/shaped_journey.h"
#include "driver/story_fixture.h"

#include <gtest/gtest-spi.h>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/scheduler.h"
#include "engine/socket.h"
#include "net/connection.h"
#include "proto/abyss.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/log.h"
#include "standin/item.h"
#include "standin/login.h"
#include "ui/pop_manager.h"
#include "ui/pop_msg.h"
#include "view/common/player_hold.h"
#include "world/story/pop_mapname.h"
#include "world/unit/player.h"

using namespace std::string_literals;

namespace {

constexpr int kGold = 100100;

}

// Times `settle` by the frames that it runs and not by the wall clock, so that the speed of the
// machine does not enter into the bounds below.
class DriverJourney : public GameFixture {
protected:
    /// Game time from now until `settle` returns.
    double settleTime() {
        const std::int64_t before = engine::Director::frameCount();
        settle();
        return static_cast<double>(engine::Director::frameCount() - before) * kFrameSeconds;
    }
};

TEST_F(DriverJourney, SettleWaitsForWhatEndsSoonAndNoLonger) {
    const auto node = make<engine::Node>();
    scene()->addChild(node);
    bool isShown = false;
    // The steps run one after another, 0.3 s and then 0.2 s, hence the 0.5 s expected. The call
    // falls between them, so `isShown` is set well before `settle` returns.
    node->runAction(engine::action::sequence(
        {engine::action::fadeIn(0.3), engine::action::call([&] { isShown = true; }), engine::action::delay(0.2)}));
    EXPECT_NEAR(settleTime(), 0.5, 0.05);
    EXPECT_TRUE(isShown);

    // Both are still pending when `settle` returns. If it waited for either, the bound of 0.05 s
    // would break: the first is 30 s away and the second comes round every 0.1 s.
    node->runAfter(30, [] {});
    node->runEvery(0.1, [] {});
    EXPECT_LT(settleTime(), 0.05) << "a far timer and an endless animation are a part of the screen as it stands";

    bool isCalled = false;
    // This timer belongs to no node, and `settle` has to count it too. It writes to a local by
    // reference, so it must have fired before the test returns.
    engine::Scheduler::after(0.4, [&] { isCalled = true; });
    settle();
    EXPECT_TRUE(isCalled);
}

/// A change of language reaches what stands on the map as the settings' change does, which builds the scene again: the
/// leader's plate, made in the old language, once kept it in the new one's pictures.
TEST_F(DriverJourney, AChangeOfLanguageRemakesTheLeadersPlate) {
    standInCamp();
    // Fetches the label afresh on each call, because the change of language may put another in its
    // place. Without a label it gives "no plate", which fails the matchers below with a readable
    // text and dereferences no null.
    const auto plate = [] {
        const auto label = Player::current->titleLabel.as<engine::Label>();
        return label ? label->getText() : std::string("no plate");
    };
    EXPECT_THAT(plate(), testing::HasSubstr("层"));
    setLanguage("en");
    EXPECT_THAT(plate(), testing::StartsWith("Floor "));
    setLanguage("cn");
    EXPECT_THAT(plate(), testing::HasSubstr("层"));
}

/// A journey at a shape of window draws the language that it asks for, before the login as after it, though its
/// player may choose one in the settings: the Chinese pictures of such journeys were once their English ones.
class DriverShapedJourney : public ShapedJourney<GameFixture> {
protected:
    // Needs `Player::current`, so call it after `standInCamp`. Its fallback text matches neither
    // of the expected plates.
    std::string plate() const {
        const auto label = Player::current->titleLabel.as<engine::Label>();
        return label ? label->getText() : std::string("no plate");
    }
};

// No language is set here, so "cn" has to come from the fixture itself.
TEST_P(DriverShapedJourney, DrawsTheFixturesLanguageUntilItAsksForAnother) {
    standInCamp();
    EXPECT_EQ(Localization::getLang(), "cn");
    EXPECT_THAT(plate(), testing::HasSubstr("层"));
}

TEST_P(DriverShapedJourney, DrawsTheLanguageItAsksFor) {
    // Set before `standInCamp`, so the choice has to outlast the login and what that loads.
    setLanguage("cn");
    standInCamp();
    EXPECT_EQ(Localization::getLang(), "cn");
    EXPECT_THAT(plate(), testing::HasSubstr("层")) << "asked for before the login";
    setLanguage("en");
    EXPECT_EQ(Localization::getLang(), "en");
    EXPECT_THAT(plate(), testing::StartsWith("Floor "));
    setLanguage("cn");
    EXPECT_EQ(Localization::getLang(), "cn");
    EXPECT_THAT(plate(), testing::HasSubstr("层")) << "asked for after the login";
    // Goes past the fixture's `setLanguage` straight to the game's own setter: what the fixture
    // asked for earlier must not pin the language.
    Localization::setLang("en");
    EXPECT_EQ(Localization::getLang(), "en") << "the settings' choice goes on working";
}

// Each `TEST_P` above runs once for each shape listed here, and `nameOf` makes the suffix of the
// test's name from the shape. Another shape in `Values` runs them all again at that size.
INSTANTIATE_TEST_SUITE_P(Shapes, DriverShapedJourney, testing::Values(Shape{1136, 640}), nameOf);

TEST_F(DriverJourney, SettleFailsWhenTheScreenNeverComesToRest) {
    const auto node = make<engine::Node>();
    scene()->addChild(node);
    // Each call sets the next timer 0.5 s ahead, so something that ends soon is pending at every
    // moment and the screen has no rest. The capture has to be by reference: a copy would be taken
    // before `again` holds its function.
    std::function<void()> again = [&] { node->runAfter(0.5, again); };
    again();
    // Turns the outcome into text. If `settle` returns normally the text is empty, and both
    // expectations below fail.
    const std::string error = [&] {
        try {
            settle();
            return ""s;
        } catch (const Error& failure) {
            return std::string(failure.what());
        }
    }();
    EXPECT_THAT(error, testing::HasSubstr("did not come to rest in 10 s"));
    EXPECT_THAT(error, testing::HasSubstr("an animation of a node at depth 0"));
}

TEST_F(DriverJourney, SettleWaitsForARequestUnlessTheStandInKeepsIt) {
    connectAs();
    // The reply is held back for 2 s, and `settle` should run just that long, as a request on its
    // way counts as unrest.
    answerLater<proto::abyss_area_query>(2);
    bool isAnswered = false;
    Connection::request(proto::abyss_area_query{}, [&](const auto&) { isAnswered = true; });
    EXPECT_NEAR(settleTime(), 2, 0.1);
    EXPECT_TRUE(isAnswered);

    // No reply will come to this request, so waiting for one would run into the time limit.
    // `settle` has to leave it out and return at once.
    ignoreNext<proto::abyss_area_query>();
    Connection::request(proto::abyss_area_query{});
    EXPECT_LT(settleTime(), 0.1) << "the test has the stand-in keep it";
}

// The same measure of game time on top of `StoryFixture`, since a test can have one fixture class
// only.
class DriverStoryJourney : public StoryFixture {
protected:
    double settleTime() {
        const std::int64_t before = engine::Director::frameCount();
        settle();
        return static_cast<double>(engine::Director::frameCount() - before) * kFrameSeconds;
    }
};

TEST_F(DriverStoryJourney, SettleWaitsOutWhatHoldsThePlayerByItselfButRestsOnWhatWaitsForTheirAnswer) {
    standInCamp();
    POP_mapname::open("map");
    settle();
    EXPECT_EQ(PlayerHold::describe(), "nothing") << "a banner goes by itself";

    // Two seconds of a script that plays alone, and then a dialogue that waits for a tap.
    provideScript("talk", {"120 dialog bard_farewell"}, "is_drama=1");
    ASSERT_TRUE(DramaManager::start("talk"));
    // The script's 120 stands for the two seconds named above, so it counts 60 to the second. The
    // margin is wider than elsewhere, 1.5 to 2.5 s.
    EXPECT_NEAR(settleTime(), 2, 0.5);
    EXPECT_TRUE(POP_dialog::isOpening());
    EXPECT_LT(settleTime(), 0.1) << "the dialogue waits for the player";
    readDialog();
    settle();
    EXPECT_TRUE(storyIsOver());

    provideScript("still", {"0 freeze", "1 drama-over"}, "is_drama=1");
    ASSERT_TRUE(DramaManager::start("still"));
    EXPECT_LT(settleTime(), 1) << "a frozen script waits for something that the journey waits for";
    // The script stands at its freeze and does not come to its "drama-over" line, so the test ends
    // it before it goes on to the pop-up.
    DramaManager::over(false);

    POP_msg::open("one");
    EXPECT_LT(settleTime(), 1);
    // `settle` must neither wait for the pop-up to go nor close it.
    EXPECT_EQ(topPopUp(), "pop_msg") << "a journey that taps its way to a pop-up rests with it open";
    PopManager::closeAll();
}

TEST_F(DriverJourney, APatchedSheetKeepsTheLineBreaksOfEveryRow) {
    patchSheet("abyss_preview", "4", "icon", Cell(100300));
    const std::vector<Row> rows = CsvParser::getCsvList("abyss_preview");
    // The second row has a line break inside its `desc`. Were the break lost or taken for the end
    // of a row when the sheet is patched, the count, this text or the row after it would be wrong.
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0].integer("icon"), 100300);
    EXPECT_EQ(rows[1].text("desc"), "第二领域\n击败墓穴古龙");
    EXPECT_EQ(rows[2].integer("abyss"), 3801);
}

/// A test of its own, so that it can end, as gtest does when several share a process.
class FinishedRuntimeTest : public RuntimeFixture {
public:
    // Goes through a test's life by hand, since gtest does not run this object. The warning in the
    // middle makes the log write while the fixture is set up.
    void run() {
        SetUp();
        Log::warn("during the test");
        TearDown();
    }
    // gtest declares it pure virtual, so the class could not be instantiated without it. `run`
    // does not call it.
    void TestBody() override {}
};

TEST(DriverJourneyRuntime, TheLogWritesIntoNoTestThatIsOver) {
    auto finished = std::make_unique<FinishedRuntimeTest>();
    finished->run();
    // The fixture is destroyed before the next warning, so a log that still pointed to it would
    // write into a dead object.
    finished.reset();
    // Capturing starts after the fixture's end, so the text found can come only from the second
    // warning, which has to reach the standard output again.
    testing::internal::CaptureStdout();
    Log::warn("after the test");
    EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::HasSubstr("after the test"));
}

TEST_F(DriverJourney, AClientInAProcessOfItsOwnPlaysAgainstTheSameStandIn) {
    hireParty();
    standin::grant(account(), {{kGold, 250}});
    config.set("is_sdk_login", true);
    ClientProcess client(*this, {.config = config, .lang = "en"});
    client.launch();
    ASSERT_TRUE(client.waitUntil("login-shown"));
    client.settle();
    client.tap("frame_login.privacy.bt_gou");
    client.tapOutside();
    // The question in the message is asked only if the assertion fails, as gtest evaluates the
    // streamed part just then.
    ASSERT_TRUE(client.reachesScene("DungeonScene")) << "the scene is " << client.ask("scene");
    client.settle();
    EXPECT_EQ(client.ask("team"), "3");
    EXPECT_EQ(client.ask(fmt::format("item {}", kGold)), std::to_string(standin::held(account(), kGold)));
    // Passes only if the question causes exactly one non-fatal failure with this text: an unknown
    // question has to be reported and must not be taken for an answer.
    EXPECT_NONFATAL_FAILURE(client.ask("no-such-question"), "no question no-such-question");
}

TEST_F(DriverJourney, AWaitBeforeAFrameInWhichNothingMovesFailsAndSaysWhatItWaitsFor) {
    connectAs();
    // Shortens the real time that a frame may wait, so that the test fails over quickly. The same
    // 300 ms come back as "0.3 s" in the message.
    patience = std::chrono::milliseconds(300);
    // A server of this process that takes no connection: what the line sends never arrives.
    const engine::Listener mute(0);
    // The listener asks for port 0, so the system picks a free one, and `mute.port()` tells which.
    // Being declared first, the listener outlives the socket.
    engine::Socket line("127.0.0.1", mute.port(), {});
    line.connect();
    const auto started = std::chrono::steady_clock::now();
    const std::string error = [&] {
        try {
            frames(2);
            return ""s;
        } catch (const Error& failure) {
            return std::string(failure.what());
        }
    }();
    EXPECT_THAT(error, testing::HasSubstr("nothing has moved for 0.3 s"));
    EXPECT_THAT(error, testing::HasSubstr(fmt::format("to {}", mute.port())));
    // Real time, with a wide bound: it shows that the wait ended by the shortened patience, and
    // leaves room for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}
