/*
 * Builds screens from a small layout written as JSON and checks what the UI code makes of it:
 * positions in different views, look-ups by path, touches, pictures, labels, line breaking and
 * callbacks. The fixture provides the files, starts `UIManager` and puts the screen "part" into
 * the scene; most tests then fill its flags and read back boxes, texts or single pixels. Expected
 * numbers come straight from the records in `kLayouts`, so moving or resizing a record there
 * breaks the tests that use it.
 */
#include "base/error.h"
#include "driver/screen_fixture.h"
#include "engine/clip_node.h"
#include "engine/shape_node.h"
#include "engine/sliced_sprite.h"
#include "engine/text/whole_words.h"
#include "ui/layer_config.h"
#include "ui/list_of.h"
#include "ui/pop_level_select.h"
#include "ui/ui_manager.h"

#include <gmock/gmock.h>

using engine::Rect;
using engine::Size;
using engine::Vec2;
using testing::ElementsAre;

namespace {

/// A layout file in plain text, as a hot update may bring one.
constexpr const char* kLayouts = R"({"design": {"width": 960, "height": 640}, "uilist": {
  "frame": {"isFrame": 1, "coms": [
    {"tag": "free", "flag": true, "x": 100, "y": 100, "width": 100, "height": 40},
    {"tag": "left", "flag": true, "x": 100, "y": 100, "width": 100, "height": 40, "widget": {"widget": "1,4"}},
    {"tag": "right", "flag": true, "x": 100, "y": 100, "width": 100, "height": 40, "widget": {"widget": "2"}},
    {"tag": "both", "x": 100, "y": 100, "width": 100, "height": 40, "widget": {"widget": "2,4"},
     "origin": {"pic": "red.png", "multi": "0", "scale": 3}}]},
  "part": {"coms": [
    {"tag": "bg", "x": 0, "y": 0, "width": 1, "height": 1, "origin": {"pic": "red.png", "multi": "0", "scale": 3}},
    {"tag": "bg", "x": 50, "y": 25, "width": 100, "height": 50, "origin": {"pic": "red.png", "multi": "1^3", "scale": 3}},
    {"tag": "place", "flag": true, "x": 300, "y": 100, "width": 100, "height": 50},
    {"tag": "title_glow", "flag": true, "x": 500, "y": 300, "width": 200, "height": 100},
    {"tag": "title", "flag": true, "x": 500, "y": 300, "width": 200, "height": 100},
    {"tag": "text", "flag": true, "x": 300, "y": 300, "width": 100, "height": 40,
     "label": {"text": "{1}/{2}", "size": 20, "color": [1, 2, 3], "outlineColor": [0, 0, 0], "align": 1}},
    {"tag": "spaced", "flag": true, "x": 300, "y": 200, "width": 100, "height": 80,
     "label": {"text": "", "size": 20, "lineHeight": 30, "wrap": true, "fit": 3}}]},
  "cell_paygift_ab": {"coms": [
    {"tag": "name", "flag": true, "x": 0, "y": 0, "width": 100, "height": 20}]}}})";

constexpr const char* kRed = "ui/red.png";

class Layout : public ScreenFixture {
protected:
    // The files must be in place before `UIManager::init`, and the layouts before "part" is built
    // from them. The picture is one flat red, so that a single pixel tells whether it is drawn at
    // a spot or the black behind it shows.
    void SetUp() override {
        ScreenFixture::SetUp();
        const std::string red = engine::Image(200, 200, {255, 0, 0, 255}).encodePng();
        provideFile("res/ui/red.png", red);
        provideFile("res/image/boss/red.png", red);
        provideFile("res/ui/ui_list.json", kLayouts);
        for (int i = 0; i < 3; ++i)
            engine::FrameCache::add(fmt::format("red.png_frame_{}", i), engine::loadPicture(kRed));
        provideFile("res/ui/red.png_texture.png", red);
        provideFile("res/ui/red.png_sprites.plist", "<plist><dict><key>frames</key><dict/></dict></plist>");
        UIManager::init();
        part = scene()->add<UI_base>("part");
    }

