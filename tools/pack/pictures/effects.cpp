/*
 * Implements the effects as plain functions on images: some return a new image of another size or
 * orientation, the rest change the given one in place and keep its size. Per-pixel colour changes
 * go through `recolor`, while whatever averages neighbouring pixels sums them as `Light`. Outline,
 * glow and shadow build a backdrop from the shape of the image and put it behind. As they cannot
 * grow the canvas, the caller has to leave room around the shape.
 */
#include "tools/pack/pictures/effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pack::effects {
namespace {

using engine::Pixel;

/// A weighted sum of colours, each multiplied by its alpha, so that what is transparent gives none.
struct Light {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    static Light of(Pixel pixel) {
        const Color color = Color::of(pixel);
        return {color.r * color.a, color.g * color.a, color.b * color.a, color.a};
    }
    void add(const Light& other, float weight) {
        r += other.r * weight;
        g += other.g * weight;
        b += other.b * weight;
        a += other.a * weight;
    }
    // Dividing by alpha restores the plain colour. The threshold avoids a division by almost
    // nothing, such as the rounding residue of a sliding window; it lies below 1/255, the faintest
    // alpha a pixel can have.
    Pixel pixel() const { return a > 1e-3F ? Color{r / a, g / a, b / a, a}.pixel() : Pixel{}; }
};

double radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

template <class PixelAt>
Image painted(Size size, PixelAt pixelAt) {
    Image image(size.width, size.height);
    Pixel* pixel = image.pixels().data();
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) *pixel++ = pixelAt(x, y);
    }
    return image;
}

template <class Change>
void recolor(Image& image, Change change) {
    for (Pixel& pixel : image.pixels()) {
        // Fully transparent pixels are skipped, so no change of colour can make them visible.
        if (pixel.a > 0) pixel = change(Color::of(pixel)).pixel();
    }
}

/// The colour at a point between the centres of pixels.
Pixel sample(const Image& image, double x, double y) {
    const int left = static_cast<int>(std::floor(x));
    const int top = static_cast<int>(std::floor(y));
    Light sum;
    for (const int row : {top, top + 1}) {
        for (const int column : {left, left + 1}) {
            // The four weights add up to 1: at x = 2.25, column 2 counts 0.75 and column 3 counts
            // 0.25. Neighbours outside the image add nothing but keep their weight, so the border
            // fades out smoothly.
            const double weight = (1 - std::abs(x - column)) * (1 - std::abs(y - row));
            if (image.contains(column, row)) sum.add(Light::of(image.at(column, row)), static_cast<float>(weight));
        }
    }
    return sum.pixel();
}

/// Averages each row over a sliding window, and turns the rows into columns.
std::vector<Light> smearAndTranspose(const std::vector<Light>& lights, int width, int height, int reach) {
    std::vector<Light> result(lights.size());
    const float weight = 1.0F / static_cast<float>(2 * reach + 1);
    for (int y = 0; y < height; ++y) {
        const Light* row = lights.data() + static_cast<std::size_t>(y) * width;
        Light window;
        // Starting at -reach fills the window before the first result is stored. From then on each
        // step adds the pixel that enters and takes away the one that leaves, so the cost per
        // pixel does not grow with the reach.
        for (int x = -reach; x < width; ++x) {
            if (x + reach < width) window.add(row[x + reach], weight);
            if (x - reach > 0) window.add(row[x - reach - 1], -weight);
            // Row y becomes column y of an image that is `height` wide. A second call with the
            // sides swapped therefore smears the other direction and restores the orientation.
            if (x >= 0) result[static_cast<std::size_t>(x) * height + y] = window;
        }
    }
    return result;
}

void putBehind(Image& image, Image backdrop) {
    backdrop.blend(image, 0, 0);
    image = std::move(backdrop);
}

}

