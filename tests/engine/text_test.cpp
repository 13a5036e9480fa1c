#include "base/utf8.h"
#include "driver/engine_fixture.h"
#include "engine/director.h"
#include "engine/edit_box.h"
#include "engine/label.h"
#include "engine/text/text_layout.h"
#include "engine/text/whole_words.h"

#include <gmock/gmock.h>

using namespace engine;
using testing::ElementsAre;

namespace {

/// The text with a "|" where each new line begins.
std::string wrapped(std::string_view text, double width) {
    const std::u32string characters = Utf8::decode(text);
    const TextLayout layout(characters, {.size = 20, .wrapWidth = width});
    std::string result;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (i > 0 && layout.cells[i].line != layout.cells[i - 1].line) result += '|';
        result += Utf8::encode(characters[i]);
    }
    return result;
}

class EditBoxTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        box = scene()->add<EditBox>(Size(200, 40));
        box->setPosition(300, 300);
        box->setHandler([this](EditEvent event, EditBox&) { events.push_back(event); });
        tap(box);
    }

    Ref<EditBox> box;
    std::vector<EditEvent> events;
};

}

TEST(Label, MeasuresWithoutGraphics) {
    const TextStyle style{.size = 20, .lineHeight = 28, .outline = 2};
    EXPECT_EQ(Label::measure("火把", style), Size(40, 28));
    EXPECT_EQ(Label::measure("火\n把之路", style), Size(60, 56));
    EXPECT_EQ(Label::measure("\n", style), Size(0, 28));
    EXPECT_EQ(Label::measure("", style), Size());
    EXPECT_EQ(Label::measure("🗡️", style), Size(24, 28));
    EXPECT_GT(Label::measure("\xff", style).width, 0) << "bytes that are no text show as a mark";
    EXPECT_EQ(Label::measure("火", {.font = "no/such/font.otf", .size = 20}), Size(20, 25));
}

TEST(Label, WrapsBetweenWordsAndCharacters) {
    EXPECT_EQ(wrapped("一二三四五", 60), "一二三|四五");
    EXPECT_EQ(wrapped("一二三，四五六", 60), "一二|三，|四五六");
    EXPECT_EQ(wrapped("一二（三）", 60), "一二|（三）");
    EXPECT_EQ(wrapped("light the torch", 90), "light the |torch");
    EXPECT_EQ(wrapped("获得1000金币了", 70), "获得|1000金|币了");
    // Nor does a paragraph end in a line of one letter.
    EXPECT_EQ(wrapped("一二三，四五", 60), "一二|三，|四五");
    EXPECT_EQ(wrapped("获得1000金币", 70), "获得|1000|金币");
    EXPECT_EQ(wrapped("一二三四\n五六", 60), "一二|三四\n|五六");
    EXPECT_EQ(wrapped("WWW", 1), "W|W|W");
    const auto cuts = [](std::string_view text, double width) {
        return TextLayout(Utf8::decode(text), {.size = 20, .wrapWidth = width}).cutsWord;
    };
    EXPECT_TRUE(cuts("WWW", 1));
    EXPECT_FALSE(cuts("light the torch", 90));
    EXPECT_FALSE(cuts("一二三四五", 60));
    EXPECT_FALSE(cuts("WWW", 0)) << "nothing is cut where nothing wraps";
    // A word joined by a hyphen goes whole to the next line where it fits there, and is broken at the hyphen only
    // where it does not.
    const double monthSign = Label::measure("Month sign-", {.size = 20}).width;
    EXPECT_EQ(wrapped("Month sign-in", monthSign + 1), "Month |sign-in");
    const double wellKnown = Label::measure("a well-known-", {.size = 20}).width;
    EXPECT_EQ(wrapped("a well-known-name", wellKnown + 1), "a well-known-|name");
}

/// A line that would end with the first few letters of a clause ends at the mark before them, where the paragraph
/// keeps its number of lines and the line most of its length.
TEST(Label, BreaksAfterAClauseRatherThanInsideIt) {
    const struct {
        std::string_view text;
        double width;
        std::string_view lines;
    } cases[] = {
        {"石巨人就守在这一层的深处，他可不好对付！", 320, "石巨人就守在这一层的深处，|他可不好对付！"},
        {"一二三四，五六七八九十", 120, "一二三四，|五六七八九十"},
        {"一二三四，五六七八九十甲", 120, "一二三四，五|六七八九十甲"}, // a third line
        {"一二，三四五六七八九十", 160, "一二，三四五六七|八九十"},     // too short a line
        {"一二三四五六，七八\n九十", 160, "一二三四五六，|七八\n|九十"},
    };
    for (const auto& [text, width, lines] : cases) EXPECT_EQ(wrapped(text, width), lines) << text;
}

