/*
 * Draws the engine's features in a grid of panels and compares the colour at chosen points with
 * what must be seen there, then tests touches and window sizes. Each exhibit function fills a
 * stage and returns its probes, offsets from the stage's origin paired with colours.
 * DrawsEveryFeature builds all of them through kExhibits, waits once, and only then turns the
 * offsets into screen points and checks them. The pictures are made in SetUp from plain colours,
 * so the expected colours can be worked out by hand. The remaining tests build their own boxes on
 * the scene and follow taps through depth, bars and resizing.
 */
#include "driver/engine_fixture.h"
#include "engine/clip_node.h"
#include "engine/director.h"
#include "engine/edit_box.h"
#include "engine/label.h"
#include "engine/particle_emitter.h"
#include "engine/render_texture.h"
#include "engine/shader_program.h"
#include "engine/shape_node.h"
#include "engine/sliced_sprite.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/upscale.h"
#include "tests/engine/test_pictures.h"

#include <map>

using namespace engine;
using namespace testPictures;

namespace {

constexpr Color kPanel{40, 44, 60};
constexpr Size kPanelSize{200, 170};
// Five above the true middle of a panel 170 high, which leaves room for the title below. A stage
// therefore has 100 to each side, 80 above and 90 below, and a probe for bare panel must stay
// within that.
constexpr Vec2 kMiddle{100, 90};

/// A point, from the middle of its panel, and what must be seen there.
struct Probe {
    Vec2 offset;
    Color color;
};
using Probes = std::vector<Probe>;

// What a half opaque a looks like over b. The exhibits use an opacity of 128 of 255, slightly more
// than half, so the result is close but not exact.
Color mixed(Color a, Color b) {
    return {(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2};
}

Ref<Sprite> addSprite(Node& parent, const std::string& picture, Vec2 position = {}) {
    auto sprite = parent.add<Sprite>(picture);
    sprite->setPosition(position);
    return sprite;
}

// The box is given in the parent's coordinates by its lower left corner, unlike addSprite, whose
// position is the middle of the picture unless the anchor is changed.
Ref<ColorLayer> addBox(Node& parent, Color color, const Rect& box, int depth = 0) {
    auto layer = make<ColorLayer>(color, box.size());
    layer->setPosition(box.origin());
    parent.addChild(layer, depth);
    return layer;
}

Ref<Node> disc(double radius) {
    auto shape = make<ShapeNode>();
    shape->fillCircle({}, radius, kWhite);
    return shape;
}

// ---- The exhibits. Each draws around the origin of its stage.

Probes transforms(Node& stage) {
    // quarters.png is 40 by 40 with red and green above, blue and yellow below. Unturned, it shows
    // red at the upper left; turned by 90, clockwise, it has blue there, and flipped it has green.
    addSprite(stage, "quarters.png", {-60, 30});
    addSprite(stage, "quarters.png", {0, 30})->setRotation(90);
    addSprite(stage, "quarters.png", {60, 30})->setFlippedX(true);
    const auto stretched = addSprite(stage, "quarters.png", {-80, -10});
    // Anchored at its upper left corner, the picture grows only to the right: at four times its
    // width it covers -80 to 80 across and -50 to -10 in height, so both end probes lie 5 inside
    // its corners.
    stretched->setAnchor({0, 1});
    stretched->setScaleX(4);
    return {{{-70, 40}, kRed},  {{-50, 20}, kYellow}, {{-10, 40}, kBlue},  {{10, 40}, kRed},
            {{50, 40}, kGreen}, {{-75, -15}, kRed},   {{75, -45}, kYellow}};
}

Probes depths(Node& stage) {
    const auto parent = addBox(stage, kBlue, {-30, -30, 60, 60});
    // Children are placed from the parent's lower left corner, so 40 here is 10 on the stage.
    // Green and yellow overlap at (20, 20), where green must win by its depth of 2 although yellow
    // is added later. Red, at -1, goes behind the parent itself, so (-20, -20) stays blue.
    addBox(*parent, kGreen, {40, 40, 50, 40}, 2);
    addBox(*parent, kYellow, {30, 30, 40, 40}, 1);
    addBox(*parent, kRed, {-30, -20, 50, 50}, -1);
    return {{{-50, -40}, kRed}, {{-20, -20}, kBlue}, {{5, 5}, kYellow}, {{20, 20}, kGreen}};
}

Probes cascades(Node& stage) {
    // The left box must stay plain white, as its parent keeps colour and opacity to itself. The
    // right one takes both: white tinted green, at half opacity over the panel.
    for (const bool cascade : {false, true}) {
        const auto parent = stage.add<Node>();
        parent->setCascade(cascade);
        parent->setColor(kGreen);
        parent->setOpacity(128);
        addBox(*parent, kWhite, {cascade ? 10 : -70, -30, 60, 60});
    }
    return {{{-40, 0}, kWhite}, {{40, 0}, mixed(kGreen, kPanel)}};
}

Probes sheetFrames(Node& stage) {
    FrameCache::addSheet("quarters.plist");
    addSprite(stage, "#top", {-55, 0})->setScale(1.5);
    // The frame is 20 by 40 but lies on its side in the sheet, over the red and green strip that
    // #top also uses. Turned back upright, it has green above and red below.
    addSprite(stage, "#turned", {0, 0})->setScale(1.5);
    // Only the yellow quarter is stored, but the frame stands for a picture of 40 by 60 with that
    // quarter 10 right of and 20 above its middle. Yellow is therefore centred on (65, 20), and
    // (45, -10) is inside the whole picture but empty.
    addSprite(stage, "#trimmed", {55, 0});
    return {{{-70, 0}, kRed}, {{-40, 0}, kGreen},  {{0, 15}, kGreen},
            {{0, -15}, kRed}, {{65, 20}, kYellow}, {{45, -10}, kPanel}};
}

Probes slices(Node& stage) {
    // The caps match the yellow border of 8 in framed.png. At a width of 160 the border must still
    // end at -72, so -74 is yellow and -71 blue; a picture stretched as a whole would have yellow
    // much further in.
    const auto nine = stage.add<SlicedSprite>("framed.png", Caps{8, 8, 8, 8});
    nine->setContentSize({160, 70});
    nine->setPosition(0, 25);
    const auto three = stage.add<SlicedSprite>("framed.png", Caps{.left = 8, .right = 8});
    three->setContentSize({160, 24});
    three->setPosition(0, -35);
    return {{{-74, 25}, kYellow}, {{-71, 25}, kBlue},   {{0, 54}, kYellow},
            {{0, 50}, kBlue},     {{74, -35}, kYellow}, {{70, -35}, kBlue}};
}

Probes blends(Node& stage) {
    addBox(stage, {20, 100, 20}, {-80, -20, 160, 40});
    // Adding the red quarter, (220, 60, 50), to the ground of (20, 100, 20) gives (240, 160, 70).
    // The other sprite multiplies them: 220 * 20 / 255 is 17, 60 * 100 / 255 about 24, and 50 * 20
    // / 255 about 4.
    addSprite(stage, "quarters.png", {-40, -10})->setBlend(kBlendAdd);
    addSprite(stage, "quarters.png", {40, -10})->setBlend({BlendFactor::DstColor, BlendFactor::Zero});
    return {{{-50, 0}, {240, 160, 70}}, {{30, 0}, {17, 24, 4}}};
}

Probes shaders(Node& stage) {
    const auto program = make<ShaderProgram>("", R"(
        uniform sampler2D u_texture;
        uniform sampler2D u_other;
        uniform vec3 u_lift;
        uniform float u_share;
        varying vec2 v_texCoord;
        void main() {
            vec4 both = mix(texture2D(u_texture, v_texCoord), texture2D(u_other, v_texCoord), u_share);
            gl_FragColor = both + vec4(u_lift, 0.0);
        })");
    program->setUniform("u_other", make<Texture>(plain(2, 2, kBlack)));
    program->setUniform("u_share", 0.5F);
    // Half of red (220, 60, 50) mixed with black is (110, 30, 25), and the lift adds 0.4 * 255 =
    // 102 to blue, which makes 127. The second sprite has no program and must keep its plain red.
    program->setUniform("u_lift", std::array{0.0F, 0.0F, 0.4F});
    addSprite(stage, "quarters.png", {-30, 0})->setShader(program);
    addSprite(stage, "quarters.png", {30, 0});
    return {{{-40, 10}, {110, 30, 127}}, {{20, 10}, kRed}};
}

Probes rectClips(Node& stage) {
    const auto outer = stage.add<RectClip>(Rect(-60, -40, 120, 90));
    addBox(*outer, kBlue, {-200, -200, 400, 400});
    // The inner rectangle reaches to 120, but only its overlap with the outer one may show, which
    // ends at 60 across and 50 up. The probes sit right on the edges: the left and lower ones
    // belong to the clip, the right and upper ones do not.
    addBox(*outer->add<RectClip>(Rect(20, 20, 100, 100)), kYellow, {-200, -200, 400, 400});
    return {{{-60, -40}, kBlue}, {{-61, 0}, kPanel}, {{0, -41}, kPanel},
            {{59, 49}, kYellow}, {{60, 30}, kPanel}, {{30, 50}, kPanel}};
}

Probes stencilClips(Node& stage) {
    const auto outer = stage.add<StencilClip>(disc(60));
    const auto ring = outer->add<StencilClip>(disc(30));
    ring->setInverted(true);
    addBox(*ring, kRed, {-90, -70, 180, 140});
    // Drawn after the ring, the bar needs the outer disc in force again: it must fill the ring's
    // hole at (0, 0) and still be cut at 60, so that (70, 0) is bare.
    addBox(*outer, kYellow, {-90, -5, 180, 10});
    return {{{0, 45}, kRed}, {{0, 20}, kPanel}, {{55, 55}, kPanel}, {{0, 0}, kYellow}, {{70, 0}, kPanel}};
}

Probes alphaThresholds(Node& stage) {
    Image fading = plain(60, 60, kWhite.withAlpha(60));
    // The left half is opaque and the right half has an alpha of 60 / 255, about 0.24. A threshold
    // of 0.5 lets only the left half through, one of 0.1 both.
    fading.paste(plain(30, 60, kWhite), 0, 0);
    for (const double threshold : {0.5, 0.1}) {
        const auto clip = stage.add<StencilClip>(make<Sprite>(make<Texture>(fading)));
        clip->setAlphaThreshold(threshold);
        clip->setPosition(threshold == 0.5 ? -40 : 40, 0);
        addBox(*clip, kGreen, {-50, -50, 100, 100});
    }
    return {{{-55, 0}, kGreen}, {{-25, 0}, kPanel}, {{55, 0}, kGreen}, {{75, 0}, kPanel}};
}

Probes shapes(Node& stage) {
    const auto shape = stage.add<ShapeNode>();
    const Color glass = kYellow.withAlpha(128); // overlapping triangles would show
    // The outline has a notch down to (-50, 0), so (-50, 25) must stay empty; filling the hull of
    // the points would cover it.
    shape->fillPolygon({{-80, 50}, {-50, 0}, {-20, 50}, {-20, -30}, {-80, -30}}, glass);
    // The stroke lies half on each side of the edge, 4 outwards, and fills the corners: (72, 52)
    // is outside the rectangle of 70 by 50 but inside the line.
    shape->strokeRect({10, 0, 60, 50}, 8, glass);
    // The ends are round with a radius of 7. (74, -30) is 4 past the end and blue, while (76, -24)
    // is about 8.5 from it and bare, though a square end would cover it.
    shape->strokeSegment({10, -30}, {70, -30}, 14, kBlue);
    const Color seen = mixed(kYellow, kPanel);
    return {{{-50, 25}, kPanel}, {{-75, 25}, seen},  {{-25, 25}, seen},  {{-50, -15}, seen},
            {{72, 52}, seen},    {{40, 25}, kPanel}, {{74, -30}, kBlue}, {{76, -24}, kPanel}};
}

Probes renderTextures(Node& stage) {
    RenderTexture canvas(40, 40);
    const auto clip = make<StencilClip>(disc(20));
    clip->setPosition(20, 20);
    addSprite(*clip, "quarters.png");
    canvas.draw(*clip);
    clip->removeAllChildren(); // the canvas keeps what it saw

    stage.add<Sprite>(canvas.toTexture())->setPosition(-60, 0);
    // The disc's radius grows from 20 to 60. The probe at (10, 20) is 28 from the sprite's middle,
    // so it would miss a disc that had not been enlarged.
    const auto enlarged = canvas.toTexture(3, [](const Image& image) { return upscale(image, 3); });
    enlarged->setSmooth(false);
    stage.add<Sprite>(enlarged)->setPosition(30, 0);
    return {{{-66, 6}, kRed}, {{-54, -6}, kYellow}, {{-78, 18}, kPanel}, {{10, 20}, kRed}, {{50, -20}, kYellow}};
}

/// It must be the middle panel, as the camera looks at the middle of the screen.
Probes perspective(Node& stage) {
    const auto ground = stage.add<Node>();
    ground->setCamera(Camera{});
    ground->setTilt(-60);
    // At 3.6 times its size the picture is 72 to each side when seen flat. Blue at -82 therefore
    // needs the near edge to be enlarged, and bare panel at (-30, 50) needs the far edge to be
    // foreshortened.
    addSprite(*ground, "quarters.png")->setScale(3.6);
    // Its own tilt of 60 cancels the ground's -60, so it faces the camera while its foot moves
    // with the ground.
    const auto upright = addBox(*ground, kWhite, {-5, 0, 10, 60});
    upright->setTilt(60);
    // The near edge is wider than the far one, and what is tilted back stands at its full height.
    return {{{-82, -25}, kBlue}, {{-82, 35}, kPanel}, {{-60, 25}, kRed}, {{-30, 50}, kPanel}, {{0, 62}, kWhite}};
}

Probes particles(Node& stage) {
    stage.add<ParticleEmitter>("fountain.plist")->setPosition(0, -50);
    return {{{0, -40}, kYellow}, {{0, -64}, kPanel}, {{80, -40}, kPanel}};
}

Probes text(Node& stage) {
    const TextStyle style{.size = 30, .color = kYellow, .outline = 2, .outlineColor = kRed};
    stage.add<Label>("火炬 Torch", style)->setPosition(0, 40);
    // A solid block large enough to probe in its middle. The strokes of the other label are too
    // thin for that, so only the screenshot shows them.
    stage.add<Label>("■", TextStyle{.size = 60, .color = kGreen})->setPosition(-65, -20);
    const auto box = stage.add<EditBox>(Size(120, 44), "framed.png");
    box->setPosition(25, -20);
    box->setPassword(true);
    // Three hidden characters are short enough to leave the right end of the box free, where (72,
    // -20) must show the blue inside of framed.png.
    box->setText("key");
    return {{{-65, -20}, kGreen}, {{72, -20}, kBlue}};
}

struct Exhibit {
    const char* title;
    Probes (*build)(Node& stage);
};

constexpr int kColumns = 5;
// The order sets the places: an index gives column index % 5 and row index / 5. perspective has
// index 7, column 2 of row 1, which is the middle panel it needs, so nothing may be added or
// removed before it without moving it back.
constexpr Exhibit kExhibits[] = {
    {"transforms", transforms},
    {"depth", depths},
    {"cascade", cascades},
    {"sheet", sheetFrames},
    {"slices", slices},
    {"blends", blends},
    {"shader", shaders},
    {"perspective", perspective},
    {"rectangles", rectClips},
    {"stencils", stencilClips},
    {"threshold", alphaThresholds},
    {"shapes", shapes},
    {"off screen", renderTextures},
    {"particles", particles},
    {"text", text},
};

std::string fountain() {
    std::string entries = entry("textureFileName", "spark.png");
    // In its one second a spark rises 170 - 120 / 2 = 110 and drifts at most about 44 sideways, so
    // from -50 it ends near 60, still inside the panel. It is still rising then, so nothing falls
    // past the emitter to the bare probe below.
    const std::pair<const char*, const char*> numbers[] = {
        {"maxParticles", "60"},
        {"particleLifespan", "1"},
        {"angle", "90"},
        {"angleVariance", "15"},
        {"speed", "170"},
        {"gravityy", "-120"},
        {"startParticleSize", "14"},
        {"finishParticleSize", "4"},
    };
    for (const auto& [key, value] : numbers) entries += entry(key, value, "real");
    // Every channel is 1 from start to finish, so the sparks keep the yellow of their picture.
    for (const std::string channel : {"Red", "Green", "Blue", "Alpha"}) {
        entries += entry("startColor" + channel, "1", "real") + entry("finishColor" + channel, "1", "real");
    }
    return plist(entries);
}

class EngineJourney : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Image framed = plain(24, 24, kYellow);
        framed.paste(plain(8, 8, kBlue), 8, 8);
        provideFile("framed.png", framed.encodePng());
        provideFile("quarters.png", quarters(40).encodePng());
        provideFile(
            "quarters.plist",
            sheet(frame("top", "{{0,0},{40,20}}") + frame("turned", "{{0,0},{20,40}}", "<key>rotated</key><true/>") +
                  frame("trimmed", "{{20,20},{20,20}}", entry("sourceSize", "{40,60}") + entry("offset", "{10,20}"))));
        provideFile("spark.png", plain(4, 4, kYellow).encodePng());
        provideFile("fountain.plist", fountain());
    }

