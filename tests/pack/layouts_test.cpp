/*
 * Checks where layout sources put their elements once packed, which faults are reported, and that
 * the project's own layouts show no stray English. The fixture packs a small theme first; a form
 * test then adds one layout and compares the records read back as short strings, or hands faulty
 * sources to expectFaults. The last test stands apart: it uses no fixture and reads the real
 * content line by line through a Pack.
 */
#include "base/json.h"
#include "driver/paths.h"
#include "pack/content_fixture.h"
#include "tools/pack/layouts/layouts.h"
#include "tools/pack/texts/texts.h"

#include <regex>
#include <set>

namespace {

constexpr const char* kFile = "shop/layouts/shop.layout";

class LayoutForm : public ContentFixture {
protected:
    // The theme stays in place when a test adds its layout. Its template turns one "framed d" into
    // two records: the flag d of 30x10 and, with pad=5 on each side, the picture d_bg of 40x20
    // around it.
    LayoutForm() : ContentFixture({{"texts", pack::readTexts}, {"layouts", pack::buildLayouts}}) {
        build({{"art/palette.txt", "ink #101010\nwhite #ffffff"}, {"theme/layouts/theme.layout", R"(
color font3 #f7d4bc
art box slice=4: <rect width="100" height="100" fill="$white"/> size=12
template framed fill
  picture ${tag}_bg pic=$fill pad=5
    flag $tag 30x10
)"}});
    }

    /// The tagged records of the layout "shop", as "tag x,y WxH anchors".
    std::vector<std::string> records(const std::string& source) {
        build({{kFile, source}});
        // The packed JSON is zlib data despite its name, so it has to be decompressed before it
        // can be decoded.
        const Value file = Json::decode(Zlib::decompress(packed("res/ui/ui_list.json"), Zlib::Framing::Wrapped));
        std::vector<std::string> described;
        for (const Value& record : file["uilist"]["shop"]["coms"].items()) {
            if (record["tag"].text().empty()) continue;
            described.push_back(fmt::format("{} {},{} {}x{} {}", record["tag"].text(), record["x"].text(),
                                            record["y"].text(), record["width"].text(), record["height"].text(),
                                            record["widget"]["widget"].text("-")));
        }
        return described;
    }
};

TEST_F(LayoutForm, RowsColumnsAndGridsShareOutTheirRoom) {
    // y counts up from the bottom, so d comes lowest. Above its 20 and a gap of 5 the grid starts
    // at 35, and the row at 64. In the row, 180 inside the padding less 20 for a and two gaps of
    // 10 leaves 140, shared 1 to 2 as 47 and 93 after rounding. Grid columns are (180 - 4) / 2 =
    // 88 wide. The badge sticks out by 2 from the corner of d's frame: 184 + 8 = 192 against 190.
    EXPECT_THAT(records(R"(
layout shop 200x? column pad=10 gap=5
  row gap=10
    flag a 20x20
    flag b *x10 top
    flag c 2*x*
  grid cols=2 gap=4
    for n=1..3
      flag g$n *x10
  framed d fill=box right
    flag badge 8x8 float top=-2 right=-2
)"),
                testing::ElementsAre("a 10,64 20x20 -", "b 40,74 47x10 -", "c 97,64 93x20 -", "g1 10,49 88x10 -",
                                     "g2 102,49 88x10 -", "g3 10,35 88x10 -", "d_bg 150,10 40x20 -", "d 155,15 30x10 -",
                                     "badge 184,24 8x8 -"));
}

TEST_F(LayoutForm, ScreenElementsFollowTheEdgeThatTheirPlaceImplies) {
    // The expected places are those of a screen of 960x640: the middle flag starts at (960 - 100)
    // / 2 = 430, and rest gets 960 - 50 - 40 = 870. The last column holds the edges: 4 at the
    // left, 2 at the right, both for an element that stretches between them, and none for the one
    // in the middle.
    EXPECT_THAT(records(R"(
layout shop screen
  flag middle 100x40
  row bottom
    flag first 50x40
    flag rest *x40
    framed last fill=box
)"),
                testing::ElementsAre("middle 430,300 100x40 -", "first 0,0 50x40 4", "rest 50,0 870x40 2,4",
                                     "last_bg 920,10 40x20 2", "last 925,15 30x10 2"));
}

TEST_F(LayoutForm, FaultsNameTheirLine) {
    const auto fault = [](const std::string& body, const std::string& message) {
        return Fault{{{kFile, "layout shop 100x50\n" + body}}, "shop.layout:" + message};
    };
    expectFaults({
        fault("  buton ok", "2: unknown element \"buton\""),
        fault("  flag a colour=red", "2: unknown attribute \"colour\""),
        fault("  flag a\n  flag a", "3: the tag \"a\" is taken"),
        fault("    flag a\n  flag b", "3: the indentation"),
        fault("  row\n    flag a 60x10\n    flag b 60x10", "2: this row is 20 too small"),
        fault("  picture pic=nothing", "2: there is no art \"nothing\""),
        fault("  framed a", "2: \"framed\" needs fill="),
        fault("  text \"商店\"", "2: \"商店\" needs its"),
        fault("  text \"开启 // Open\"\n  text \"开启 // Learn\"", "3: \"开启\" is \"Learn\" here and \"Open\" at"),
        fault("  text \"开启 // Open\"\n  named a \"开启 // Learn\"\ntemplate named\n  text $tag 20x10 $text",
              "3: \"开启\" is \"Learn\""),
        fault("layout shop", "2: there is already a layout \"shop\""),
        fault("  loop\ntemplate loop\n  loop", "4: template \"loop\" uses itself"),
        fault("layout wide screen row\n  flag a\n  flag b", "3: on a wider screen"),
    });
}

// A text of a layout that has no " // " is shown as it is in both languages, so that it must read alike in both:
// figures, signs and names. A Latin word there stays English in the Chinese client.
TEST(PackLayoutsOfTheContent, ATextShownAlikeInBothLanguagesHoldsNoEnglishWord) {
    // Words are compared whole and with their case, so a new name must be added exactly as the
    // layouts write it.
    const std::set<std::string> names{"Torchway", "Google", "Facebook", "No"};
    // The developer's own tools (the console, the damage meter that it switches on) speak English in both.
    const std::set<std::string> developers{"A {1}%  S {2}%"};
    const pack::Pack content({.content = paths::project() + "/content", .output = testing::TempDir() + "unbuilt-pack"});
    int checked = 0;
    for (const pack::SourceFile& file : content.sources("**.layout")) {
        if (file.feature() == "gm") continue;
        for (const pack::Line& line : file.lines()) {
            const auto words = pack::words(line.text);
            // Quoted words on art lines, and on lines that begin with "+", are left out of this
            // check.
            if (words.empty() || words[0] == "art" || words[0] == "+") continue;
            for (const std::string& word : words) {
                if (!pack::isQuoted(word) || word.find(" // ") != std::string::npos) continue;
                const std::string text = pack::unquoted(word);
                // Counted before the developers' texts are let through, so the count covers each
                // quoted text without " // ", whether or not its words are checked.
                ++checked;
                if (developers.contains(text)) continue;
                // Takes runs of ASCII letters, so digits, signs and placeholders such as {1} split
                // words and are not words themselves.
                const std::regex latin("[A-Za-z]+");
                for (std::sregex_iterator at(text.begin(), text.end(), latin), end; at != end; ++at) {
                    EXPECT_TRUE(names.contains(at->str())) << line.place.text() << ": \"" << text << "\"";
                }
            }
        }
    }
    // Without a lower bound the test would pass if the pattern matched no file or the quoting
    // changed.
    EXPECT_GT(checked, 50);
}

}
