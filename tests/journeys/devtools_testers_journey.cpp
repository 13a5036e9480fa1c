/*
 * Drives three developer testers (attribute rolls, drops and gacha) the way a tester would,
 * through taps, typed text and a slider drag. It then checks the outcome in the pop-up's own
 * results, the requests sent, the toasts and, for gacha, the printed output. The fixture turns on
 * developer mode and opens a tester through the console. Each test first enters values that must
 * be refused, then runs valid ones, and finally closes the pop-up and repeats a short run in
 * English. Requests are counted over the whole test, so the counts depend on the order of the
 * steps.
 */
#include "devtools/console/console.h"
#include "devtools/panels/pop_attr_test.h"
#include "devtools/panels/pop_drop_test.h"
#include "devtools/panels/pop_gacha_test.h"
#include "driver/game_fixture.h"
#include "engine/director.h"
#include "engine/edit_box.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "proto/gm.h"
#include "ui/ui_component.h"

#include <gmock/gmock.h>

#include <regex>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

// How many backspaces fill() sends before typing. It must be at least the length of any text
// already in a field; the longest value typed here, "100000", has six characters.
constexpr int kLongestField = 12;

/// The printed tally of the cards of a gacha test: a total, then a line for each card, the rarest first. The stall
/// gives a cave rat card 4 times in 106 and a bat card 2 times.
void expectCardTally(const std::string& printed) {
    // The total is captured so that the card lines can be checked against it: both counts must add
    // up to it exactly.
    const std::regex heading("= 抽卡测试 = 总数:(\\d+)\n");
    const std::regex line("id:(\\d+)\tname:([^\t]*)\t数量:(\\d+)\n");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(printed, match, heading)) << printed;
    // Read the total before the loop, because each further search overwrites match.
    const int total = std::stoi(match[1]);
    std::string rest = match.suffix();
    std::vector<std::pair<std::string, int>> cards;
    // Each pass reads one card and then cuts the text down to what follows it. The captures point
    // into rest, so they have to be copied out before rest is replaced. The loop ends at the first
    // search that finds no card line.
    while (std::regex_search(rest, match, line)) {
        cards.emplace_back(match[2], std::stoi(match[3]));
        rest = match.suffix();
    }
    ASSERT_EQ(cards.size(), 2U) << printed;
    EXPECT_EQ(cards[0].first, "蝙蝠卡");
    // In 4000 draws the odds give about 151 cave rat cards and 75 bat cards, a gap wide enough for
    // the order to hold in a random run.
    EXPECT_EQ(cards[1].first, "洞鼠卡");
    EXPECT_LE(cards[0].second, cards[1].second) << "fewest first";
    EXPECT_EQ(cards[0].second + cards[1].second, total);
    EXPECT_GT(cards[0].second, 0);
}

/// The statistical testers, opened from the console of a developer build against a stand-in that runs their tests.
class DevtoolsJourneyTesters : public GameFixture {
protected:
    void SetUp() override {
        // GoogleTest calls only this override, so the base set-up has to be called from here.
        GameFixture::SetUp();
        config.set("dev_mode", true);
        serverOptions.devMode = true;
    }

    // While isGM() is false the menu button takes three taps, afterwards a single one. Asking at
    // run time lets the same helper serve both the first opening and the reopening later in a
    // test.
    void openConsole() {
        const engine::Vec2 corner = find("com_keyboard.menu_pb")->getScreenBox().center();
        if (!Console::isGM()) {
            tap(corner);
            tap(corner);
        }
        tap(corner);
        ASSERT_TRUE(isShown("com_console"));
    }

    // Text left from an earlier command would be joined to the new one, so the box is emptied
    // before typing.
    void enter(const std::string& command) {
        screen("com_console")->getEditBoxByTag("input_bg")->setText("");
        tap("com_console.input_bg");
        type(command);
        pressKey(engine::Key::Enter);
        settle();
    }

    // Erases through key presses, as a user would, and confirms with Enter. Text longer than
    // kLongestField would keep its beginning, with the value typed after it.
    void fill(const std::string& path, const std::string& value) {
        tap(path);
        for (int erased = 0; erased < kLongestField; ++erased) pressKey(engine::Key::Backspace);
        type(value);
        pressKey(engine::Key::Enter);
    }