    /// Returns the stage in the middle of a new panel.
    Ref<Node> addPanel(int index, const char* title) {
        // Index 0 lands 440 left of and 200 above the middle, index 14 opposite. Three rows fill a
        // view 640 high; a sixteenth exhibit would start a row 400 below the middle, out of sight.
        const Vec2 middle =
            Director::viewSize().center() + Vec2((index % kColumns - 2) * 220, (1 - index / kColumns) * 200);
        const auto panel = addBox(*scene(), kPanel, {middle - kMiddle, kPanelSize});
        panel->add<Label>(title, TextStyle{.size = 16})->setPosition(kMiddle.x, 12);
        auto stage = panel->add<Node>();
        stage->setPosition(kMiddle);
        return stage;
    }
};

TEST_F(EngineJourney, DrawsEveryFeature) {
    // One entry for each exhibit, in the same order, so that the index also finds the title in
    // kExhibits when a probe fails.
    std::vector<std::pair<Ref<Node>, Probes>> shown;
    for (const Exhibit& exhibit : kExhibits) {
        const auto stage = addPanel(static_cast<int>(shown.size()), exhibit.title);
        shown.emplace_back(stage, exhibit.build(*stage));
    }
    // The fountain runs for longer than a spark lives, so that it stands full.
    wait(1.5);
    shot("engine");

    for (std::size_t index = 0; index < shown.size(); ++index) {
        const auto& [stage, probes] = shown[index];
        for (const auto& [offset, color] : probes) {
            EXPECT_TRUE(showsColor(stage->toScreen(offset), color))
                << kExhibits[index].title << " at " << testing::PrintToString(offset);
        }
    }
}

