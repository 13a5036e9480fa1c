/*
 * Draws small picture lists into a pack and checks single pixels, sprite sheet places, what a
 * rebuild touches and the faults reported. The fixture provides a palette, a part that fills the
 * left half of its canvas and a pixel map of two dots, from which the tests compose their
 * pictures. Sources stay between builds, so a test can replace one file and see from the returned
 * count how many packed files were written again.
 */
#include "base/md5.h"
#include "engine/image.h"
#include "pack/content_fixture.h"
#include "tools/pack/files/files.h"
#include "tools/pack/pictures/picture.h"
#include "tools/pack/pictures/picture_list.h"

namespace {

using engine::Image;
using engine::Pixel;
using testing::HasSubstr;

constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};

class PackPictures : public ContentFixture {
protected:
    // The file list comes last because it records the hash and size of what the steps before it
    // made.
    PackPictures()
        : ContentFixture({{"", pack::buildPictures}, {"", pack::writePictureBoxes}, {"", pack::writeFileList}}) {
        // The map is two by two: a red dot and a blue one above an empty row. Both $face and $coat
        // are defaults that a layer can replace.
        build({{"version.txt", "version=1.2\nmark=m\n"},
               {"art/palette.txt", "red #ff0000\nblue #0000ff\ngreen #00ff00\n"},
               {"art/parts.pics", R"(@part left: <rect width="50" height="100" fill="$face"/> $face=red)"},
               {"art/dots.px", "@legend a=$coat b=blue\n@colors coat=red\n[one]\nab\n..\n"}});
    }

    Image picture(const std::string& name) const { return Image::load(packPath("res/image/" + name + ".png")); }
};

TEST_F(PackPictures, LayersAndOptionsLandOnTheirPixels) {
    struct Case {
        std::string description;
        int x;
        int y;
        Pixel pixel;
    };
    // On a canvas of 20 the part covers x 0 to 9, so 9 and 10 test both sides of its edge. Turned
    // by 90 it covers the top half; with clip, only the quarter it shares with the layer below
    // remains. With scale=0.5 the map is 10 wide, and ground moves it down to y 10 to 19: the blue
    // dot then starts at row 10, which would be empty if the map were centred.
    const std::vector<Case> cases = {
        {"@left", 9, 0, kRed},
        {"@left", 10, 0, {}},
        {"@left $face=blue flip=x", 15, 5, kBlue},
        {"@left $face=red/50", 5, 5, {255, 0, 0, 128}},
        {"@left rotate=90", 15, 5, kRed},
        {"@left at=50,0 hue=240", 15, 5, kBlue},
        {"@left stretch outline=blue", 11, 10, kBlue},
        {"@left + @left rotate=90 fill=blue clip", 5, 5, kBlue},
        {"@left + @left rotate=90 fill=blue clip", 15, 5, {}},
        {"dots.px#one", 9, 9, kRed},
        {"dots.px $coat=green", 9, 9, {0, 255, 0, 255}},
        {"dots.px scale=0.5 ground", 14, 10, kBlue},
        {"🟥 fill=blue", 10, 10, kBlue},
    };
    std::string list = "@folder image\n@size 20\n";
    // Pictures are named by their index, so each case finds its own file again below.
    for (std::size_t i = 0; i < cases.size(); ++i) list += fmt::format("{}: {}\n", i, cases[i].description);
    build({{"a/pictures/a.pics", list}});
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Pixel pixel = picture(std::to_string(i)).at(cases[i].x, cases[i].y);
        // A fully clear pixel may still carry a colour in the file, so anything with alpha 0 is
        // compared as an empty pixel.
        EXPECT_EQ(pixel.a > 0 ? pixel : Pixel{}, cases[i].pixel) << cases[i].description;
    }
    // The box of visible pixels of picture 0: the left half, 10 wide and 20 high.
    EXPECT_THAT(packed("res/image/rects.txt"), HasSubstr("0.png,0,0,10,20\n"));
}

