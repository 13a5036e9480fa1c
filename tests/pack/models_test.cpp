/*
 * Builds small model sources and reads back the packed model data, skeleton settings, sprite
 * sheets and textures. The fixture writes a palette and a pattern named block; the tests derive
 * their models from it, so that its size, idle and walk carry over into the expected numbers.
 * Frame rectangles are measured from the foot point, with y growing downwards, whereas the offsets
 * in a sheet's plist count y upwards.
 */
#include "base/json.h"
#include "content_fixture.h"
#include "tools/pack/models/models.h"

#include <regex>

namespace {

class PackModels : public ContentFixture {
protected:
    PackModels() : ContentFixture({{"models", pack::buildModels}}) {
        // The pattern's $picture stands for what a derived model writes after its colon. A model
        // that names block first therefore needs only a picture to be complete, and may add
        // actions or override options such as shadow.
        build({{"art/palette.txt", "red #ff0000"},
               {"art/models/patterns.models", "motion leap: y=0,100,0\n"
                                              "model %block 10 shadow\n"
                                              "    .body: $picture\n"
                                              "    idle 5: s=1\n"
                                              "    walk 20: leap\n"}});
    }
};

TEST_F(PackModels, AModelInheritsActionsAndEachFrameKnowsItsFootPoint) {
    build({{"zoo/models/zoo.models", "block brick shadow=no: <rect width=\"100\" height=\"100\" fill=\"$red\"/>\n"
                                     "    die 10 once hold=90: x=0,50\n"}});
    const Value model = Json::decode(packed("res/model/brick/model_data.json"));
    // A size of 10 with a pixel on each side gives 12 by 12. From x = -6 it is centred on the foot
    // point, and from y = -11 it ends at 1, the spare pixel below the foot.
    EXPECT_EQ(Json::encode(model["rectStack"]["idle"]), "[[[-6,-11,12,12]]]");
    // At the top of the leap, y=100 lifts the picture by its full 10: the top goes from -11 to
    // -21, while the height of 22 still reaches down to 1.
    EXPECT_EQ(Json::encode(model["rectStack"]["walk"][std::size_t{0}][2]), "[-6,-21,12,22]");
    // x=50 is half of the size 10, so the last position lies 5 to the right: -6 + 5 = -1.
    EXPECT_EQ(Json::encode(model["rectStack"]["die"][std::size_t{0}][1]), "[-1,-11,12,12]");
    EXPECT_EQ(model["paramInfo"].text(), "lastFrame.die=90\n");
    EXPECT_FALSE(model["shadow"].boolean());
    // Nothing has changed since the build above, so a second one must make no file again.
    EXPECT_EQ(build(), 0);
}

TEST_F(PackModels, ASkeletonKnowsWhereItsPortraitCentres) {
    build({{"zoo/models/zoo.models",
            "block @golem 40 portrait=-25,50: <rect width=\"100\" height=\"100\" fill=\"$red\"/>\n"}});
    const Value set = Json::decode(packed("res/spine_set/golem.json"));
    // The portrait point is given in hundredths of the size and stored as the opposite shift: -25
    // of 40 is -10 and gives x 10, 50 of 40 is 20 and gives y -20. The value is a text that holds
    // JSON, so it is compared as text, key order included.
    EXPECT_EQ(set["portraitInfo"].text(), R"({"mirror":0,"scale":1.6,"x":10,"y":-20})");
}

TEST_F(PackModels, FaultsAreReportedWithTheirPlace) {
    const auto fault = [](const std::string& text, const std::string& message) {
        return Fault{{{"zoo/models/zoo.models", text}}, message};
    };
    expectFaults({fault("\nblok a", "zoo.models:2: there is no model or pattern \"blok\""),
                  fault("block a", "a needs a picture"), fault("a b\nb a", "is made from itself"),
                  fault("block block", "block is also at"), fault("block a shiny", "no option \"shiny\""),
                  fault("model a\n    idle: jump", "zoo.models:2: \"jump\" is neither a motion nor a track"),
                  fault("model a\n    .arm on=arm:", "the limb arm cannot be on arm"),
                  fault("model a", "a has no idle")});
}

TEST_F(PackModels, ModelsOfOneSheetShareOneTextureAndAFrameAnimationFindsItThere) {
    build({{"zoo/models/zoo.models", "block brick sheet=zoo: <rect width=\"100\" height=\"100\" fill=\"$red\"/>\n"
                                     "block stone sheet=zoo: <circle cx=\"50\" cy=\"50\" r=\"40\" fill=\"$red\"/>\n"
                                     "block club 10x20 animation sheet=zoo: <rect width=\"100\" height=\"100\"/>\n"
                                     "block loner: <rect width=\"100\" height=\"100\" fill=\"$red\"/>\n"}});
    const std::string plist = packed("res/animation/zoo_sprites.plist");
    // Frames in the shared plist are named by model, action and number, so models of one sheet
    // cannot clash as long as their names differ.
    for (const std::string frame : {"brick_idle_1", "stone_idle_1", "club_idle_1"}) {
        EXPECT_NE(plist.find("<key>" + frame + "</key>"), std::string::npos) << frame;
    }
    EXPECT_EQ(plist.find("loner_"), std::string::npos);
    EXPECT_EQ(Json::decode(packed("res/model/brick/model_data.json"))["sheet"].text(), "res/animation/zoo");
    EXPECT_FALSE(engine::files::exists(packPath("res/model/brick/texture.png")));
    // A frame animation is looked up by its frame's name, and this map leads from there to the
    // sheet that holds it.
    EXPECT_EQ(Json::decode(packed("res/animation/texture_packed_map.json"))["club_idle_1"].text(), "zoo");
    // A model without sheet= names no sheet and keeps a texture file of its own, the reverse of
    // brick above.
    EXPECT_EQ(Json::decode(packed("res/model/loner/model_data.json"))["sheet"].text(), "");
    EXPECT_TRUE(engine::files::exists(packPath("res/model/loner/texture.png")));
}

// A figure fills a corner of its canvas: only that corner is stored, and the frame keeps its size and its place.
TEST_F(PackModels, ATrimmedModelStoresOnlyWhatItsFramesShow) {
    build(
        {{"zoo/models/zoo.models", "block corner 20 sheet=zoo trim: <rect width=\"50\" height=\"50\" fill=\"$red\"/>\n"
                                   "block whole 20 sheet=zoo: <rect width=\"50\" height=\"50\" fill=\"$red\"/>\n"}});
    const std::string plist = packed("res/animation/zoo_sprites.plist");
    // Cuts out one frame's entry up to its closing tag, so that the ".*" in the pattern below
    // cannot run on into the next frame. A missing frame gives an empty text, which the assertions
    // then reject.
    const auto entry = [&](const std::string& frame) {
        const auto at = plist.find("<key>" + frame + "</key>");
        return at == std::string::npos ? std::string() : plist.substr(at, plist.find("</dict>", at) - at);
    };
    // Groups 1 and 2 are the stored size, 3 and 4 the offset, 5 and 6 the full size of the frame.
    const std::regex numbers(R"(<key>frame</key><string>\{\{\d+,\d+\},\{(\d+),(\d+)\}\}</string>)"
                             R"(<key>offset</key><string>\{([-\d.]+),([-\d.]+)\}</string>.*)"
                             R"(<key>sourceSize</key><string>\{(\d+),(\d+)\}</string>)");
    std::smatch corner;
    std::smatch whole;
    // The match results point into the searched text, so both entries must be named strings that
    // outlive them.
    const std::string cornerEntry = entry("corner_idle_1");
    const std::string wholeEntry = entry("whole_idle_1");
    ASSERT_TRUE(std::regex_search(cornerEntry, corner, numbers)) << cornerEntry;
    ASSERT_TRUE(std::regex_search(wholeEntry, whole, numbers)) << wholeEntry;
    // In a frame of 22 (20, and a pixel on each side), 10 by 10 pixels of red with a clear ring of 2 on the inner
    // sides, cut at the frame's edge on the outer ones.
    EXPECT_EQ(std::vector<std::string>({whole[5], whole[6]}), std::vector<std::string>({"22", "22"}));
    EXPECT_EQ(std::vector<std::string>({corner[5], corner[6]}), std::vector<std::string>({"22", "22"}));
    EXPECT_EQ(std::vector<std::string>({whole[3], whole[4]}), std::vector<std::string>({"0", "0"}));
    // One pixel of margin, 10 of red and a ring of 2 on the inner side make 1 + 10 + 2 = 13. On
    // the outer side the ring would start at -1 and is cut to 0.
    EXPECT_EQ(std::vector<std::string>({corner[1], corner[2]}), std::vector<std::string>({"13", "13"}));
    // Its middle lies left of and above the frame's: y counts up.
    EXPECT_LT(std::stod(corner[3]), 0);
    EXPECT_GT(std::stod(corner[4]), 0);
    // The stored part's middle is at 13 / 2 = 6.5 and the frame's at 11, so the shift is 4.5 both
    // ways, with opposite signs because y is turned round.
    EXPECT_DOUBLE_EQ(std::stod(corner[3]), -std::stod(corner[4]));
}

}
