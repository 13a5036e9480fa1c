/*
 * Builds scenes from engine nodes and judges them by the colours read at chosen points. The
 * fixture lays a dark layer under the scene before a test starts, and its helpers place further
 * nodes over it, so kNight at a point means that nothing covers it. The tests go through text and
 * edit boxes, the sharpness of glyphs after a flood of characters and a resize, and a skeleton's
 * animation beside shader effects and upscaled images. Each scene is completed before its picture
 * is taken, as the later checks rely on the finished state.
 */
#include "base/utf8.h"
#include "driver/engine_fixture.h"
#include "driver/sample_skeleton.h"
#include "engine/edit_box.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/upscale.h"
#include "runtime/shader.h"
#include "runtime/spine_helper.h"

#include <numeric>

using namespace engine;

namespace {

constexpr Color kNight{46, 38, 54};
constexpr Color kGold{233, 187, 79};
constexpr Color kRed{255, 0, 0};

class EngineJourneyText : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene()->add<ColorLayer>(kNight);
    }

    template <class T, class... Args>
    Ref<T> place(Vec2 position, Args&&... args) {
        const auto node = scene()->add<T>(std::forward<Args>(args)...);
        node->setPosition(position);
        return node;
    }

    Ref<EditBox> field(Vec2 position, Size size) {
        // The backing is shifted by half the size because the layer is placed by its corner and
        // the edit box by its middle: a 300 by 40 field at (200, 340) gets its layer at (50, 320).
        place<ColorLayer>(position - size.center(), kBlack, size);
        return place<EditBox>(position, size);
    }

    /// How many pixels of a column are neither ink nor paper.
    static int softPixels(const Image& picture, int column) {
        int count = 0;
        for (int y = 0; y < picture.height(); ++y) {
            const int red = picture.at(column, y).r;
            // Only red is compared, with a margin of 8 at both ends: from 55 to 246 counts as
            // soft, given the paper's red of 46 and white ink at 255.
            count += red > kNight.r + 8 && red < 247;
        }
        return count;
    }
};

}

TEST_F(EngineJourneyText, TextAndEditBoxes) {
    place<Label>({300, 590}, "火把之路 Torchway 🔥🗡️", TextStyle{.size = 44, .color = kGold, .outline = 3});
    // A solid square leaves no gaps in the glyph, so its middle must show the fill, and points
    // beyond its edge can show only the outline or, in the next label, the shadow.
    place<Label>({680, 590}, "■", TextStyle{.size = 60, .color = kGold, .outline = 6, .outlineColor = kRed});
    place<Label>({780, 590}, "■", TextStyle{.size = 60, .color = kGold, .shadow = {12, -12}, .shadowColor = kRed});
    const std::string story = "深渊里没有白天，只有火把。The abyss has no daylight, only torches (and jumpy goblins).";
    for (const TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
        // The column comes from the enumerator's number, so the spacing depends on the order in
        // which TextAlign declares its values.
        place<Label>({200 + 360 * static_cast<int>(align), 470}, story,
                     TextStyle{.size = 20, .align = align, .wrapWidth = 300, .lineHeight = 28, .outline = 1});
    }
    for (int size = 12; size <= 24; size += 4) {
        place<Label>({860, 440 - 8 * size}, "获得 Gold × 1,250 gjpqy", TextStyle{.size = 1.0 * size});
    }

    field({200, 340}, {300, 40})->setPlaceholder("输入昵称");
    const auto password = field({200, 280}, {300, 40});
    password->setPassword(true);
    password->setText("secret");
    const auto letter = field({540, 280}, {300, 160});
    letter->setInputMode(EditBox::InputMode::Any);
    letter->setText(story);
    // The tap gives this field the focus, so the typed text and then the unfinished input-method
    // text both land here and not in the fields filled above.
    tap(field({200, 220}, {300, 40}));
    type("A long line scrolls to its end: 你好");
    Input::composition("shi jie");

    shot("engine_text");
    EXPECT_TRUE(showsColor({680, 590}, kGold));
    EXPECT_TRUE(showsColor({780, 590}, kGold));
    // Both samples lie outside the square's fill. The shadow's is taken to the lower right, the
    // way its offset of (12, -12) points.
    EXPECT_TRUE(showsColor({680 - 17, 590}, kRed)) << "the outline";
    EXPECT_TRUE(showsColor({780 + 20, 590 - 20}, kRed)) << "the shadow";
}