TEST_F(EngineJourney, TapReachesOnlyTheUpperOfTwoButtons) {
    std::string taps;
    const auto addButton = [&](char name, Color color, const Rect& box, int depth) {
        auto button = addBox(*scene(), color, box, depth);
        button->setTouchHandler([&taps, name](const Touch& touch) {
            // Only the end of a touch is counted, so one tap adds one letter. Returning true at
            // the beginning claims the touch.
            if (touch.phase == TouchPhase::Ended) taps += name;
            return true;
        });
        return button;
    };
    const auto upper = addButton('U', kRed, {100, 100, 100, 100}, 1);
    const auto lower = addButton('L', kBlue, {120, 120, 100, 100}, 0);

    EXPECT_TRUE(showsColor(centerOf(lower), kRed));
    // The middle of the lower button, (170, 170), is also inside the upper one, which ends at 200,
    // so this tap gives U. (210, 210) is on the lower one alone, and (400, 400) on neither.
    tap(lower);
    tap({210, 210});
    tap({400, 400});
    EXPECT_EQ(taps, "UL");

    lower->setDepth(2);
    tap(upper);
    EXPECT_EQ(taps, "ULL");
    EXPECT_TRUE(showsColor(centerOf(upper), kBlue));
}

TEST_F(EngineJourney, AWindowOfAnotherSizeShowsTheSameHeight) {
    int resizes = 0;
    Director::addListener(AppEvent::Resized, [&] { ++resizes; });
    addBox(*scene()->add<RectClip>(Rect(100, 500, 200, 100)), kGreen, {0, 0, 2000, 2000});
    setViewSize(800, 400);
    // Setting the same size again must not raise a second Resized event.
    setViewSize(800, 400);

    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(scene()->getContentSize(), Size(1280, 640));
    // A window twice as wide as high gives 1280 by 640, at 0.625 pixels to a point. The clip must
    // be scaled along with the rest, or its edges at 300 and 500 would not fall between these
    // probes.
    EXPECT_TRUE(showsColor({295, 595}, kGreen));
    EXPECT_TRUE(showsColor({305, 595}, kBlack));
    EXPECT_TRUE(showsColor({295, 495}, kBlack));
}

