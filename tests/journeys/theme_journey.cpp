/*
 * Opens the shared widgets (pop-ups, questions, toasts, hints, masks) over a plain backdrop and
 * plays them by touch. A test opens a widget, finds its parts by a path of screen name and tag,
 * taps or drags them, and checks what is drawn and what was called. Callbacks leave their names in
 * the fixture's `calls`, and the sampler screen leaves the tags of its answered buttons in
 * `tapped`, so order and repeats can be checked afterwards. Boxes are measured with y growing
 * upwards, so a box's `y` is its lower edge.
 */
#include "driver/screen_fixture.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "runtime/cookie.h"
#include "runtime/localization.h"
#include "runtime/notify.h"
#include "ui/alert.h"
#include "ui/hint.h"
#include "ui/labels.h"
#include "ui/layer_config.h"
#include "ui/notice.h"
#include "ui/pop_about.h"
#include "ui/pop_buy.h"
#include "ui/pop_confirm.h"
#include "ui/pop_level_select.h"
#include "ui/pop_lock.h"
#include "ui/pop_manager.h"
#include "ui/pop_mask.h"
#include "ui/pop_msg.h"
#include "ui/pop_notice.h"
#include "ui/pop_notice_input.h"
#include "ui/ui_manager.h"

#include <gmock/gmock.h>

using engine::Rect;
using testing::ElementsAre;

namespace {

/// Fills the theme's sampler as a screen of the game would.
class Sampler : public UI_base {
public:
    // The name given here is also the first part of the paths by which the tests find this
    // screen's parts.
    Sampler() : UI_base("theme_sampler", BIG_TYPE::POP) {}

    // Tags of the buttons that answered, in order. A tap caught by a mask, a lock or another
    // pop-up leaves no entry, which is how the tests tell that it was caught.
    std::vector<std::string> tapped;

private:
    void initUI() override {
        // Without this a tap on the panel itself could fall through to what lies behind it; the
        // first test taps `bg` and then still needs the pop-up open.
        blockTouches("bg");
        closeButton();
        // Each handler keeps its own copy of `tag`. That is a pointer, and it stays valid after
        // the loop because it points to a string literal.
        for (const char* tag : {"confirm_pb", "back_pb", "corner"}) button(tag, [=, this] { tapped.push_back(tag); });
        for (const char* tag : {"tab_1", "check", "cell_1"}) component(tag)->setFrame(2);
        for (const auto& [tag, percent] : {std::pair("bar_hp", 0.8), {"bar_mana", 0.45}, {"bar_exp", 0.6}}) {
            createBarByTag(tag);
            setBarProgressByTag(tag, percent);
        }
        UIUtil::createStar(*this, "star", 4, {.dx = 24});
        // The number goes into the caption that the layout holds for this flag, so in Chinese the
        // label reads "等级27".
        replaceLabelGroupOnFlag("flag_level", {{27, {.color = Style::golden}}});
        // One string carries both languages and the current one is picked while the screen is
        // being built, so a test has to set the language before it opens the sampler.
        createUbbOnFlag("flag_story",
                        Localization::getTextByLang(
                            "cn:他在深渊中走了[color=238,199,111]三十年[/color]，只为寻回那支永不熄灭的火把。"
                            "|en:He has walked the abyss for [color=238,199,111]thirty years[/color], "
                            "searching for the one torch that never goes out."));
    }
};

class ThemeJourney : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // The layer is wider than the widest view used here, 1387, so it fills each of them. It is
        // also the one child that the stacking test expects to find left in the scene.
        scene()->add<engine::ColorLayer>(engine::Color{69, 60, 79}, engine::Size{2000, 640});
    }

    // Settles before it returns, so the caller can measure and tap at once.
    Ref<Sampler> openSampler(PopManager::Options options = {}) {
        const auto sampler = make<Sampler>();
        PopManager::open(sampler, std::move(options));
        settle();
        return sampler;
    }

    Rect boxOf(const std::string& path) const { return find(path)->getScreenBox(); }

    /// A callback that notes its name in `calls`.
    Callback<void()> note(const std::string& name) {
        // The name is copied, so the callback may run long after `note` has returned; the fixture
        // is held by plain pointer and has to outlive the widget that keeps the callback.
        return [this, name] { calls.push_back(name); };
    }

    // Names in the order in which the callbacks ran. Each test gets a fixture of its own and so
    // starts with an empty list.
    std::vector<std::string> calls;
};

