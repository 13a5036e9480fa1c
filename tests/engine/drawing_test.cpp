/*
 * Draws small pictures through the engine and judges them by what comes out: colours read back
 * from the screen, the number of draw calls and the errors reported meanwhile. The tests write the
 * files they need, put nodes into the fixture's scene, mostly at (100, 100), and then ask
 * showsColor, pixel or Director for the result. Screen points count y upwards while pictures count
 * rows from the top, so the top left quarter of a 40 pixel picture is sampled at (90, 110).
 */
#include <gmock/gmock.h>

#include "base/error.h"
#include "driver/engine_fixture.h"
#include "engine/director.h"
#include "engine/particle_emitter.h"
#include "engine/render_texture.h"
#include "engine/shader_program.h"
#include "engine/shape_node.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "tests/engine/test_pictures.h"

using namespace engine;
using namespace testPictures;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class Drawing : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Quarters of 20 pixels a side: red top left, green top right, blue bottom left.
        provideFile("ui/sheet.png", quarters(40).encodePng());
    }

    template <class Picture>
    Ref<Sprite> show(const Picture& picture) {
        auto sprite = scene()->add<Sprite>(picture);
        sprite->setPosition(100, 100);
        return sprite;
    }
};

TEST_F(Drawing, SpritesOfOneSheetShareACallUntilItsIndicesRunOut) {
    provideFile("ui/sheet.plist", sheet(frame("red", "{{0,0},{4,4}}") + frame("blue", "{{0,30},{4,4}}")));
    FrameCache::addSheet("ui/sheet.plist");
    // At four corners each, 16384 sprites take 65536 corners, as many as 16-bit indices can tell
    // apart.
    for (int count = 0; count < 16384; ++count) show("#red");
    EXPECT_EQ(Director::countDrawCalls(), 1);

    // Drawn last, over all the reds at the same place, so blue at that point shows that the second
    // call reads this sprite's own corners and not those of an earlier one.
    show("#blue");
    EXPECT_EQ(Director::countDrawCalls(), 2);
    EXPECT_TRUE(showsColor({100, 100}, kBlue));
}

/// Units drawn from several sheets each: those that stand apart share a call per sheet, and where two overlap the one
/// drawn later stays on top.
TEST_F(Drawing, ShapesThatStandApartJoinTheirSheetsCallButOverlapsKeepTheirOrder) {
    const auto red = make<Texture>(plain(20, 20, kRed));
    const auto blue = make<Texture>(plain(20, 20, kBlue));
    const auto place = [&](const Ref<Texture>& texture, double x) { show(texture)->setPosition(x, 100); };
    // A red covers x - 10 to x + 10 and its blue x - 5 to x + 15, so each pair overlaps but pairs
    // 200 apart do not. All reds can therefore go first and all blues after them: two calls for
    // six sprites.
    for (const double x : {100, 300, 500}) {
        place(red, x);
        place(blue, x + 5);
    }
    EXPECT_EQ(Director::countDrawCalls(), 2);
    for (const double x : {100, 300, 500}) {
        EXPECT_TRUE(showsColor({x - 8, 100}, kRed)) << x;
        EXPECT_TRUE(showsColor({x + 2, 100}, kBlue)) << x;
    }

    // This red spans 500 to 520 and the last blue 495 to 515. Joining the first call would put it
    // beneath that blue, so it needs a third.
    place(red, 510); // over the last blue
    frames();
    EXPECT_EQ(Director::countDrawCalls(), 3);
    EXPECT_TRUE(showsColor({505, 100}, kRed));
    EXPECT_TRUE(showsColor({302, 100}, kBlue));
}

TEST_F(Drawing, PixelsAreOnlyProducedWhenDrawnAndCanBePatched) {
    int produced = 0;
    const auto texture = make<Texture>(40, 40, [&] {
        ++produced;
        return quarters(40);
    });
    // Patching a texture whose pixels do not exist yet must not produce them. The patch has to
    // survive until they are produced and then lie on top, so the top left quarter shows white
    // instead of red.
    texture->update(0, 0, plain(20, 20, kWhite));
    show(texture);
    frames();
    Director::countDrawCalls();
    EXPECT_EQ(produced, 0);
    EXPECT_TRUE(showsColor({90, 110}, kWhite));

    // The patch replaces pixels and is not blended into them: white at alpha 128 over the black
    // scene gives a grey of 128, with nothing of the old quarter left in it.
    texture->update(20, 20, plain(20, 20, kWhite.withAlpha(128)));
    frames();
    EXPECT_TRUE(showsColor({110, 90}, {128, 128, 128}));
    EXPECT_TRUE(showsColor({110, 110}, kGreen));
    EXPECT_EQ(produced, 1);
    // 30 + 20 goes past the width of 40.
    EXPECT_THROW(texture->update(30, 0, plain(20, 20, kWhite)), Error);
}

