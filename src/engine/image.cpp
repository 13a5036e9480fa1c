/*
 * Works on pictures in memory: cropping, scaling, layering, flipping and converting alpha. Both
 * `paste` and `blend` go through `overlay`, which clips to the common area, and `cropped` is a
 * paste into a blank picture. Scaling and blending sum pixels in a `Mix`, weighted by alpha, so
 * that hidden colours of transparent pixels do not bleed in.
 */
#include "engine/image.h"

#include "base/error.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

std::uint8_t toByte(float value) {
    // Adding a half rounds to the nearest, and the cap keeps the cast in range. The value must not
    // be negative.
    return static_cast<std::uint8_t>(std::min(value + 0.5F, 255.0F));
}

/// A weighted sum of pixels, in which a transparent one gives no colour.
struct Mix {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    // Colours are summed times alpha and divided by the summed alpha in `pixel`. Half opaque red
    // and half transparent gives full red at alpha 128, not a darker red.
    void add(Pixel pixel, float weight) {
        const float share = pixel.a * weight;
        r += pixel.r * share;
        g += pixel.g * share;
        b += pixel.b * share;
        a += share;
    }
    Pixel pixel() const { return a > 0 ? Pixel{toByte(r / a), toByte(g / a), toByte(b / a), toByte(a)} : Pixel{}; }
};

/// The old pixels that one new pixel covers along an axis, with the share of each.
using Cover = std::vector<std::pair<int, float>>;

// From 3 pixels to 2 the step is 1.5: the first new pixel takes 2/3 of old 0 and 1/3 of old 1, the
// second 1/3 of old 1 and 2/3 of old 2.
std::vector<Cover> covers(int from, int to) {
    const double step = static_cast<double>(from) / to;
    std::vector<Cover> result(to);
    for (int i = 0; i < to; ++i) {
        const double begin = i * step;
        // Rounding could carry the end past the last old pixel, where `at` would fail.
        const double end = std::min<double>(begin + step, from);
        for (int old = static_cast<int>(begin); old < end; ++old) {
            result[i].emplace_back(old, (std::min<double>(end, old + 1) - std::max<double>(begin, old)) / step);
        }
    }
    return result;
}

template <class Combine>
void overlay(Image& target, const Image& other, int left, int top, Combine combine) {
    // A negative offset skips the first rows of `other`: with a top of -1 its row 1 lands on row 0
    // of the target.
    for (int y = std::max(0, -top); y < std::min(other.height(), target.height() - top); ++y) {
        for (int x = std::max(0, -left); x < std::min(other.width(), target.width() - left); ++x) {
            combine(target.at(left + x, top + y), other.at(x, y));
        }
    }
}

}

Image::Image(int width, int height, Pixel fill) : width_(width), height_(height) {
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) {
        fail("a picture cannot be {} by {} pixels", width, height);
    }
    // Widened before multiplying, and reached only after the sides were checked.
    pixels_.assign(static_cast<std::size_t>(width) * height, fill);
}

void Image::throwOutside(int x, int y) const {
    fail("pixel ({}, {}) is outside a picture of {} by {}", x, y, width_, height_);
}

PixelBox Image::visibleBox() const {
    int left = width_;
    int top = height_;
    int right = 0;
    int bottom = 0;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (at(x, y).a == 0) continue;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x + 1);
            // Rows are visited downwards, so the latest visible one is the lowest. Right and
            // bottom are exclusive, hence a right of 0 means that nothing was visible.
            bottom = y + 1;
        }
    }
    return right == 0 ? PixelBox{} : PixelBox{left, top, right - left, bottom - top};
}

Image Image::cropped(int x, int y, int width, int height) const {
    Image part(width, height);
    part.paste(*this, -x, -y);
    return part;
}

Image Image::resized(int width, int height) const {
    Image result(width, height);
    if (empty() || result.empty()) return result;
    const auto columns = covers(width_, width);
    const auto rows = covers(height_, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Mix mix;
            for (const auto& [row, rowShare] : rows[y]) {
                for (const auto& [column, columnShare] : columns[x]) mix.add(at(column, row), rowShare * columnShare);
            }
            result.at(x, y) = mix.pixel();
        }
    }
    return result;
}

void Image::paste(const Image& other, int x, int y) {
    overlay(*this, other, x, y, [](Pixel& below, Pixel above) { below = above; });
}

void Image::blend(const Image& other, int x, int y) {
    overlay(*this, other, x, y, [](Pixel& below, Pixel above) {
        if (above.a == 0) return;
        Mix mix;
        mix.add(above, 1);
        // Red 200 at alpha 128 over an opaque 100 gives (200 * 128 + 100 * 127) / 255, about 150,
        // and the result stays opaque.
        mix.add(below, 1 - above.a / 255.0F);
        below = mix.pixel();
    });
}

void Image::flipVertically() {
    const auto row = [&](int y) { return pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_; };
    // Stops at half the height; the middle row of an odd number stays where it is.
    for (int y = 0; y < height_ / 2; ++y) std::swap_ranges(row(y), row(y + 1), row(height_ - 1 - y));
}

void Image::premultiply() {
    for (Pixel& pixel : pixels_) {
        if (pixel.a == 255) continue;
        // The 127 makes the integer division round to the nearest. Colour under an alpha of 0
        // becomes black and cannot be restored.
        const auto scaled = [&](int channel) { return static_cast<std::uint8_t>((channel * pixel.a + 127) / 255); };
        pixel = {scaled(pixel.r), scaled(pixel.g), scaled(pixel.b), pixel.a};
    }
}

void Image::unpremultiply() {
    for (Pixel& pixel : pixels_) {
        // An alpha of 0 would divide by zero. Rounding makes the way back inexact: 200 at alpha
        // 128 is stored as 100 and returns as 199.
        if (pixel.a == 0 || pixel.a == 255) continue;
        const float factor = 255.0F / pixel.a;
        pixel = {toByte(pixel.r * factor), toByte(pixel.g * factor), toByte(pixel.b * factor), pixel.a};
    }
}

}