TEST_F(EngineJourneyText, GlyphsStaySharpInALargeWindowAndAfterTheAtlasHasFilled) {
    const auto flood = place<Label>({0, -500}, "", TextStyle{.size = 100});
    std::u32string characters(250, 0);
    // Consecutive code points make 250 different glyphs, so none can reuse another's place in the
    // atlas. The label itself stands outside the view.
    std::iota(characters.begin(), characters.end(), U'龀');
    flood->setText(Utf8::encode(characters));
    // The position is deliberately off the pixel grid, where a glyph drawn without alignment would
    // get blurred edges. The character is one horizontal stroke, so a column through it meets just
    // two edges.
    place<Label>({200.3, 300.3}, "一", TextStyle{.size = 40});
    setViewSize(1200, 1920);

    const Image& picture = shot("engine_text_large");
    int inked = 0;
    for (int y = 0; y < picture.height(); ++y) inked += picture.at(600, y).r == 255;
    // Without this lower bound an empty column would pass the next check, having no soft pixels at
    // all.
    EXPECT_GE(inked, 5);
    EXPECT_LE(softPixels(picture, 600), 2) << "a stretched glyph would have three soft pixels at each edge";
}

TEST_F(EngineJourneyText, SkeletonsShadersAndUpscaling) {
    provideSampleSkeleton(*this);
    const auto crane = SpineHelper::createSkeleton("crane");
    crane->setPosition(100, 500);
    scene()->addChild(crane);
    bool isSwung = false;
    // The handler is set before the animation starts, and the animation does not loop, so its one
    // completion ends the wait below.
    crane->setCompleteHandler([&](int) { isSwung = true; });
    crane->setAnimation("swing", false);
    EXPECT_TRUE(showsColor({160, 500}, {0, 255, 0}));
    EXPECT_TRUE(crane->setAttachment("load", "blue"));
    // An unknown attachment is refused and leaves the blue one in place, as the blue load in the
    // final picture confirms.
    EXPECT_FALSE(crane->setAttachment("load", "pink"));
    ASSERT_TRUE(waitUntil([&] { return isSwung; }));

    const Image art = Image::decodeSvg(R"(<svg viewBox="0 0 24 24"><path d="M12 3 21 12 12 21 3 15Z" fill="#c86432"/>
        </svg>)",
                                       {96, 96});
    const std::vector<void (*)(const Shader::Target&)> effects = {
        [](const Shader::Target& node) { Shader::gray(node); },
        [](const Shader::Target& node) { Shader::highlight(node, 0.2); },
        [](const Shader::Target& node) { Shader::subtract(node, 0.2); },
        [](const Shader::Target& node) { Shader::custom(node, "subtract_0.5"); },
        [](const Shader::Target& node) { Shader::glow(node, true, Color(0, 255, 255)); },
        [](const Shader::Target& node) { Shader::custom(node, "add_1"); },
        [](const Shader::Target& node) { Shader::custom(node, "add_red_1"); },
        [](const Shader::Target& node) { Shader::linearGradient(node); },
        [](const Shader::Target& node) { Shader::gradient(node); },
        [](const Shader::Target& node) { Shader::blur(node); },
        [](const Shader::Target& node) { Shader::innerGlow(node); },
    };
    // The exchange hands out the old x and advances it, so the eleven effects stand at 60, 160 and
    // so on up to 1060. The first five have their pixels checked below.
    for (int x = 60; const auto effect : effects)
        effect(place<Sprite>({std::exchange(x, x + 100), 340}, make<Texture>(art)));

    Image coarse = art.resized(24, 24);
    // Alpha is cut to fully opaque or fully clear, so the upscaler starts from hard edges with no
    // blended pixels.
    for (Pixel& each : coarse.pixels()) each = each.a > 127 ? Pixel{233, 187, 79, 255} : Pixel();
    for (int factor = 2; factor <= 6; ++factor) {
        place<Sprite>({160 * factor - 240, 140}, make<Texture>(upscale(coarse, factor)));
    }

    shot("engine_skeleton");
    EXPECT_TRUE(showsColor({100, 500}, kRed));
    EXPECT_TRUE(showsColor({100, 560}, {0, 0, 255})) << "the load has swung up";
    EXPECT_TRUE(showsColor({160, 500}, kNight));
    // The art's fill is (200, 100, 50). Gray weighs it to about 59.8 + 58.7 + 5.7 = 124, a
    // highlight of 0.2 adds 51 to each channel, and a subtraction of 0.2 takes 51 away, with blue
    // stopping at 0. The custom "subtract_0.5" halves each channel.
    EXPECT_TRUE(showsColor({60, 340}, {124, 124, 124}));
    EXPECT_TRUE(showsColor({160, 340}, {251, 151, 101}));
    EXPECT_TRUE(showsColor({260, 340}, {149, 49, 0}));
    EXPECT_TRUE(showsColor({360, 340}, {100, 50, 25}));
    // The shape's upper right edge runs where the two offsets from the middle add up to 36. Here
    // they add up to 38, just past it.
    EXPECT_GT(pixel({460 + 19, 340 + 19}).g, 150) << "the glow lies just outside the shape";
}