    // Without the reset the fixture would hold the screen until its own destruction, which comes
    // after the base class has torn down.
    void TearDown() override {
        part.reset();
        ScreenFixture::TearDown();
    }

    /// The texts of each line of a group.
    static std::vector<std::string> linesOf(const LabelGroup& group) {
        std::vector<std::string> lines;
        for (const auto& line : group.lines) {
            lines.emplace_back();
            for (const auto& label : line) lines.back() += label.as<PlacedLabel>()->getText();
        }
        return lines;
    }

    Ref<UI_base> part;
};

// With a kind, the 640 wide view is scaled by 0.5 and so spans 1280 layout units, 320 more than
// the design's 960. A free record moves by half of that (100 + 160 = 260), one tied to the right
// by all of it (420), and one tied to both sides grows by it. With no kind there is no scaling and
// the view is 320 too narrow, which gives -60 and -220. At 1360 the spare width is 400, and a
// notch takes 60 from its own side, except for the BOTTOM kind.
TEST_F(Layout, EveryBuildIsFittedToTheViewAsItIsThen) {
    struct Case {
        int viewWidth;
        std::optional<BIG_TYPE> kind;
        const char* notch;
        double y, freeX, leftX, rightX, bothWidth;
    };
    for (const Case& c : {Case{640, BIG_TYPE::POP, "none", 164, 260, 100, 420, 420},
                          {640, BIG_TYPE::CENTER, "none", 420, 260, 100, 420, 420},
                          {640, BIG_TYPE::TOP, "none", 740, 260, 100, 420, 420},
                          {640, BIG_TYPE::FULL, "none", 230, 260, 100, 420, 420},
                          {640, {}, "none", 100, -60, 100, -220, -220},
                          {1360, BIG_TYPE::POP, "left", 100, 300, 160, 500, 440},
                          {1360, BIG_TYPE::POP, "right", 100, 300, 100, 440, 440},
                          {1360, BIG_TYPE::BOTTOM, "left", 100, 300, 100, 500, 500}}) {
        SCOPED_TRACE(fmt::format("{} wide, kind {}, notch {}", c.viewWidth, c.kind ? int(*c.kind) : 0, c.notch));
        setViewSize(c.viewWidth, 640);
        UIManager::setLiuhai(c.notch);
        const auto frame = UIManager::getUI("frame", c.kind);
        EXPECT_EQ(frame->getScale(), c.kind && c.viewWidth == 640 ? 0.5 : 1);
        EXPECT_EQ(frame->flag("free").origin(), Vec2(c.freeX, c.y));
        EXPECT_EQ(frame->flag("left").x, c.leftX);
        EXPECT_EQ(frame->flag("right").x, c.rightX);
        EXPECT_EQ(frame->component("both")->rect(), Rect(c.leftX, c.y, c.bothWidth, 40));
        // The content size reaches from the origin to the far corner of the records as designed,
        // 100 + 100 by 100 + 40, whatever the view.
        EXPECT_EQ(frame->getContentSize(), Size(200, 140));
    }
}

TEST_F(Layout, LookUps) {
    EXPECT_THAT([] { UIManager::getUI("nowhere"); }, testing::ThrowsMessage<Error>("UI not found:nowhere"));
    EXPECT_EQ(part->component("bg")->width, 100) << "a layout keeps the last of two records with one tag";
    EXPECT_EQ(UIManager::getComponent("part", "bg")->width, 1) << "and the manager takes the first";
    // A text for an unknown flag comes back as null, while a missing component throws. "place" is
    // in the layout, but as a flag with no picture, so it does not count as a component.
    EXPECT_FALSE(part->createLabelOnFlag("nothing", "x"));
    EXPECT_THROW(part->component("place"), Error);
}