TEST_F(EngineJourney, AWindowNarrowerThanTheDesignShowsItsShapeBetweenBars) {
    constexpr Color kBars{31, 25, 38};
    Director::setBarColor(kBars);
    std::vector<TouchPhase> touches;
    Vec2 last;
    const auto corner = addBox(*scene(), kRed, {0, 0, 100, 100}, 1);
    corner->setTouchHandler([&](const Touch& touch) {
        touches.push_back(touch.phase);
        last = touch.position;
        return true;
    });
    addBox(*scene(), kGreen, {-500, -500, 2000, 2000});

    setWindowSize(720, 720);
    EXPECT_EQ(Director::viewSize(), Size(960, 640));
    EXPECT_EQ(scene()->getContentSize(), Size(960, 640));
    // The design of 960 by 640 fits the width at 720 / 960 = 0.75, so it is 480 pixels high, which
    // leaves bars of 120 above and below.
    EXPECT_EQ(Director::screenArea(), (PixelBox{0, 120, 720, 480}));
    const Image& picture = shot("engine_window_narrow");
    ASSERT_EQ(picture.width(), 720);
    ASSERT_EQ(picture.height(), 720);
    // The outermost rows of the window and those right beside the picture, which fills rows 120 to
    // 599.
    for (const int row : {0, 119, 600, 719}) {
        const Pixel bar = picture.at(360, row);
        EXPECT_EQ(Color(bar.r, bar.g, bar.b), kBars) << "row " << row << ", which the green reaches past the view";
    }
    EXPECT_TRUE(showsColor({480, 320}, kGreen));
    EXPECT_TRUE(showsColor({50, 50}, kRed));

    // The corner's box covers the window's pixels 0 to 75 across and 525 to 600 down.
    tapWindowAt({30, 580});
    EXPECT_EQ(touches, (std::vector{TouchPhase::Began, TouchPhase::Ended}));
    // 30 / 0.75 is 40. Window rows count downwards from the top and the view upwards: 580 is 460
    // below the picture's top edge, so the height is 640 - 613.3, about 26.7.
    EXPECT_NEAR(last.x, 40, 1e-9);
    EXPECT_NEAR(last.y, 640 - 460 / 0.75, 1e-9);
    touches.clear();
    tapWindowAt({30, 610});
    Director::touchInWindow(TouchPhase::Began, {30, 650});
    Director::touchInWindow(TouchPhase::Moved, {30, 580});
    Director::touchInWindow(TouchPhase::Ended, {30, 580});
    frames();
    EXPECT_TRUE(touches.empty()) << "a touch that begins on a bar reaches nothing";
    Director::touchInWindow(TouchPhase::Began, {30, 580});
    Director::touchInWindow(TouchPhase::Moved, {-20, 700});
    EXPECT_EQ(last, Vec2(0, 0)) << "a finger that leaves the screen is held at its edge";
    // Ends the touch that is still held, so that the tap further down begins afresh.
    Director::touchInWindow(TouchPhase::Ended, {-20, 700});

    setWindowSize(721, 481);
    // This window is a little narrower than 3 to 2: by height alone the view would be only about
    // 959.3 wide.
    EXPECT_EQ(Director::viewSize(), Size(960, 640)) << "never a hair narrower than the design";
    setWindowSize(1136, 640);
    EXPECT_EQ(Director::screenArea(), (PixelBox{0, 0, 1136, 640}));
    EXPECT_EQ(Director::viewSize(), Size(1136, 640));
    tapWindowAt({30, 600});
    // Three from the touch dragged off the screen, Began, Moved and Ended, and two from this last
    // tap, which lands at (30, 40) on the corner box.
    EXPECT_EQ(touches.size(), 5U);
}