/// A name goes whole to the next line where it fits there, but one wider than a line is cut as any text is.
TEST(Label, KeepsANameWholeWhereItFits) {
    WholeWords::setSource([] { return std::vector<std::string>{"野猪林", "甲乙丙丁戊己", "Boar Wood"}; });
    EXPECT_EQ(wrapped("清理野猪林", 80), "清理|野猪林");
    EXPECT_EQ(wrapped("野猪林的战斗", 40), "野猪|林的|战斗");
    EXPECT_EQ(wrapped("甲乙丙丁戊己", 100), "甲乙丙丁|戊己");
    EXPECT_EQ(wrapped("去野猪林。", 80), "去|野猪林。") << "nor does a line begin with a stop";
    WholeWords::setSource({});
    EXPECT_EQ(wrapped("清理野猪林了", 80), "清理野猪|林了") << "the names are forgotten with their source";
}

using LabelTest = EngineFixture;

TEST_F(LabelTest, TwoHundredOutlinedCharactersTakeAtMostFourDrawCalls) {
    for (char32_t i = 0; i < 200; ++i) {
        const auto label = scene()->add<Label>(Utf8::encode(U'一' + i), TextStyle{.color = {i, 200, 0}, .outline = 2});
        label->setPosition(40 + i % 20 * 30, 40 + i / 20 * 30);
    }
    EXPECT_THAT(Director::countDrawCalls(), testing::AllOf(testing::Ge(1), testing::Le(4)));
}

TEST_F(EditBoxTest, EditsByCharacterAndReportsEachStep) {
    type("火把");
    pressKey(Key::Left);
    pressKey(Key::Backspace);
    Input::text("a\n");
    EXPECT_EQ(box->getText(), "a把");

    events.clear();
    pressKey(Key::Enter);
    type("unheard");
    tap(box);
    pressKey(Key::Backspace);
    tap(Vec2(10, 10));
    EXPECT_EQ(box->getText(), "a");
    using enum EditEvent;
    EXPECT_THAT(events, ElementsAre(Ended, Return, Began, Changed, Ended));
}

TEST_F(EditBoxTest, CompositionShowsButIsNotTextUntilItIsCommitted) {
    type("我");
    Input::composition("huo");
    pressKey(Key::Backspace);
    EXPECT_EQ(box->getShownText(), "我huo");
    EXPECT_EQ(box->getText(), "我");

    Input::text("火");
    EXPECT_EQ(box->getShownText(), "我火");
    box->setPassword(true);
    EXPECT_EQ(box->getShownText(), "••");
    EXPECT_EQ(box->getText(), "我火");
}

TEST_F(EditBoxTest, MarkedTextIsReplacedByWhatComesNextAndLetGoByAMove) {
    const auto marked = [this] {
        box->setText("阿炬");
        box->selectAll();
        EXPECT_TRUE(box->isAllSelected());
    };
    marked();
    type("火");
    EXPECT_EQ(box->getText(), "火");
    marked();
    pressKey(Key::Backspace);
    EXPECT_EQ(box->getText(), "");
    marked();
    Input::composition("huo");
    EXPECT_EQ(box->getShownText(), "huo");
    Input::text("火");
    EXPECT_EQ(box->getText(), "火");
    // A move of the caret lets go of the mark, and typing goes in where the caret stands.
    marked();
    pressKey(Key::Left);
    EXPECT_FALSE(box->isAllSelected());
    type("把");
    EXPECT_EQ(box->getText(), "阿把炬");
    marked();
    tap(box);
    type("把");
    EXPECT_FALSE(box->isAllSelected());
    EXPECT_NE(box->getText(), "把");
    // Without the keyboard nothing is marked.
    pressKey(Key::Enter);
    box->selectAll();
    EXPECT_FALSE(box->isAllSelected());
}

TEST_F(EditBoxTest, ItsHandlerMayRemoveItWhichFreesTheKeyboard) {
    int keys = 0;
    Input::addKeyListener([&](const KeyEvent& event) { keys += event.pressed; });
    box->setHandler([](EditEvent, EditBox& self) { self.removeFromParent(); });
    box.reset();
    type("a");
    pressKey(Key::Back);
    EXPECT_EQ(keys, 1);
}