TEST_F(Layout, AGroupsSheetIsReadAgainOnceTheFrameCacheIsEmptied) {
    provideFile("res/ui/dots_texture.png", engine::Image(8, 8, {0, 0, 255, 255}).encodePng());
    provideFile("res/ui/dots_sprites.plist", "<plist><dict><key>frames</key><dict><key>dot</key><dict><key>frame</key>"
                                             "<string>{{0,0},{4,4}}</string></dict></dict></dict></plist>");
    ASSERT_EQ(UIManager::getGroupedPicurl("dots@dot"), "#dot");
    ASSERT_TRUE(engine::FrameCache::find("dot"));
    engine::FrameCache::clear(); // as a return between scenes does, with no scene of the game left to clear the UI's
    // The name returned is the same whether or not the sheet is read, so the look-up in the cache
    // after it is what proves the second reading.
    EXPECT_EQ(UIManager::getGroupedPicurl("dots@dot"), "#dot");
    EXPECT_TRUE(engine::FrameCache::find("dot"));
}

TEST_F(Layout, PathsPassContainersAliasesAndListCells) {
    const auto container = part->add<engine::Node>();
    const auto inner = part->createUIOnFlag("place", "cell_paygift_ab", {.container = container});
    // The path leaves out the plain container node between the two screens and the "_ab" at the
    // end of the layout's name.
    EXPECT_EQ(UIManager::findScreen("part.cell_paygift"), inner);
    container->removeFromParent();

    part->expose("slots", std::vector{part->component("bg"), UIManager::getComponent("part", "bg")});
    // Indices in a path count from 1, so `slots[1]` is the first entry of the exposed vector.
    EXPECT_EQ(UIManager::findComponent("part.slots[1]"), part->component("bg"));

    const auto list = part->createListOnFlag<ListOf<int>>("place", ListOptions{.cell = "frame", .extent = 40});
    list->setItems({1, 2, 3, 4});
    EXPECT_EQ(UIManager::findComponent("part.place[2].both"), list->getCellUI(2)->component("both"));
    // The list has a fourth item, but at 40 a cell it would begin 120 in, outside the 100 by 50
    // box, and a path finds no cell for it. The others fail for an index past the end, an unknown
    // name, an unknown screen, a path that names no component and an empty path.
    for (const char* path : {"part.place[4].both", "part.slots[3]", "part.nothing", "other.bg", "part", ""}) {
        EXPECT_FALSE(UIManager::findComponent(path)) << path;
    }
}

TEST_F(Layout, ComponentTapsOnlyInsideItsBoxAndWhileUnlocked) {
    std::string events;
    const auto bg = part->button("bg", [&] { events += "tap "; });
    bg->addTouch([&](engine::TouchPhase phase, Vec2) { events += phase == engine::TouchPhase::Ended ? "end " : ""; });

    // The box runs from 50 to 150. Once pressed, the picture shrinks to 0.95 about its centre and
    // begins at 52.5, right of the finger at 51, yet the release must still count as a tap.
    press({51, 50});
    EXPECT_EQ(bg->getScale(), 0.95);
    release();
    drag({100, 50}, {200, 50});
    EXPECT_EQ(bg->getScale(), 1);
    press({100, 50});
    engine::Input::cancelTouch();
    // The drag ends outside the box and gives "end" without "tap". The cancelled touch ends where
    // it was pressed and counts like a release there.
    EXPECT_EQ(std::exchange(events, ""), "tap end end tap end ");

    UIManager::lockFrame(10);
    // The tap under the frame lock leaves no trace. `forceTap` passes the lock and calls the tap
    // handler without any touch phase, so the lone "tap " below is its own.
    tap(bg);
    bg->forceTap();
    frames(10);
    UI_base::setTouchDisableTag(bg, "a", true);
    UI_base::setTouchDisableTag(bg, "b", true);
    // Each tag blocks touches by itself: lifting "a" leaves the button dead until "b" is lifted
    // too.
    UI_base::setTouchDisableTag(bg, "a", false);
    tap(bg);
    EXPECT_EQ(std::exchange(events, ""), "tap ");
    UI_base::setTouchDisableTag(bg, "b", false);
    tap(bg);
    EXPECT_EQ(events, "tap end ");
}