    // Looks only at the direct children of the running scene and returns the first of the wanted
    // type, or an empty Ref if there is none. Callers use the empty result both to detect a failed
    // opening and to confirm a closing.
    template <class PopUp>
    static Ref<PopUp> opened() {
        for (const auto& child : engine::Director::runningScene()->getChildren()) {
            if (const auto popUp = child.as<PopUp>()) return popUp;
        }
        return {};
    }

    /// Opens the tester by its command; the console closes behind it.
    template <class PopUp>
    Ref<PopUp> openTester(const std::string& command) {
        logIn();
        openConsole();
        enter(command);
        // ASSERT macros need a function returning void, so this one only records the failure; the
        // caller has to check the returned Ref before using it.
        EXPECT_FALSE(isShown("com_console"));
        return opened<PopUp>();
    }

    /// Closes the tester and opens it again in English, as the console builds it anew.
    template <class PopUp>
    Ref<PopUp> reopenInEnglish(const std::string& popUp, const std::string& command) {
        tap(popUp + ".close_pb");
        // The old pop-up must be gone by now, since opened() takes the first match and could
        // otherwise return the Chinese one below.
        EXPECT_FALSE(opened<PopUp>());
        setLanguage("en");
        settle();
        openConsole();
        enter(command);
        return opened<PopUp>();
    }

    /// Drags the zoom slider's handle to that share of its bar.
    void dragZoomTo(const std::string& popUp, double share) {
        // The target is a point on the bar, not a distance from the handle, so a drag works from
        // wherever the handle stands. With a bar at x 100 and width 200, a share of 0.3 ends at x
        // 160.
        const engine::Rect bar = find(popUp + ".scale_bar")->getScreenBox();
        press(find(popUp + ".scale_handler")->getScreenBox().center());
        moveTo({bar.x + bar.width * share, bar.y + bar.height / 2});
        release();
    }
};

TEST_F(DevtoolsJourneyTesters, TheAttributeTrialSetsSixRollsAgainstOneAndClears) {
    const auto trial = openTester<POP_attr_test>("attrtest");
    ASSERT_TRUE(trial);
    EXPECT_EQ(text("pop_attr_test.eb_loop"), "100000");
    // Exactly one toast is expected per value, so takeToasts() must not return the one from the
    // previous round again.
    for (const char* refused : {"0", "1e20"}) {
        fill("pop_attr_test.eb_loop", refused);
        tap("pop_attr_test.bt_test1");
        EXPECT_THAT(takeToasts(), ElementsAre("循环次数不对")) << refused;
        EXPECT_TRUE(trial->results().empty());
    }

    // The field still holds the refused "1e20", so the valid count has to be typed again.
    fill("pop_attr_test.eb_loop", "100000");
    tap("pop_attr_test.bt_test1");
    tap("pop_attr_test.bt_test2");
    ASSERT_EQ(trial->results().size(), 2U);
    // Returns the fullest section's count and the sum of all counts, which must equal the number
    // of loops.
    const auto peak = [](const POP_attr_test::Result& result) {
        int most = 0;
        int sum = 0;
        for (const auto& [section, count] : result.counts) {
            most = std::max(most, count);
            sum += count;
        }
        return std::pair(most, sum);
    };
    for (const auto& result : trial->results()) {
        // Sections are ten wide: 480 falls in section 48 and 719 in section 71, which makes 24
        // sections.
        EXPECT_GE(result.least, 48);
        EXPECT_LE(result.most, 71) << "both spread over [480, 720)";
        EXPECT_EQ(peak(result).second, 100000);
    }
    // Results are in the order of the taps, six rolls first. An even roll puts about 4167 of
    // 100000 in each of 24 sections, so the peak of the six-roll sum has to exceed roughly 8300.
    EXPECT_GT(peak(trial->results()[0]).first, 2 * peak(trial->results()[1]).first)
        << "the sum of six rolls gathers in the middle; one roll is even";
    shot("attr_test_cn");
    tap("pop_attr_test.bt_clear");
    EXPECT_TRUE(trial->results().empty());

    const auto english = reopenInEnglish<POP_attr_test>("pop_attr_test", "attrtest");
    ASSERT_TRUE(english);
    tap("pop_attr_test.bt_test2");
    tap("pop_attr_test.bt_test1");
    EXPECT_EQ(english->results().size(), 2U);
    shot("attr_test_en");
}