// At 4x3 the whole pop-up is drawn at two thirds: the panel goes from 780 to 520 and the margins
// from 12 to 8. A notch adds 60 to the margin on its own side only, 12 to 72, and the panel stays
// in the middle of the full width.
TEST_F(ThemeJourney, PopUpFitsEveryScreenAndAnswersWhereItIsDrawn) {
    struct Shape {
        const char* name;
        int width;
        const char* notch;
        double panelWidth;
        double leftMargin;
        double rightMargin;
    };
    for (const Shape& shape : {Shape{"4x3", 853, "none", 520, 8, 8},
                               {"3x2", 960, "none", 780, 12, 12},
                               {"notch_left", 1387, "left", 780, 72, 12},
                               {"notch_right", 1387, "right", 780, 12, 72}}) {
        SCOPED_TRACE(shape.name);
        setViewSize(shape.width, 640);
        UIManager::setLiuhai(shape.notch);
        const auto sampler = openSampler();
        shot(std::string("widget_popup_") + shape.name);

        EXPECT_NEAR(boxOf("theme_sampler.bg").width, shape.panelWidth, 0.5);
        EXPECT_NEAR(boxOf("theme_sampler.bg").center().x, shape.width / 2.0, 0.5);
        EXPECT_NEAR(boxOf("theme_sampler.flag_name").x - boxOf("theme_sampler.bg").x, 134 * sampler->getScale(), 1);
        EXPECT_NEAR(boxOf("theme_sampler.back_pb").x, shape.leftMargin, 0.5);
        EXPECT_NEAR(shape.width - boxOf("theme_sampler.corner").right(), shape.rightMargin, 0.5);

        // Four taps but three entries expected: the panel takes the last one without passing it on
        // to the mask, which would close the pop-up.
        for (const char* tag : {"confirm_pb", "back_pb", "corner", "bg"}) tap(std::string("theme_sampler.") + tag);
        EXPECT_THAT(sampler->tapped, ElementsAre("confirm_pb", "back_pb", "corner"));
        // Closed before the next shape is set, so each shape is laid out afresh and starts with an
        // empty `tapped`.
        tap("theme_sampler.close_pb");
        settle();
        EXPECT_FALSE(isShown("theme_sampler"));
    }
}

TEST_F(ThemeJourney, StackedPopUpsCloseByMaskByKeyAndFromTheirCallbacks) {
    int popClears = 0;
    notify::safeRegister(scene().get(), LayerConfig::kPopClear, [&] { ++popClears; });
    const auto sampler = openSampler({.onClose = note("sampler"), .maskOpacity = 100});
    const auto openTwoMore = [] {
        POP_level_select::open({.msg = "Take {1}", .hintStr = "{1} of 10", .maxLevel = 10});
        POP_msg::open("Top", {.size = 32});
    };
    openTwoMore();
    settle();
    shot("widget_stack");
    // The mask takes its opacity from the pop-up now on top, not from the 100 that the sampler
    // asked for; that value returns below, once the sampler is uncovered.
    EXPECT_EQ(PopManager::getMask()->getOpacity(), 153);
    // The corner is covered, so this tap lands on the mask and closes the message alone, leaving
    // the level picker on top.
    tap("theme_sampler.corner");
    EXPECT_THAT(sampler->tapped, testing::IsEmpty()) << "a covered button answered";
    EXPECT_EQ(topPopUp(), "pop_level_select") << "that tap fell on the mask";

    openTwoMore();
    // With this set, `closeAll(true)` takes away what lies above the sampler but leaves the
    // sampler itself, with its own colour back and the pop-up lock still on.
    sampler->noCloseByKey = true;
    PopManager::closeAll(true);
    EXPECT_EQ(topPopUp(), "theme_sampler");
    EXPECT_EQ(sampler->getColor(), engine::kWhite);
    EXPECT_EQ(PopManager::getMask()->getOpacity(), 100);
    EXPECT_TRUE(LayerConfig::isPopLocked());

    // Closing this message closes the sampler from inside the message's own `onClose`. Both closes
    // have to finish and call back, but the order of the three calls is left open.
    PopManager::open(UIManager::getUI("pop_msg"), {.onClose = [&] { PopManager::close(note("inner")); }});
    PopManager::close(note("outer"));
    settle();
    EXPECT_THAT(calls, testing::UnorderedElementsAre("sampler", "inner", "outer"));
    EXPECT_EQ(scene()->getChildCount(), 1);
    EXPECT_FALSE(LayerConfig::isPopLocked() || LayerConfig::isUiExist());
    // Counted over the whole test: the nested closes announce an empty stack once, and the earlier
    // `closeAll` did not, since the sampler was still there.
    EXPECT_EQ(popClears, 1);
}