TEST_F(Layout, ComponentFramesAndCopies) {
    const auto bg = part->component("bg");
    bg->setFrame(2);
    // Frames count from 1 and there are three; after a request for the fifth, the second picture
    // is still the one on show.
    bg->setFrame(5);
    EXPECT_TRUE(bg->getChildren()[1]->isVisible() && !bg->getChildren()[0]->isVisible());

    for (const auto& [align, firstX] : {std::pair(Style::left, 100), {Style::center, 80}, {Style::right, 60}}) {
        // Three stars 20 apart span 40 between their centres. The row starts at the component's
        // centre of 100 when aligned left, half the span before it when centred, and the whole
        // span before it when aligned right.
        const auto row = UIUtil::createStar(*part, "bg", 3, {.dx = 20, .align = align});
        EXPECT_EQ(row[0]->getPosition(), Vec2(firstX, 50));
        EXPECT_EQ(row[2]->getScreenBox(), Rect(firstX - 10, 25, 100, 50));
    }
    const int withCopies = part->getChildCount();
    UIUtil::createStar(*part, "bg", 0, {});
    // The component itself is the first star, so a row of three adds two nodes and each new row
    // replaces the copies of the last. With a count of 0 the copies go, while the component stays
    // in the screen, hidden.
    EXPECT_EQ(part->getChildCount(), withCopies - 2);
    EXPECT_FALSE(bg->isVisible());
}

TEST_F(Layout, IconsAreFittedAndBarsArcsAndLetteringDrawn) {
    // The picture is 200 by 200 and the flag 100 by 50: SMALL fits inside the box, LARGE covers
    // it, FILL stretches to it and NONE keeps the picture's size. Aligned left, the icon starts at
    // 300 and stays centred on the height of 125.
    for (const auto& [fit, size] : {std::pair(SCALE_TYPE::SMALL, Size(50, 50)),
                                    {SCALE_TYPE::LARGE, {100, 100}},
                                    {SCALE_TYPE::FILL, {100, 50}},
                                    {SCALE_TYPE::NONE, {200, 200}}}) {
        const auto icon = part->createIconOnFlag("place", kRed, {.fit = fit, .align = ALIGN_TYPE::LEFT});
        EXPECT_EQ(icon->getScreenBox(), Rect({300, 125 - size.height / 2}, size));
    }
    part->removeIconOnFlag("place");

    const auto& bar = part->createBarByTag("bg");
    // Progress is capped at 1, so 1.5 gives the full width of 100 and one unit over. At 0.5 the
    // bar ends near 100, between the two pixels read below.
    part->setBarProgressByTag("bg", 1.5);
    EXPECT_EQ(bar.clip->getClipRect().width, 101);
    part->setBarProgressByTag("bg", 0.5);
    part->drawCircleByTag("place", 0.25, 6, Style::green);
    const auto glow = Style::makeFont(*part, "title", {.fontColor = "bg", .blurColor = "bg", .customText = "■"});
    part->show("bg");

    EXPECT_TRUE(showsColor({95, 50}, Style::pureRed));
    EXPECT_TRUE(showsColor({105, 50}, engine::kBlack));
    // The ring's centre is (350, 125), and 35 each way lies 49.5 from it, just inside a radius of
    // half the flag's width. Both pixels are equally far out, so they differ by angle alone.
    EXPECT_TRUE(showsColor({350 - 35, 125 + 35}, Style::green)) << "a quarter, from the top to the left";
    EXPECT_TRUE(showsColor({350 + 35, 125 + 35}, engine::kBlack));
    EXPECT_TRUE(showsColor({600, 350}, Style::pureRed)) << "the letter is filled with the picture";
    EXPECT_TRUE(showsColor({600, 440}, engine::kBlack));
    EXPECT_LT(glow->getDepth(), find("part.title")->getDepth());
}