TEST_F(DevtoolsJourneyTesters, TheDropTestRefusesWhatIsNoNumberChartsTheQualitiesAndZooms) {
    const auto test = openTester<POP_drop_test>("droptest");
    ASSERT_TRUE(test);
    EXPECT_EQ(text("pop_drop_test.eb_equip_level"), "30");
    EXPECT_EQ(text("pop_drop_test.eb_mf"), "0");
    EXPECT_EQ(text("pop_drop_test.flag_scale"), "100%");
    fill("pop_drop_test.eb_loop", "many");
    fill("pop_drop_test.eb_mf", "high");
    tap("pop_drop_test.bt_test");
    // One tap reports every bad field, in a fixed order, instead of stopping at the first. The
    // level is still 30 here, so it raises no toast.
    EXPECT_THAT(takeToasts(), ElementsAre("循环次数不对", "mf不对"));
    // A number beyond what a request carries is refused as no number is.
    fill("pop_drop_test.eb_loop", "1e20");
    fill("pop_drop_test.eb_mf", "-1e20");
    fill("pop_drop_test.eb_equip_level", "1e20");
    tap("pop_drop_test.bt_test");
    EXPECT_THAT(takeToasts(), ElementsAre("循环次数不对", "mf不对", "装备等级不对"));
    EXPECT_TRUE(requests<proto::gm_drop_test>().empty()) << "nothing is sent";
    fill("pop_drop_test.eb_equip_level", "30");

    fill("pop_drop_test.eb_loop", "20000");
    fill("pop_drop_test.eb_mf", "0");
    tap("pop_drop_test.bt_test");
    settle();
    ASSERT_EQ(requests<proto::gm_drop_test>().size(), 1U);
    EXPECT_EQ(requests<proto::gm_drop_test>()[0].equip_level, 30);
    ASSERT_EQ(test->results().size(), 1U);
    std::int64_t total = 0;
    // A quality that never fell reads as 0 through operator[], so the checks below fail on it
    // instead of throwing.
    std::map<std::int64_t, std::int64_t> byQuality;
    for (const auto& entry : test->results()[0]) {
        total += entry.times;
        byQuality[entry.id] = entry.times;
    }
    EXPECT_EQ(total, 20000) << "every drop has a quality at level 30";
    EXPECT_GT(byQuality[0], byQuality[3]) << "the common quality falls more often than the rare";
    EXPECT_GT(byQuality[5], 0) << "a quality from level 15 falls at level 30";

    fill("pop_drop_test.eb_mf", "400");
    tap("pop_drop_test.bt_test");
    settle();
    ASSERT_EQ(test->results().size(), 2U);
    EXPECT_EQ(requests<proto::gm_drop_test>()[1].mf, 400);
    dragZoomTo("pop_drop_test", 1);
    EXPECT_EQ(text("pop_drop_test.flag_scale"), "10000%");
    // The slider is not linear. From 1 at the left to 100 at the right, a linear one would give
    // about 31 at this share, well over the limit of 10.
    dragZoomTo("pop_drop_test", 0.3);
    EXPECT_GT(test->zoom(), 1);
    EXPECT_LT(test->zoom(), 10);
    shot("drop_test_cn");
    tap("pop_drop_test.bt_clear");
    EXPECT_TRUE(test->results().empty());

    const auto english = reopenInEnglish<POP_drop_test>("pop_drop_test", "droptest");
    ASSERT_TRUE(english);
    EXPECT_TRUE(english->results().empty()) << "the results go with the pop-up";
    fill("pop_drop_test.eb_loop", "20000");
    tap("pop_drop_test.bt_test");
    settle();
    EXPECT_EQ(english->results().size(), 1U);
    shot("drop_test_en");
}