Image scaled(const Image& image, Size size) {
    if (image.size() == size) return image;
    // Sampling looks at four pixels only and would skip others when shrinking, so it is left to
    // sizes that grow in at least one direction.
    if (size.width <= image.width() && size.height <= image.height()) return image.resized(size.width, size.height);
    const auto source = [](int at, int from, int to) {
        // Maps centre to centre: from 2 to 4 pixels, pixel 1 reads at 1.5 * 2 / 4 - 0.5 = 0.25.
        // The clamp keeps the border from mixing with the transparency outside, so an opaque image
        // keeps opaque edges.
        return std::clamp((at + 0.5) * from / to - 0.5, 0.0, from - 1.0);
    };
    return painted(size, [&](int x, int y) {
        return sample(image, source(x, image.width(), size.width), source(y, image.height(), size.height));
    });
}

Image scaledCrisply(const Image& image, Size size) {
    // Integer division keeps the index inside the image: from 2 to 6 pixels, 0 to 2 read pixel 0
    // and 3 to 5 read pixel 1.
    return painted(
        size, [&](int x, int y) { return image.at(x * image.width() / size.width, y * image.height() / size.height); });
}

Image flipped(const Image& image, bool horizontally, bool vertically) {
    return painted(image.size(), [&](int x, int y) {
        return image.at(horizontally ? image.width() - 1 - x : x, vertically ? image.height() - 1 - y : y);
    });
}

Image rotated(const Image& image, double degrees) {
    const double sine = std::sin(radians(degrees));
    const double cosine = std::cos(radians(degrees));
    // The sides of the box around the turned image: 40x20 turned by 90 degrees becomes 20x40.
    const auto extent = [&](int along, int across) {
        return static_cast<int>(std::lround(along * std::abs(cosine) + across * std::abs(sine)));
    };
    const Size size{extent(image.width(), image.height()), extent(image.height(), image.width())};
    return painted(size, [&](int x, int y) {
        // Works backwards, turning each target pixel about the centre to find its source, so the
        // result has no holes. Points that fall outside the source become transparent.
        const double dx = x - (size.width - 1) / 2.0;
        const double dy = y - (size.height - 1) / 2.0;
        return sample(image, dx * cosine + dy * sine + (image.width() - 1) / 2.0,
                      dy * cosine - dx * sine + (image.height() - 1) / 2.0);
    });
}

void tint(Image& image, Color color) {
    recolor(image, [&](Color c) { return Color{c.r * color.r, c.g * color.g, c.b * color.b, c.a * color.a}; });
}

void tone(Image& image, Color color) {
    constexpr float kMiddle = 0.6F; // the brightness that becomes the colour itself
    const Color dark = mix(color, {0, 0, 0, 1}, 0.85F);
    const Color light = mix(color, {1, 1, 1, 1}, 0.7F);
    recolor(image, [&](Color c) {
        const float level = c.brightness();
        // Brightness 0.3 lies halfway between the dark shade and the colour, 0.8 halfway between
        // the colour and the light shade.
        const Color shade =
            level < kMiddle ? mix(dark, color, level / kMiddle) : mix(color, light, (level - kMiddle) / (1 - kMiddle));
        // The alpha of the colour is the strength of the effect here; the transparency of the
        // image stays as it was.
        Color result = mix(c, shade, color.a);
        result.a = c.a;
        return result;
    });
}

void fill(Image& image, Color color) {
    // Only the shape survives: the old alpha is kept, multiplied by that of the colour.
    recolor(image, [&](Color c) { return Color{color.r, color.g, color.b, c.a * color.a}; });
}

// A turn about the grey axis of the colour cube.
void turnHue(Image& image, float degrees) {
    const auto cosine = static_cast<float>(std::cos(radians(degrees)));
    const auto skew = static_cast<float>(std::sin(radians(degrees)) * std::numbers::inv_sqrt3);
    // Greys stay as they are, since their three channels are equal. At 120 degrees the cosine is
    // -0.5 and the skew 0.5, so each channel takes the value of the previous one and red turns
    // into green.
    const auto channel = [&](float own, float next, float previous) {
        return own * cosine + (own + next + previous) * (1 - cosine) / 3 + (previous - next) * skew;
    };
    recolor(image, [&](Color c) {
        return Color{channel(c.r, c.g, c.b), channel(c.g, c.b, c.r), channel(c.b, c.r, c.g), c.a};
    });
}