TEST_F(ThemeJourney, ThemeInChineseAndInEnglish) {
    openSampler();
    EXPECT_EQ(text("theme_sampler.flag_level"), "等级27");
    shot("widget_theme_cn");
    // The sampler has to go and be opened again, because its texts were chosen when it was built.
    tapOutside();
    settle();

    setLanguage("en");
    openSampler();
    EXPECT_EQ(text("theme_sampler.confirm_pb"), "Hire");
    EXPECT_TRUE(showsNoChinese());
    const auto tab = screen("theme_sampler")->component("tab_3");
    EXPECT_LE(tab->labelWidth, tab->width) << "a long caption shrinks";
    shot("widget_theme_en");
}

TEST_F(ThemeJourney, QuestionsAnswerOnceTheyAreGone) {
    POP_notice::open("有[color=238,199,111]传说[/color]品质佣兵，是否刷新？",
                     {.confirmFunc = [&] { calls.push_back("yes over '" + topPopUp() + "'"); },
                      .confirmDesc = "刷新",
                      .confirmButtonStyle = BUTTON_STYLE::RED});
    shot("widget_question");
    EXPECT_EQ(text("pop_notice.flag_msg"), "有传说品质佣兵，是否刷新？");
    // The red style shows a different confirm button, so the usual one must be hidden; the next
    // question keeps the default style and is answered by `confirm_pb_1`.
    EXPECT_FALSE(isShown("pop_notice.confirm_pb_1"));
    // A tap outside does not answer or close a question: its cancel button is still there to be
    // tapped on the next line.
    tapOutside();
    tapText("取消");
    POP_notice::open("", {.confirmFunc = [&] { calls.push_back("yes over '" + topPopUp() + "'"); }});
    tap("pop_notice.confirm_pb_1");

    POP_confirm::openBig(std::string(3000, 'x'), {.confirmFunc = note("read")});
    tap("pop_confirm_big.confirm_pb");

    POP_buy::open("购买一张地图？", {{100100, 5}}, {.confirmFunc = note("bought")});
    settle();
    shot("widget_buy");
    tapOutside();
    // The point is taken once, before the taps, since the first may take the button away. The
    // second tap hits the same place, and "bought" must still appear only once.
    const auto confirm = centerOf(find("pop_buy.confirm_pb_1"));
    tap(confirm);
    tap(confirm);
    EXPECT_THAT(calls, ElementsAre("yes over ''", "read", "bought"));

    settle();
    POP_about::open();
    shot("widget_about");
    tap("pop_about.bg");
    tapOutside();
    EXPECT_FALSE(isShown("pop_about"));
}

TEST_F(ThemeJourney, InputIsCheckedAndItsCostConfirmed) {
    POP_notice_input::openCost({{100200, 50}, "Pay 50?"}, "请输入新的名字",
                               {.hintStr = "二至八个字",
                                .defaultValue = "A",
                                .inputCheck = [](const std::string& name) { return name.size() > 1; },
                                .confirmFunc = [&](const std::string& name) { calls.push_back(name); }});
    const std::string box = "pop_notice_input_cost";
    // "A" is one character long and fails `inputCheck`, so the box stays open. Typing "da" then
    // adds to the default value and gives "Ada", which passes.
    tap(box + ".confirm_pb");
    EXPECT_EQ(topPopUp(), box);
    tap(box + ".eb_input");
    type("da");
    shot("widget_input");
    tap(box + ".confirm_pb");
    // Refusing the cost leads back to the input box with the text kept, and `confirmFunc` is not
    // called; only the accepted second try reports "Ada".
    tap("pop_notice.cancel_pb_1");
    EXPECT_EQ(text(box + ".eb_input"), "Ada");
    tap(box + ".confirm_pb");
    tap("pop_notice.confirm_pb_1");
    EXPECT_THAT(calls, ElementsAre("Ada"));
    EXPECT_EQ(topPopUp(), "");
}

