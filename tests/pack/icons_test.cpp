#include "driver/paths.h"
#include "tools/pack/pack.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

namespace {

/// The layers of a description whose subject is an emoji (see docs/content.md): one that is no text in quotes, SVG
/// element, drawing file or part, and is written with more than ASCII.
std::vector<std::string> glyphLayers(const std::string& description) {
    std::vector<std::string> glyphs;
    const std::regex layer(R"((?:^|\s\+\s)\s*([^\s]+))");
    for (std::sregex_iterator at(description.begin(), description.end(), layer), end; at != end; ++at) {
        const std::string subject = (*at)[1];
        const bool isDrawn = subject.starts_with('"') || subject.starts_with('<') || subject.starts_with('@') ||
                             subject.ends_with(".svg") || subject.find(".px") != std::string::npos;
        if (!isDrawn && std::ranges::any_of(subject, [](unsigned char byte) { return byte >= 0x80; })) {
            glyphs.push_back(subject);
        }
    }
    return glyphs;
}

TEST(PackIcons, AGlyphLayerIsToldFromDrawnOnes) {
    EXPECT_THAT(glyphLayers("@plate $face=deep + 🗡️ scale=0.7"), testing::ElementsAre("🗡️"));
    EXPECT_THAT(glyphLayers("🔥 scale=0.5"), testing::ElementsAre("🔥"));
    EXPECT_THAT(glyphLayers(R"(@plate + signs.px#sword scale=0.7 + "金" tint=gold + <path d="M0 0"/>)"),
                testing::IsEmpty());
}

/// The pack's own content, read but not built.
class PackIconsOfTheContent : public testing::Test {
protected:
    PackIconsOfTheContent()
        : pack_({.content = paths::project() + "/content", .output = testing::TempDir() + "unbuilt-pack"}) {}