TEST_F(Drawing, ACanvasIsReadBackUprightWithStraightAlpha) {
    RenderTexture canvas(8, 8, kWhite.withAlpha(0));
    canvas.draw(*make<ColorLayer>(Color(200, 0, 0, 128), Size(8, 4)));
    const Image image = canvas.toImage();
    EXPECT_EQ(image.at(0, 0).a, 0);
    // The layer fills the lower four rows of the canvas, which are rows 4 to 7 of the image. A
    // colour still multiplied by its alpha would read 200 * 128 / 255, about 100. The tolerance of
    // 2 leaves room for rounding.
    EXPECT_NEAR(image.at(0, 7).r, 200, 2);
    EXPECT_EQ(image.at(0, 7).a, 128);
    EXPECT_THROW(RenderTexture(100'000, 8), Error);
}

TEST_F(Drawing, AMissingOrBrokenPictureIsReportedAndLeavesAGap) {
    // Fifty bytes hold the PNG signature and the whole header chunk (8 + 25) but only the start of
    // what follows, so the size can be read and the pixels cannot.
    provideFile("cut.png", quarters(40).encodePng().substr(0, 50));
    provideFile("junk.png", "not a picture");
    const auto errors = errorsDuring([&] {
        for (const char* picture : {"none.png", "#none", "junk.png", "cut.png"}) show(picture);
        // Looked at inside the lambda, so that an error met only while drawing is collected too.
        EXPECT_TRUE(showsColor({100, 100}, kBlack));
    });
    EXPECT_THAT(errors,
                ElementsAre(HasSubstr("none.png"), HasSubstr("#none"), HasSubstr("junk.png"), HasSubstr("cut.png")));
}

TEST_F(Drawing, ABrokenShaderIsReportedOnceAndTheStandardOneStandsIn) {
    show("ui/sheet.png")->setShader(make<ShaderProgram>("", "void main() { nonsense }"));
    EXPECT_THAT(errorsDuring([] { Director::capture(); }), ElementsAre(HasSubstr("does not compile")));
    EXPECT_TRUE(showsColor({90, 110}, kRed));
}

TEST_F(Drawing, AHostileSheetIsRefusedWhole) {
    const std::string good = frame("good", "{{0,0},{4,4}}");
    std::string deep;
    // Nesting this deep would exhaust the stack of a reader that calls itself for each level.
    for (int depth = 0; depth < 100'000; ++depth) deep += "<dict>";
    // A frame of 20 at 30 reaches 50 in a sheet of 40. With a width of -20 it would end at 10,
    // inside the sheet, so a bounds check alone would let it through.
    const std::pair<std::string, const char*> cases[] = {
        {"", "XML"},
        {sheet(good).substr(0, 90), "XML"},
        {deep, "XML"},
        {"<html/>", "not a property list"},
        {plist(""), "no frames"},
        {sheet(good + "<key>last</key>"), "4 number"},
        {sheet(good + frame("bad", "{{0,0},{4}}")), "4 number"},
        {sheet(good + frame("bad", "{{0,0},{nan,1e99}}")), "bad number"},
        {sheet(good + frame("bad", "{{30,30},{20,20}}")), "outside"},
        {sheet(good + frame("bad", "{{30,30},{-20,4}}")), "impossible size"},
        {sheet(good + frame("bad", "{{0,0},{4,4}}", entry("sourceSize", "{0,0}"))), "impossible size"},
        {plist(entry("frames", good, "dict") + entry("metadata", entry("textureFileName", "../x.png"), "dict")),
         "beside"},
    };
    // The good frame stands before the bad one, so a reader that registered frames as it went
    // would leave #good behind. Every case rewrites the same path and expects its own reason, so
    // an earlier refusal must not be remembered.
    for (const auto& [text, reason] : cases) {
        provideFile("ui/sheet.plist", text);
        EXPECT_THAT(errorsDuring([] { FrameCache::addSheet("ui/sheet.plist"); }),
                    ElementsAre(AllOf(HasSubstr("ui/sheet.plist"), HasSubstr(reason))));
        EXPECT_FALSE(pictureExists("#good")) << reason;
    }
}

TEST_F(Drawing, AnEmitterStaysWithinItsBounds) {
    const auto load = [&](const char* count, const char* life) {
        provideFile("ui/smoke.plist", plist(entry("textureFileName", "sheet.png") + entry("maxParticles", count) +
                                            entry("particleLifespan", life) + entry("duration", "2")));
        return scene()->add<ParticleEmitter>("ui/smoke.plist");
    };
    EXPECT_THROW(load("999999999", "1"), Error);
    EXPECT_THROW(load("10", "0"), Error);

    // Thirty particles of one second each are born at 30 a second: 15 live after 0.5 s and about
    // 30 from 1 s on. Births end at 2 s and the last particle dies by 3 s, so none is left at 0.5
    // + 1.4 + 1.2 = 3.1 s.
    const auto smoke = load("30", "1");
    // Not zero, so it is accepted, but 30 / 1e-300 would be 3e301 births a second. The waits below
    // must still come to an end.
    load("30", "1e-300");
    wait(0.5);
    EXPECT_NEAR(smoke->getParticleCount(), 15, 1);
    wait(1.4);
    EXPECT_NEAR(smoke->getParticleCount(), 29, 1);
    wait(1.2);
    EXPECT_EQ(smoke->getParticleCount(), 0);
}

TEST_F(Drawing, CirclingParticlesKeepToTheirRadius) {
    std::string entries = entry("textureFileName", "sheet.png") + entry("emitterType", "1") +
                          entry("maxParticles", "60") + entry("particleLifespan", "1") + entry("maxRadius", "50") +
                          entry("minRadius", "-1") + entry("rotatePerSecond", "360") +
                          entry("startParticleSize", "16") + entry("finishParticleSize", "-1");
    for (const char* key : {"startColorGreen", "startColorAlpha", "finishColorGreen", "finishColorAlpha"}) {
        entries += entry(key, "1");
    }
    provideFile("ui/ring.plist", plist(entries));
    scene()->add<ParticleEmitter>("ui/ring.plist")->setPosition(100, 100);
    // One second is a full lifespan and a full turn. Sixty births in it stand 6 degrees apart,
    // about 5 units along a ring of radius 50, so pictures of 16 units overlap. The -1 for
    // minRadius must not draw them inwards, hence the black centre.
    wait(1);
    for (const Vec2 point : {Vec2(150, 100), Vec2(100, 150), Vec2(100, 50)}) EXPECT_GT(pixel(point).g, 50);
    EXPECT_TRUE(showsColor({100, 100}, kBlack));
}

TEST_F(Drawing, ReadsTheNewerSheetFormatAndForgetsARemovedSheet) {
    const std::string facts = entry("textureRect", "{{20,0},{20,10}}") + "<key>textureRotated</key><true/>" +
                              entry("spriteSourceSize", "{30,30}") + entry("spriteOffset", "{5,-10}");
    provideFile("ui/sheet.plist", sheet(entry("green", facts, "dict")));
    FrameCache::addSheet("ui/sheet.plist");
    const auto green = loadPicture("#green");
    // The middle of the 30 by 30 source is (15, 15); the offset (5, -10) moves it to (20, 5), and
    // taking off half of 20 by 10 gives the corner (10, 0).
    EXPECT_EQ(green->trimmedBox(), Rect(10, 0, 20, 10));
    EXPECT_TRUE(green->rotated);

    // The name must go even though a reference to the picture is still held here.
    FrameCache::removeSheet("ui/sheet.plist");
    EXPECT_FALSE(pictureExists("#green"));
}

TEST_F(Drawing, DegenerateOutlinesNeitherHangNorHideTheRest) {
    const auto shape = scene()->add<ShapeNode>();
    const double nan = std::nan("");
    // Too few points, no area, a crossing outline and coordinates that are not numbers. The finite
    // ones stay within 9 of the origin, away from the points sampled below.
    const std::vector<Vec2> outlines[] = {
        {},
        {{1, 1}},
        {{1, 1}, {1, 1}, {1, 1}},
        {{0, 0}, {5, 5}, {9, 9}},
        {{0, 0}, {9, 9}, {9, 0}, {0, 9}},
        {{0, 0}, {nan, 1}, {5, nan}, {3, 3}},
    };
    for (const auto& outline : outlines) {
        shape->fillPolygon(outline, kRed);
        shape->strokePath(outline, 2, kRed, true);
    }
    // A triangle with a needless point in the middle of one side and its first corner repeated at
    // the end. (140, 60) lies below its diagonal and (60, 140) above it.
    shape->fillPolygon({{50, 50}, {100, 50}, {150, 50}, {150, 150}, {50, 50}}, kGreen);
    EXPECT_TRUE(showsColor({140, 60}, kGreen));
    EXPECT_TRUE(showsColor({60, 140}, kBlack));
}

}