TEST_F(Layout, ALetteringsGlowFadesOutPastItsLettersInPlaceOfEndingInABox) {
    // A wide reach, as the offers' sale text has: a fifth of the picture each way.
    const auto glow = Style::makeFont(
        *part, "title",
        {.blurColor = "bg", .resolution = 100, .blurRadius = 20, .sampleNum = 10, .customText = "■■■■■■"});
    const Rect letters = find("part.title")->getScreenBox();
    const Rect halo = glow->getScreenBox();
    const double middle = letters.center().y;
    for (const double x : {letters.x - 3, letters.x + letters.width + 2}) {
        EXPECT_GT(int{pixel({x, middle}).r}, 20) << "the glow shows past its letters, at x " << x;
    }
    for (const double x : {halo.x + 1, halo.x + halo.width - 2}) {
        EXPECT_LT(int{pixel({x, middle}).r}, 8) << "the glow has faded out at the edge of its picture, at x " << x;
    }
}

TEST_F(Layout, PictureIsMaskedByAComponent) {
    part->createPicOnFlag("bg", kRed, SCALE_TYPE::LARGE);
    // LARGE makes the picture 100 high around 50, so unmasked it would reach up to 100. The
    // component ends at 75, between the two pixels.
    EXPECT_TRUE(showsColor({100, 70}, Style::pureRed));
    EXPECT_TRUE(showsColor({100, 80}, engine::kBlack));

    provideFile("res/clipping/boss.json", R"({"width": 301, "height": 200, "path": "boss",
                                              "clipping": {"red.png": {"scale": 50, "xoffset": 10, "yoffset": 20}}})");
    // Offsets run from the middle of the clipping area, which starts at the flag's corner, with y
    // counted downwards: the centre is 300 + 150 + 10 = 460 and 100 + 100 - 20 = 180, half of 301
    // counting as 150. The 200 wide picture at 50 percent is 100 wide, so its box starts at (410,
    // 130).
    EXPECT_EQ(part->createClippingOnFlag("place", "boss", "red").inner->getScreenBox(), Rect(410, 130, 100, 100));
}

TEST_F(Layout, SlicedPictureIsFlattenedOncePerSize) {
    const auto flat = part->component("bg")->drawScale9Sprite();
    // A second build of the same layout must get the very texture the first one made, which shows
    // that the flattened picture is shared between screens.
    EXPECT_EQ(flat->getTexture(), UIManager::getUI("part")->component("bg")->drawScale9Sprite()->getTexture());
    EXPECT_TRUE(showsColor({148, 73}, Style::pureRed));
}

TEST_F(Layout, CarouselGoesRoundAndAGroupMovesAsOne) {
    std::vector<int> shown;
    part->createPicScrollOnFlag("place", {kRed, kRed},
                                {.scrollInterval = 0.3, .scrollCallback = [&](int index) { shown.push_back(index); }});
    wait(1.5);
    // The callback gets indices counted from 1 and is not called for the picture shown at the
    // start. After the second picture it goes back to the first.
    EXPECT_THAT(shown, ElementsAre(2, 1, 2));

    const auto column = part->createLabelOnFlagVertical("text", "上下");
    // The flag's middle is at 320, and the two characters stand equally far above and below it.
    EXPECT_EQ(column.at(0)->getPosition().y - 320, 320 - column.at(1)->getPosition().y);
    EXPECT_EQ(part->groupByFlag("text")->getChildCount(), 3) << "the flag's own label and the two of the column";
}