// The levels lie on a grid that starts at 1 and goes up by `stepLevel`: 1, 6, 11 and so on. From 3
// the plus button goes to 6, the next grid value, not to 8. The long drag is held back by
// `superMaxLevel` 90 rather than 101, and one step down then gives 81, which is 1 + 16 * 5.
TEST_F(ThemeJourney, NumberIsPickedBySliderAndButtons) {
    std::int64_t picked = 0;
    POP_level_select::open({.msg = "前往第{1}层",
                            .hintStr = "{1}",
                            .defaultLevel = 3,
                            .maxLevel = 101,
                            .confirmFunc = [&](std::int64_t level) { picked = level; },
                            .stepLevel = 5,
                            .superMaxLevel = 90,
                            .hint2Str = "第{1}层的怪物更强，\n宝藏也更多。"});
    settle();
    EXPECT_EQ(text("pop_level_select.flag_hint"), "3");
    tap("pop_level_select.bt_add");
    EXPECT_EQ(text("pop_level_select.flag_hint"), "6");
    drag(find("pop_level_select.bar"), {600, 0});
    tap("pop_level_select.bt_minus");
    shot("widget_level_select");
    // The button sits in the strip between the panel's lower edge and the lower edge of `bg1`,
    // touching neither.
    EXPECT_GT(boxOf("pop_level_select.confirm_pb").y, boxOf("pop_level_select.bg").y);
    EXPECT_LT(boxOf("pop_level_select.confirm_pb").top(), boxOf("pop_level_select.bg1").y);
    tap("pop_level_select.confirm_pb");
    EXPECT_EQ(picked, 81);
}

TEST_F(ThemeJourney, MessageGrowsWithItsTextOrScrolls) {
    // The box is copied, so it can still be compared after the message is closed. It gives the
    // panel's size with no text to make room for.
    const Rect plain = POP_msg::open("")->component("bg")->rect();
    PopManager::close();
    std::string story;
    for (int i = 0; i < 9; ++i) story += "火把照亮了前方的道路，深渊在脚下低语。";
    const Rect grown = POP_msg::open(story)->component("bg")->rect();
    settle();
    shot("widget_message");
    EXPECT_GT(grown.height, plain.height + 100);
    // The panel grows equally up and down, so its middle must not move.
    EXPECT_EQ(grown.center(), plain.center());
    tapOutside();

    POP_msg::openTextArea(story + story + story + story);
    settle();
    const double thumbBefore = boxOf("pop_msg_textarea.holder").y;
    // Dragging the text upwards moves on through it, so the thumb goes down and its `y` gets
    // smaller.
    drag(find("pop_msg_textarea.bg"), {0, 120});
    shot("widget_message_scrolling");
    EXPECT_LT(boxOf("pop_msg_textarea.holder").y, thumbBefore);
}

TEST_F(ThemeJourney, ToastIsReplacedAndHintsQueue) {
    Alert::open("A message that is a good deal wider than the box that the layout gives it");
    EXPECT_NEAR(boxOf("com_alert.bg").width, boxOf("com_alert.flag_msg").width + 20, 0.5);
    EXPECT_NEAR(boxOf("com_alert.bg").center().x, engine::Director::viewSize().width / 2, 0.5);
    // A toast and the hints live for times of their own: the picture is of them part of the way through.
    wait(0.8);
    Alert::open("金币不足");
    for (int i = 1; i <= 6; ++i) Hint::left(fmt::format("获得经验 {}00", i));
    Hint::right("Star", UIManager::getGroupedPicurl(*UIManager::getComponentTexture("pop_level_select", "bar")));
    wait(0.8); // the hints part of the way in
    shot("widget_toast");
    // Six hints were sent to the left but the first, "获得经验 100", is gone: five are kept at a time.
    // The wide first toast is missing too, as the second took its place, though `takeToasts` below
    // still counts both.
    EXPECT_THAT(visibleTexts(), ElementsAre("获得经验 200", "获得经验 300", "获得经验 400", "获得经验 500",
                                            "获得经验 600", "Star", "金币不足"));
    EXPECT_EQ(find("hint")->getPosition(), engine::Vec2(0, 500 - 4 * 32));
    EXPECT_EQ(takeToasts().size(), 2U);
    EXPECT_TRUE(waitUntil([&] { return visibleTexts().empty(); }, 2)) << "they go by themselves";
    EXPECT_THAT(visibleTexts(), testing::IsEmpty());
}

