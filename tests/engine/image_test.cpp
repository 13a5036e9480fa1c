/*
 * Checks reading, writing and scaling of pictures, mostly by drawing them as text. drawing() turns
 * rows of characters into an image and rowsOf() turns an image back, so a failed comparison prints
 * as a readable picture.
 */
#include "engine/image.h"

#include "base/error.h"
#include "engine/upscale.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr Pixel kRed{255, 0, 0, 255};
using Rows = std::vector<std::string>;

// A '#' becomes opaque red and any other character a default pixel. The first row sets the width,
// so the rows must be equally long.
Image drawing(const Rows& rows) {
    Image image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) image.at(x, y) = rows[y][x] == '#' ? kRed : Pixel();
    }
    return image;
}

Rows rowsOf(const Image& image) {
    Rows rows(image.height());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // A '?' stands for any pixel that is neither plain red nor fully transparent, so a
            // blended edge cannot pass for a sharp one.
            rows[y] += image.at(x, y) == kRed ? '#' : image.at(x, y).a == 0 ? '.' : '?';
        }
    }
    return rows;
}

}

TEST(Image, APngComesBackAsItWasSaved) {
    Image image = drawing({"#..", ".#."});
    // Four different channels at a low alpha: storing the colour multiplied by alpha would lose
    // some of it, and a swap of channels would show.
    image.at(2, 1) = {10, 20, 30, 40};
    const std::string png = image.encodePng();
    EXPECT_EQ(Image::pngSize(png), (ImageSize{3, 2}));
    EXPECT_EQ(Image::decode(png), image);
}

TEST(Image, AnSvgIsDrawnAtTheSizeAskedFor) {
    const char* svg = R"(<svg viewBox="0 0 2 1"><rect width="1" height="1" fill="red"/></svg>)";
    // A height of 0 follows from the view box: 4 wide at 2 to 1 is 2 high. The unit square fills
    // the left half.
    EXPECT_EQ(rowsOf(Image::decodeSvg(svg, {4, 0})), (Rows{"##..", "##.."}));
}

TEST(Image, BrokenAndHugePicturesAreErrors) {
    const std::string png = Image(64, 64, kRed).encodePng();
    // The replacement at byte 16 overwrites the width and height in the PNG header, and needs its
    // length given because it contains zero bytes. In the nested SVG only the inner size is huge.
    const std::string cases[] = {
        "",
        "GIF89a",
        png.substr(0, 20),
        png.substr(0, png.size() / 2),
        std::string(png).replace(16, 8, std::string("\0\1\0\0\0\1\0\0", 8)),
        R"(<svg width="60000" height="60000"/>)",
        R"(<svg width="900in" height="900in"/>)",
        R"(<svg width="8" height="8"><svg width="60000" height="60000"/></svg>)",
        R"(<svg width="8" height="8"><rect)",
    };
    for (const std::string& bytes : cases) EXPECT_THROW(Image::decode(bytes), Error) << bytes;
}

TEST(Image, ShrinkingTakesNoColourFromTransparentPixels) {
    // Alpha averages to 127.5, rounded to 128. The colour is weighted by alpha, or the red would
    // be halved too.
    EXPECT_EQ(drawing({"#."}).resized(1, 1).at(0, 0), (Pixel{255, 0, 0, 128}));
}

TEST(Upscale, BoxesAndDotsStaySquare) {
    const Image art = drawing({"......", ".##.#.", ".##...", "......"});
    for (int factor = 2; factor <= 6; ++factor) {
        EXPECT_EQ(rowsOf(upscale(art, factor)), rowsOf(art.resized(6 * factor, 4 * factor))) << factor;
    }
    EXPECT_THROW(upscale(art, 7), Error);
}

TEST(Upscale, StairsBecomeASlope) {
    for (int factor = 2; factor <= 6; ++factor) {
        const Rows rows = rowsOf(upscale(drawing({"#.....", "##....", "###...", "####..", "#####."}), factor));
        // Each output row must reach one pixel further than the one above, where plain enlarging
        // would stand still for factor rows and then jump by factor. The first and last source
        // rows are left out, as they lack a neighbour on one side.
        for (int y = factor; y < 4 * factor; ++y) EXPECT_EQ(rows[y].find('.'), rows[y - 1].find('.') + 1) << factor;
    }
}