TEST_F(Layout, LabelsAreSizedPlacedAndFilledIn) {
    const auto label = part->replaceLabelOnFlag("text", {5, 10.5});
    EXPECT_EQ(label->getText(), "5/10.5");
    EXPECT_EQ(label->getPosition(), Vec2(300 + label->width / 2, 323));
    EXPECT_EQ(part->createLabelOnFlag("place", "a\\nb")->getLineCount(), 2);
    EXPECT_EQ(part->createLabelOnFlag("place", "a")->getStyle().size, 50);
    EXPECT_EQ(part->createLabelOnFlag("place", "a", {.size = 150})->getStyle().size, 100);

    part->changeAllFlagLabelStyle({.color = Style::red});
    // The text is built anew from the layout's "{1}/{2}", so both the values filled in and the
    // colour laid over it must have been kept for it.
    part->refreshLocalization();
    EXPECT_EQ(text("part.text"), "5/10.5");
    EXPECT_EQ(find("part.text").as<PlacedLabel>()->getStyle().color, Style::red);

    const std::string wide = "一二三四五六七八";
    // Eight characters of size 20 need about 160 in a box of 100: without a fit the label runs
    // over, with `Fit::Width` it shrinks.
    EXPECT_GT(part->createLabelOnFlag("text", wide)->width, 100);
    EXPECT_LE(part->createLabelOnFlag("text", wide, {.fit = Style::Fit::Width})->width, 100);
    EXPECT_LE(part->createTextOnFlag("text", wide, {.style = {.fit = Style::Fit::Width}}).width, 100);

    // A wrapped text fitted to its box shrinks rather than cut a word wider than a line; one that breaks between
    // characters or words keeps its size, and so does one that may grow the screen around it.
    const auto word = part->createLabelOnFlag("spaced", "WWWWWW");
    EXPECT_FALSE(word->cutsAWord());
    EXPECT_LT(word->getStyle().size, 20);
    EXPECT_EQ(word->getLineCount(), 1);
    for (const std::string& broken : {wide, std::string("ab ab ab ab")}) {
        const auto label = part->createLabelOnFlag("spaced", broken);
        EXPECT_EQ(label->getStyle().size, 20) << broken;
        EXPECT_EQ(label->getLineCount(), 2) << broken;
    }
    EXPECT_TRUE(part->createLabelOnFlag("spaced", "WWWWWW", {.fit = Style::Fit::Width})->cutsAWord());
    // A margin is kept clear at both sides of a wrapped text too: its lines break, and a long word shrinks, within it.
    for (const std::string& inside : {std::string("WWWWWW"), std::string("ab ab ab ab")}) {
        // A margin of 20 at either side leaves 100 - 40 = 60 for the lines.
        const auto label = part->createLabelOnFlag("spaced", inside, {.margin = 20});
        EXPECT_LE(label->width, 60) << inside;
        EXPECT_FALSE(label->cutsAWord()) << inside;
    }

    // A line height comes from the layout or the style laid over it, and shrinks with a text fitted to its box.
    const auto heightOf = [&](const std::string& text, const LabelStyle& style = {}) {
        return part->createLabelOnFlag("spaced", text, style)->getContentSize().height;
    };
    // Two lines at the layout's 30 make 60, and at 22 they make 44. A smaller letter size alone
    // leaves the line height as it is. Four lines would need 120, so they shrink until they fit
    // the box of 80; a margin of 20 above and below leaves 40.
    EXPECT_EQ(heightOf("a\\nb"), 60);
    EXPECT_EQ(heightOf("a\\nb", {.lineHeight = 22}), 44);
    EXPECT_EQ(heightOf("a\\nb", {.size = 10}), 60);
    EXPECT_LE(heightOf("a\\nb\\nc\\nd"), 80);
    EXPECT_LE(heightOf("a\\nb", {.margin = 20}), 40) << "the margin is kept clear above and below a wrapped text";
}