    pack::Pack pack_;
};

// Every picture of a list ("name: description") and every part ("@part name: description").
TEST_F(PackIconsOfTheContent, NoListOfPicturesTakesAGlyphOfTheEmojiFont) {
    int checked = 0;
    for (const pack::SourceFile& list : pack_.sources("**.pics")) {
        for (const pack::Block& block : list.blocks()) {
            const std::string text = block.joined();
            const auto colon = text.find(':', 1);
            if (colon == std::string::npos || (text.starts_with('@') && !text.starts_with("@part "))) continue;
            EXPECT_THAT(glyphLayers(text.substr(colon + 1)), testing::IsEmpty()) << block.head.place.text();
            ++checked;
        }
    }
    EXPECT_GT(checked, 300);
}

/// The layers of a description that are SVG elements written in it: flat shapes.
std::vector<std::string> shapeLayers(const std::string& description) {
    std::vector<std::string> shapes;
    const std::regex layer(R"((?:^|\s\+\s)\s*(<[a-z]+))");
    for (std::sregex_iterator at(description.begin(), description.end(), layer), end; at != end; ++at) {
        shapes.push_back((*at)[1]);
    }
    return shapes;
}

// The pictures of events, towers, stages, personal offers, the lucky stall's draws, the passes and the core trial's
// grounds stand beside the pack's pixel art, and are drawn as it is: their backdrops are pixel maps, not flat boxes and
// circles.
TEST_F(PackIconsOfTheContent, ThePicturesOfEventsTowersAndStagesAreDrawnInPixels) {
    EXPECT_THAT(shapeLayers(R"(<rect width="1"/> + <circle r="2"/> view=3x1 + signs.px#sword + "<b>")"),
                testing::ElementsAre("<rect", "<circle"));
    int checked = 0;
    for (const char* lists : {"actv/pictures/*.pics", "festival/pictures/actv.pics", "tower/pictures/*.pics",
                              "wild/pictures/spots.pics", "mygift/pictures/*.pics", "gacha/pictures/*.pics",
                              "bp/pictures/*.pics", "abyss/pictures/abyss_pass.pics", "core/pictures/core.pics"}) {
        for (const pack::SourceFile& list : pack_.sources(lists)) {
            for (const pack::Block& block : list.blocks()) {
                const std::string text = block.joined();
                const auto colon = text.find(':', 1);
                if (colon == std::string::npos || (text.starts_with('@') && !text.starts_with("@part "))) continue;
                EXPECT_THAT(shapeLayers(text.substr(colon + 1)), testing::IsEmpty()) << block.head.place.text();
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 40);
}

/// Whether a line holds a character of the emoji blocks (pictographs, symbols and dingbats, arrows and shapes, and
/// the selector that asks for the coloured form), which only the emoji font draws.
bool holdsAnEmoji(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t next = 1; next < length && at + next < text.size(); ++next) {
            point = (point << 6) | (static_cast<unsigned char>(text[at + next]) & 0x3F);
        }
        at += length;
        if ((point >= 0x1F000 && point <= 0x1FAFF) || (point >= 0x2600 && point <= 0x27BF) ||
            (point >= 0x2B00 && point <= 0x2BFF) || point == 0xFE0F) {
            return true;
        }
    }
    return false;
}

TEST(PackIcons, AnEmojiIsToldFromOtherTexts) {
    EXPECT_TRUE(holdsAnEmoji(R"(round bt_emoji look=blank "😀" size=24)"));
    EXPECT_TRUE(holdsAnEmoji("icon real pic=✅"));
    EXPECT_TRUE(holdsAnEmoji("⚠️"));
    EXPECT_FALSE(holdsAnEmoji(R"(note "越过每层的首领 // Pass each floor's keeper" wrap)"));
    EXPECT_FALSE(holdsAnEmoji("text flag_name \"{1} · {2}\" «»—…"));
}

// A layout's pictures are arts, whose description is checked where it is written, or descriptions of their own; and
// no caption is written in emoji either.
TEST_F(PackIconsOfTheContent, NoLayoutTakesAGlyphOfTheEmojiFont) {
    const std::regex art(R"(^art [a-z0-9_]+(?: [^:]*)?: (.+)$)");
    const std::regex picture(R"((?:icon|pic)=("[^"]*"|\S+))");
    int checked = 0;
    for (const pack::SourceFile& layout : pack_.sources("**.layout")) {
        for (const pack::Line& line : layout.lines()) {
            EXPECT_FALSE(holdsAnEmoji(line.text)) << line.place.text() << ": " << line.text;
            std::smatch found;
            if (std::regex_match(line.text, found, art)) {
                EXPECT_THAT(glyphLayers(found[1]), testing::IsEmpty()) << line.place.text();
                ++checked;
                continue;
            }
            for (std::sregex_iterator at(line.text.begin(), line.text.end(), picture), end; at != end; ++at) {
                const std::string value = (*at)[1];
                const std::string description = value.starts_with('"') ? value.substr(1, value.size() - 2) : value;
                EXPECT_THAT(glyphLayers(description), testing::IsEmpty()) << line.place.text();
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 1000);
}

// What the game writes out of its sheets, texts, maps and scripts is drawn in the game's font; chat that players type
// is theirs and is not in the pack.
TEST_F(PackIconsOfTheContent, NoSheetTextMapOrScriptHoldsAGlyphOfTheEmojiFont) {
    int checked = 0;
    for (const std::string_view pattern : {"**.sheet", "**.txt", "**.map", "**.drama"}) {
        for (const pack::SourceFile& source : pack_.sources(pattern)) {
            for (const pack::Line& line : source.lines()) {
                EXPECT_FALSE(holdsAnEmoji(line.text)) << line.place.text() << ": " << line.text;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 5000);
}

// A model's picture follows the colon of its line, an action's the bar, and a limb's its colon.
TEST_F(PackIconsOfTheContent, NoModelTakesAGlyphOfTheEmojiFont) {
    const auto pictureOf = [](const std::string& text, std::string_view mark) {
        const auto at = text.find(mark);
        return at == std::string::npos ? std::string() : text.substr(at + mark.size());
    };
    int checked = 0;
    for (const std::string_view pattern : {"*/models/*.models", "art/models/*.models"}) {
        for (const pack::SourceFile& models : pack_.sources(pattern)) {
            for (const pack::Block& block : models.blocks()) {
                EXPECT_THAT(glyphLayers(pictureOf(block.head.text, ": ")), testing::IsEmpty())
                    << block.head.place.text();
                ++checked;
                for (const pack::Line& line : block.body) {
                    const std::string picture =
                        line.text.starts_with('.') ? pictureOf(line.text, ": ") : pictureOf(line.text, " | ");
                    EXPECT_THAT(glyphLayers(picture), testing::IsEmpty()) << line.place.text();
                }
            }
        }
    }
    EXPECT_GT(checked, 40);
}

}