TEST_F(ThemeJourney, ToastTextIsSizedByItsLength) {
    // Pairs of length and expected size: 18 characters still get 32, 21 get 28 and 25 get 24; 400
    // shows that the size does not shrink below 24.
    for (const auto& [length, size] : {std::pair{0, 32}, {18, 32}, {21, 28}, {25, 24}, {400, 24}}) {
        std::string msg;
        for (int i = 0; i < length; ++i) msg += "火";
        Alert::open(msg);
        const auto label = find("com_alert.flag_msg").as<PlacedLabel>();
        // The cast gives null if the label is of another type, so the test has to stop here before
        // `label` is used.
        ASSERT_TRUE(label) << length;
        EXPECT_EQ(label->style.size.value_or(0), size) << length << " characters";
        EXPECT_EQ(label->getText(), msg);
    }
    EXPECT_EQ(takeToasts().size(), 5U);
}

TEST_F(ThemeJourney, ErrorThatComesDuringAQuestionIsShownAfterIt) {
    Notice::open("下载更新？", {.cancelFunc = note("cancelled")});
    Notice::exit();
    // The error waits while the question is open, then appears as soon as the question is
    // cancelled. Its callback runs when the error itself is confirmed, hence "cancelled" before
    // "seen".
    Notice::err("连接失败", note("seen"));
    EXPECT_EQ(topPopUp(), "com_notice");
    tap("com_notice.cancel_pb");
    EXPECT_EQ(text("com_err.flag_msg"), "连接失败");
    tap("com_err.confirm_pb");
    EXPECT_THAT(calls, ElementsAre("cancelled", "seen"));

    Notice::exit();
    shot("widget_quit");
    tap("com_exit.confirm_pb");
    EXPECT_TRUE(engine::Director::isQuitting());
}

TEST_F(ThemeJourney, MaskFadesFlashesAndLocks) {
    const auto sampler = openSampler();
    POP_mask::openFlash({.onUp = note("up")});
    frames(30); // half a second into the flash's own time
    EXPECT_TRUE(showsColor({5, 630}, {243, 240, 233}));
    EXPECT_TRUE(waitUntil([&] { return !isShown("pop_mask"); }, 2));

    POP_mask::openFlash({.onUp = note("cut short")});
    frames(5);
    // This replaces the flash before its `onUp` has run, so "cut short" must not turn up in
    // `calls`.
    POP_mask::open(0, 100);
    // A fade to 0 over 30 frames. `fromOpacity` is passed over because a mask of this colour
    // already stands at 100, and starting from 255 would make the picture jump.
    POP_mask::open(30, 0, {.fromOpacity = 255, .onComplete = note("faded")});
    EXPECT_EQ(find("pop_mask.mask")->getOpacity(), 100) << "the same colour goes on from where it stands";
    tap("theme_sampler.corner");
    settle();

    POP_mask::open(0, 200, {.onClick = note("clicked"), .maskName = "mask_1"});
    shot("widget_shaped_mask");
    // A mask with `onClick` keeps the tap for itself: "clicked" is noted, and the sampler's corner
    // counts only the earlier tap, made during the fade.
    tap("theme_sampler.corner");
    POP_mask::open(0, 0);

    POP_lock::open();
    // Locks are not counted: after two opens a single `close` lets taps through again, so
    // `confirm_pb` is missing from `tapped` and `back_pb` is there.
    POP_lock::open();
    tap("theme_sampler.confirm_pb");
    POP_lock::close();
    tap("theme_sampler.back_pb");
    EXPECT_THAT(calls, ElementsAre("up", "faded", "clicked"));
    EXPECT_THAT(sampler->tapped, ElementsAre("corner", "back_pb"));
}

// Only the colour changes for such a player. `onUp` still runs, so whatever a caller does behind
// the covered screen still happens.
TEST_F(ThemeJourney, AFlashIsADipToBlackForAPlayerWhoSwitchedFlashesOff) {
    Cookie::set("isAllowFlash", 0);
    POP_mask::openFlash({.onUp = note("covered")});
    frames(30); // half a second into the flash's own time
    EXPECT_TRUE(showsColor({5, 630}, {0, 0, 0}));
    EXPECT_TRUE(waitUntil([&] { return !isShown("pop_mask"); }, 2));

    // With no time and no opacity there is nothing to show, so `onComplete` runs within the call,
    // before any further frame, and no mask is left behind.
    POP_mask::open(0, 0, {.onComplete = note("cleared at once")});
    EXPECT_FALSE(isShown("pop_mask"));
    EXPECT_THAT(calls, ElementsAre("covered", "cleared at once"));
}

}