TEST_F(Layout, GroupsBreakWrapAndCut) {
    // A group on a flag puts the break at the head of the new line, while one made from a bare box
    // leaves it at the end of the old line.
    EXPECT_THAT(linesOf(part->createLabelGroupOnFlag("text", {"ab", "\n", "c"})), ElementsAre("ab", "\nc"));
    EXPECT_THAT(linesOf(UIManager::createLabelGroup({0, 0, 100, 20}, {"ab", "\n", "c"})), ElementsAre("ab\n", "c"));
    // Five characters of size 20 fill the width of 100. A closing mark may not start a line, so in
    // the third text "五" moves down with it, and a text of spaced words breaks after a space.
    EXPECT_THAT(linesOf(part->createTextOnFlag("text", "一二三四五六七", {.wrap = true})),
                ElementsAre("一二三四五", "六七"));
    EXPECT_THAT(linesOf(part->createTextOnFlag("text", "the deep abyss", {.wrap = true})),
                ElementsAre("the deep ", "abyss"));
    EXPECT_THAT(linesOf(part->createTextOnFlag("text", "一二三四五。六七", {.wrap = true})),
                ElementsAre("一二三四", "五。六七"));
    // Nor does a paragraph end in a line of one letter.
    EXPECT_THAT(linesOf(part->createTextOnFlag("text", "一二三四五。", {.wrap = true})),
                ElementsAre("一二三", "四五。"));
    EXPECT_THAT(linesOf(part->createTextOnFlag("text", "一二三四五六\n七八", {.wrap = true})),
                ElementsAre("一二三四", "五六", "\n七八"));
    // A word longer than a line has no place to break and is cut between its letters instead of
    // running out of the box.
    EXPECT_EQ(part->createTextOnFlag("text", std::string(12, 'W'), {.wrap = true}).lines.size(), 3U);

    const auto centred =
        part->createLabelGroupOnFlag("text", {"一"}, {.align = Style::center, .valign = Style::vcenter});
    EXPECT_EQ(centred.labels[0]->getPosition(), Vec2(350, 325));

    // The ending mark counts towards the limit: four characters of 20 would fill the 80 by
    // themselves, so fewer are kept.
    part->createTextOnFlag("text", "一二三四五六七", {.limitWidth = 80, .limitWidthText = "…"});
    EXPECT_EQ(text("part.text"), "一二…");
    // An empty text still replaces what stood on the flag, and as nothing is visible afterwards,
    // none of the earlier texts was left behind.
    part->createUbbOnFlag("text", "");
    EXPECT_THAT(visibleTexts(), testing::IsEmpty());
}

TEST_F(Layout, RichTextKeepsANameWholeWhereItFits) {
    engine::WholeWords::setSource([] { return std::vector<std::string>{"四五六", "甲乙丙丁戊己"}; });
    // A plain break would come after five characters and split "四五六", so the line ends before the
    // name. A colour change inside the name does not split it either. The last name has six
    // characters, more than a line holds, and is broken like ordinary text, with two characters
    // kept for the second line.
    EXPECT_THAT(linesOf(part->createUbbOnFlag("text", "一二三四五六七", {.wrap = true})),
                ElementsAre("一二三", "四五六七"));
    EXPECT_THAT(linesOf(part->createUbbOnFlag("text", "一二[color=9,9,9]三四五六[/color]。", {.wrap = true})),
                ElementsAre("一二三", "四五六。"));
    EXPECT_THAT(linesOf(part->createUbbOnFlag("text", "甲乙丙丁戊己", {.wrap = true})),
                ElementsAre("甲乙丙丁", "戊己"));
    // The source is not tied to this screen, so it is emptied here or the names would steer the
    // line breaks of later tests.
    engine::WholeWords::setSource({});
}

/// A line that would end with the first letters of a clause ends at the mark before them, where that adds no line.
TEST_F(Layout, RichTextBreaksAfterAClause) {
    // Nine characters fit in two lines either way, so the first ends at the comma with five left
    // over. Ten would leave six after the comma and need a third line, so there the first line is
    // filled to five.
    EXPECT_THAT(linesOf(part->createUbbOnFlag("text", "一二三，四五六七八", {.wrap = true})),
                ElementsAre("一二三，", "四五六七八"));
    EXPECT_THAT(linesOf(part->createUbbOnFlag("text", "一二三，四五六七八九", {.wrap = true})),
                ElementsAre("一二三，四", "五六七八九"));
}