void saturate(Image& image, float factor) {
    recolor(image, [&](Color c) {
        const float grey = c.brightness();
        // 0 gives plain grey, 1 changes nothing, and more than 1 pushes the colour away from grey.
        // Both ends have the same alpha, so it stays.
        return mix({grey, grey, grey, c.a}, c, factor);
    });
}

void brighten(Image& image, float factor) {
    tint(image, {factor, factor, factor, 1});
}

void fade(Image& image, float factor) {
    tint(image, {1, 1, 1, factor});
}

void blur(Image& image, float radius) {
    constexpr int kPasses = 2;
    // The passes add up: radius 8 gives a reach of 4, and two passes spread a pixel by up to 8.
    // The reach is at least 1, so even radius 0 blurs a little.
    const int reach = std::max(1, static_cast<int>(radius / kPasses));
    std::vector<Light> lights(image.pixels().size());
    std::ranges::transform(image.pixels(), lights.begin(), Light::of);
    for (int pass = 0; pass < kPasses; ++pass) {
        lights = smearAndTranspose(lights, image.width(), image.height(), reach);
        // The sides are swapped because the call before has transposed the picture.
        lights = smearAndTranspose(lights, image.height(), image.width(), reach);
    }
    std::ranges::transform(lights, image.pixels().begin(), &Light::pixel);
}

void pixelate(Image& image, float side) {
    const auto coarse = [&](int length) { return std::max(1, static_cast<int>(length / std::max(1.0F, side))); };
    Image small = image.resized(coarse(image.width()), coarse(image.height()));
    // Shrinking leaves half-transparent pixels along the edges; each block is made fully opaque or
    // fully clear.
    for (Pixel& pixel : small.pixels()) pixel.a = pixel.a < 128 ? 0 : 255;
    image = scaledCrisply(small, image.size());
}

void outline(Image& image, Color color, float width) {
    struct Neighbour {
        int dx;
        int dy;
        float coverage;
    };
    std::vector<Neighbour> brush;
    const int reach = static_cast<int>(std::ceil(width));
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            // Gives the brush a soft rim. For width 2, a neighbour at distance 2 counts fully, one
            // at (2, 1) about 0.76 and one at (2, 2) about 0.17.
            const float coverage = std::min(1.0F, width + 1 - static_cast<float>(std::hypot(dx, dy)));
            if (coverage > 0) brush.push_back({dx, dy, coverage});
        }
    }
    Image edge = painted(image.size(), [&](int x, int y) {
        float alpha = image.at(x, y).a;
        for (const auto& [dx, dy, coverage] : brush) {
            // Nothing can exceed 255, so the remaining neighbours need no look.
            if (alpha >= 255) break;
            if (image.contains(x + dx, y + dy)) alpha = std::max(alpha, image.at(x + dx, y + dy).a * coverage);
        }
        return Color{color.r, color.g, color.b, color.a * alpha / 255}.pixel();
    });
    putBehind(image, std::move(edge));
}

void glow(Image& image, Color color, float radius) {
    constexpr float kStrength = 2; // a blurred edge is only half opaque
    Image halo = image;
    blur(halo, radius);
    // Must come before the fill: the doubled alpha is cut off at opaque first, and the colour's
    // own alpha then still limits the halo. The other way round, a half-transparent colour would
    // be doubled too.
    fade(halo, kStrength);
    fill(halo, color);
    putBehind(image, std::move(halo));
}

void shadow(Image& image, Color color, float distance) {
    const int drop = static_cast<int>(distance);
    // A crop that starts up and to the left moves the shape down and to the right: distance 3
    // moves it 1 right and 3 down.
    Image shade = image.cropped(-drop / 2, -drop, image.width(), image.height());
    blur(shade, distance);
    fill(shade, color);
    putBehind(image, std::move(shade));
}

void mask(Image& image, const Image& mask, bool inverted) {
    // Both images are walked in step, so they must have the same size.
    const Pixel* cover = mask.pixels().data();
    for (Pixel& pixel : image.pixels()) {
        const int kept = inverted ? 255 - cover->a : cover->a;
        pixel.a = static_cast<std::uint8_t>(pixel.a * kept / 255);
        ++cover;
    }
}

}