/// A tap on a bar reaches only a node that covers the whole screen and asks for such taps, at the screen's nearest
/// edge; a box beside the edge never, and a cover over the whole screen that does not ask keeps them from what lies
/// below.
TEST_F(EngineJourney, ATapOnABarReachesOnlyWhatCoversTheScreenAndAsksForIt) {
    std::map<std::string, std::vector<Vec2>> tapped;
    const auto listen = [&](const Ref<Node>& node, const std::string& name) {
        node->setTouchHandler([&tapped, name](const Touch& touch) {
            if (touch.phase == TouchPhase::Ended) tapped[name].push_back(touch.position);
            return true;
        });
    };
    const auto mask = addBox(*scene(), kBlack, {0, 0, 960, 640}, 1);
    listen(mask, "mask");
    // The mask asks for the bars' taps and covers the whole view; the box drawn above it does
    // neither, so it must not take them from the mask.
    Input::takeBarTouches(mask);
    const auto box = addBox(*scene(), kRed, {0, 0, 960, 100}, 2);
    listen(box, "box");
    setWindowSize(720, 720);

    // With the same 0.75 pixels to a point, 30 and 600 become 40 and 800 across, while the heights
    // are held at the edges, 0 and 640.
    tapWindowAt({30, 700});
    tapWindowAt({600, 10});
    EXPECT_EQ(tapped["mask"], (std::vector<Vec2>{{40, 0}, {800, 640}})) << "at the edge nearest to each tap";
    EXPECT_TRUE(tapped["box"].empty()) << "the box at the bottom edge was tapped through the bar below it";

    const auto cover = addBox(*scene(), kGreen, {0, 0, 960, 640}, 3);
    listen(cover, "cover");
    // Needed for the check on an empty map: it holds the mask's taps, and even looking up "box"
    // above has added an entry.
    tapped.clear();
    tapWindowAt({30, 700});
    EXPECT_TRUE(tapped.empty()) << "a cover that does not take the bars' taps let one through";
    Input::takeBarTouches(cover);
    tapWindowAt({30, 700});
    EXPECT_EQ(tapped["cover"].size(), 1U);
    EXPECT_TRUE(tapped["mask"].empty()) << "the cover swallows what it takes";

    // A catcher of swipes over everything watches the touches and lets them through, on the screen and on the bars.
    cover->removeFromParent();
    const auto watcher = addBox(*scene(), kBlue, {0, 0, 960, 640}, 4);
    listen(watcher, "watcher");
    watcher->setSwallowsTouches(false);
    tapped.clear();
    tapWindowAt({30, 700});
    EXPECT_EQ(tapped["mask"].size(), 1U) << "a watcher over the screen kept a tap on a bar from the mask";
    EXPECT_TRUE(tapped["watcher"].empty()) << "a watcher that does not take the bars' taps was offered one";
}

}