TEST_F(Layout, RichTextIsColouredAndTypesOut) {
    const RichText rich = part->createUbbOnFlag("text", "一[color=9,9,9]二[/color][sleep=1]三四五六七", {.wrap = true});
    EXPECT_EQ(rich.labels[1].as<PlacedLabel>()->getStyle().color, engine::Color(9, 9, 9));
    EXPECT_EQ(rich.labels[2].as<PlacedLabel>()->getStyle().color, engine::Color(1, 2, 3));

    bool done = false;
    // Seven labels have six steps of 0.03 between them, the tag adds 1 second, and turning to the
    // second line adds 0.75. At 1.5 seconds the fifth label, due at 1.12, is fully shown; the
    // sixth opens the second line and is due at 1.9.
    EXPECT_DOUBLE_EQ(UILayout::animateUbb(rich, {.onComplete = [&] { done = true; }}), 6 * 0.03 + 1 + 0.75);
    wait(1.5);
    EXPECT_EQ(rich.labels[4]->getOpacity(), 255);
    EXPECT_EQ(rich.labels[5]->getOpacity(), 0);
    EXPECT_TRUE(!done && waitUntil([&] { return done; }, 0.5));
}

TEST_F(Layout, TouchableLabelInAGroupIgnoresTheInputLock) {
    int taps = 0;
    const auto link = UIManager::getLabel("二", {.size = 20});
    link->toTouchable();
    link->addTap([&] { ++taps; });
    part->createLabelGroupOnFlag("text", {"一", link, "三"});
    // The link follows one character of size 20 from the flag's left edge at 300, so making it
    // touchable must not shift its place in the row.
    EXPECT_EQ(link->label->getScreenBox().x, 320);
    UIManager::setLocked(true);
    tapText("一");
    tapText("二");
    EXPECT_EQ(taps, 1);
}

TEST_F(Layout, ScreenCallbacksEndWithTheScreen) {
    std::string calls;
    part->delayCall("refresh", [&] { calls += "stale "; });
    // A second delayed call under the same name takes the place of the first, so "stale" is never
    // written.
    part->delayCall("refresh", [&] { calls += "fresh "; });
    // The first handler removes the second before its turn in the same frame, and it must not run
    // even once.
    part->addEnterFrame("first", [&] { part->removeEnterFrame("second"); });
    part->addEnterFrame("second", [&] { calls += "removed "; });
    frames(2);

    const auto unit = make<EventTarget>();
    part->safeListen(unit, "die", [&] { calls += "heard "; });
    const Callback<void(int)> reply = part->safeFunc([&] { calls += "reply "; });
    const Callback<void(int)> lateReply = part->safeFunc([&](int) { calls += "late "; });
    // A wrapped function runs for its first call alone, so two calls leave one "reply". It may
    // take fewer arguments than the callback it is stored in.
    reply(1);
    reply(2);
    unit->dispatchEvent({.name = "die"});
    // `unit` outlives the screen and dispatches again, so silence after this point shows that
    // removal ended both the listener and the wrapped function.
    part->removeFromParent();
    lateReply(1);
    unit->dispatchEvent({.name = "die"});
    EXPECT_EQ(calls, "fresh reply heard ");
}

TEST(LevelPicker, SnapsToTheNearestStepWithinTheCaps) {
    // Steps count from the minimum: by 3 from 1 they are 1, 4, 7 and 10, and 5 goes to 4. Halfway
    // between two steps goes up, so 2 becomes 3. A cap of 8 allows no step above 7, and a cap of
    // 0, below the minimum, still gives 1.
    EXPECT_EQ(POP_level_select::fixLevel(5, 1, 10, {}, 3), 4);
    EXPECT_EQ(POP_level_select::fixLevel(2, 1, 10, {}, 2), 3);
    EXPECT_EQ(POP_level_select::fixLevel(10, 1, 10, 8, 3), 7);
    EXPECT_EQ(POP_level_select::fixLevel(12, 1, 10), 10);
    EXPECT_EQ(POP_level_select::fixLevel(-7, 1, 10, 0, 3), 1);
}

}