TEST_F(PackPictures, ListsShareASpriteSheetWhoseEdgesAreRepeated) {
    build({{"a/pictures/a.pics", "@sheet image/\ndot{1..2}: dots.px scale=$(n)\n"},
           {"b/pictures/b.pics", "@sheet image/\ntwin: dots.px scale=2\n"}});
    // dot2 and twin are the same drawing from two lists and share one place. Each drawing has a
    // rim of one pixel: dot2 fills rows 1 to 4 and its rim row 5, dot1's rim takes row 6, and so
    // dot1 starts at 7.
    const std::string plist = packed("res/image/texture.plist");
    EXPECT_THAT(plist, HasSubstr("<key>dot2</key><dict><key>frame</key><string>{{1,1},{4,4}}"));
    EXPECT_THAT(plist, HasSubstr("<key>twin</key><dict><key>frame</key><string>{{1,1},{4,4}}"));
    EXPECT_THAT(plist, HasSubstr("<key>dot1</key><dict><key>frame</key><string>{{1,7},{2,2}}"));
    // These two pixels lie in the rims, left above dot2 and right of dot1, and repeat the colour
    // of the nearest edge pixel.
    EXPECT_EQ(picture("texture").at(0, 0), kRed);
    EXPECT_EQ(picture("texture").at(3, 7), kBlue);
}

TEST_F(PackPictures, OnlyWhatChangedIsMadeAgain) {
    build({{"a/pictures/a.pics", "@folder image\nr: @left\nb: @left $face=blue\n"}});
    EXPECT_EQ(build(), 0);
    // Order and empty lines in a list do not affect the pictures, so this must not write anything
    // either.
    EXPECT_EQ(build({{"a/pictures/a.pics", "@folder image\n\nb: @left $face=blue\nr: @left\n"}}), 0);

    // Only blue gets another value, so r stays as it is while b and the list with its hash are
    // made anew.
    EXPECT_EQ(build({{"art/palette.txt", "red #ff0000\nblue #000080\n"}}), 2) << "one picture and the file list";
    const std::string bytes = packed("res/image/b.png");
    EXPECT_THAT(packed("res/filever"),
                HasSubstr(fmt::format("\nres/image/b.png,{},{},", Md5::hex(bytes), bytes.size())));

    // A packed file that was altered from outside is noticed and restored. Its bytes come out as
    // before, so the file list needs no change and the count is 1.
    ASSERT_TRUE(engine::files::write(packPath("res/image/b.png"), "spoilt"));
    EXPECT_EQ(build(), 1);
    EXPECT_EQ(packed("res/image/b.png"), bytes);

    // A picture that leaves its list must also leave the pack and the file list.
    build({{"a/pictures/a.pics", "@folder image\nr: @left\n"}});
    EXPECT_FALSE(engine::files::exists(packPath("res/image/b.png")));
    EXPECT_THAT(packed("res/filever"), testing::Not(HasSubstr("b.png")));
}

TEST_F(PackPictures, AFolderThatIsNoPackIsLeftAlone) {
    // The build in the fixture has left this ledger. Without it the folder no longer counts as a
    // pack, and the build must throw instead of writing there.
    ASSERT_TRUE(engine::files::remove(packPath(".ledger")));
    EXPECT_THROW(build(), Error);
}

TEST_F(PackPictures, FaultsAreToldWithFileAndLine) {
    const auto list = [](const std::string& text) { return Files{{"a/pictures/a.pics", "@folder image\n" + text}}; };
    expectFaults({
        {list("x: @left tint=mauve"), "a.pics:2: the palette has no colour \"mauve\""},
        {list("x: @left sacle=2"), "a.pics:2: a layer has no option sacle"},
        {list("x: gone.svg"), "a.pics:2: there is no gone.svg"},
        {list("x: dots.px#two"), "has no map [two]"},
        {list("x: <rect>"), "a.pics:2: broken SVG"},
        {list("x: <text>a</text>"), "a.pics:2: an SVG picture cannot have <text>"},
        {list("x: 字"), "a.pics:2: the font has no"},
        {list("x: \"Gifts\" scale=0.62,0.22"), "a.pics:2: a text keeps its shape: give it one scale, not 0.62,0.22"},
        {list("x: @left size=9000"), "a picture cannot be 9000"},
        {list("x: <circle cx=\"50\" cy=\"50\" r=\"40\"/> size=300x100"),
         "a.pics:2: a circle on a canvas of 100x100 drawn at 300x100 is an oval"},
        {list("@part loop: @loop\nx: @loop"), "contains itself"},
        {list("x: @left\nx: @left"), "a.pics:3: res/image/x.png is already made by"},
        {list("../x: @left"), "cannot be a path in the pack"},
    });
}

}