TEST_F(DevtoolsJourneyTesters, TheGachaTestChartsAnOptionAndItsApproximationMovesTheWeightsTowardsTheTargets) {
    const auto test = openTester<POP_gacha_test>("gachatest");
    ASSERT_TRUE(test);
    EXPECT_EQ(test->getEditBoxByTag("eb_gacha_id")->getText(), "1") << "the stall's first option";
    // The pack has no option 1002; a fraction or an id beyond every one names none either.
    for (const char* refused : {"1002", "1.5", "1e20"}) {
        fill("pop_gacha_test.eb_gacha_id", refused);
        tap("pop_gacha_test.bt_test");
        EXPECT_THAT(takeToasts(), ElementsAre("抽卡id不对")) << refused;
    }
    fill("pop_gacha_test.eb_loop", "1e20");
    tap("pop_gacha_test.bt_test");
    // The id field still holds "1e20" from the loop above, hence the second toast.
    EXPECT_THAT(takeToasts(), ElementsAre("循环次数不对", "抽卡id不对"));
    EXPECT_TRUE(requests<proto::gm_gacha_test>().empty());
    // The clear request counts too: the input has to be checked before either request goes out.
    EXPECT_TRUE(requests<proto::gm_gacha_test_clear>().empty());

    fill("pop_gacha_test.eb_gacha_id", "1");
    fill("pop_gacha_test.eb_loop", "4000");
    // Capturing starts before the tap and ends after settle(), so the tally printed in between is
    // caught whole. No ASSERT may come between the two calls, as leaving early would keep stdout
    // captured.
    testing::internal::CaptureStdout();
    tap("pop_gacha_test.bt_test");
    settle();
    const std::string tally = testing::internal::GetCapturedStdout();
    EXPECT_THAT(requestNames(), testing::IsSupersetOf({"gm_gacha_test_clear", "gm_gacha_test"}));
    ASSERT_EQ(test->results().size(), 1U);
    EXPECT_FALSE(requests<proto::gm_gacha_test>()[0].weight_arr.has());
    expectCardTally(tally);
    EXPECT_THAT(text("pop_gacha_test.v_4"), StartsWith("方差:"));
    EXPECT_THAT(text("pop_gacha_test.v_4"), HasSubstr("，修正方差:"));

    fill("pop_gacha_test.eb_adj", "3");
    tap("pop_gacha_test.bt_adj");
    settle();
    const auto steps = requests<proto::gm_gacha_test>();
    ASSERT_EQ(steps.size(), 4U) << "one test and three steps";
    // steps[0] is the plain test above, which sent no weights. The first approximation step starts
    // from the unchanged weights, which add up to 100.
    EXPECT_EQ(*steps[1].weight_arr, (std::vector<std::int64_t>{20, 37, 35, 8})) << "the option's standard weights";
    ASSERT_EQ(test->weights().size(), 4U);
    EXPECT_EQ(test->weights()[0], 20) << "quality 1 never changes";
    // weights() counts from 0 and qualities from 1. In 4000 draws a weight of 8 gives about 320
    // hits where the target of 5 asks for 200, so chance will hardly turn the correction upwards.
    EXPECT_LT(test->weights()[3], 8) << "quality 4 falls 8 in 100 times against a target of 5";
    EXPECT_GE(test->weights()[3], 1);
    // The first step runs on the standard weights and is not counted, so three steps show 2 and
    // the single step below shows 0.
    EXPECT_EQ(text("pop_gacha_test.adj_times"), "逼近次数:2");
    EXPECT_EQ(text("pop_gacha_test.adj_4"), fmt::format("修正权重:{}", test->weights()[3]));
    EXPECT_EQ(test->results().size(), 4U) << "every step joins the chart";
    shot("gacha_test_cn");

    const auto english = reopenInEnglish<POP_gacha_test>("pop_gacha_test", "gachatest");
    ASSERT_TRUE(english);
    fill("pop_gacha_test.eb_gacha_id", "1");
    fill("pop_gacha_test.eb_loop", "4000");
    fill("pop_gacha_test.eb_adj", "1");
    tap("pop_gacha_test.bt_adj");
    settle();
    // The four requests from before the reopening still count, so one more makes five.
    EXPECT_EQ(requests<proto::gm_gacha_test>().size(), 5U) << "a single step";
    EXPECT_EQ(text("pop_gacha_test.adj_times"), "Steps:0");
    shot("gacha_test_en");
}

}
