/*
 * Puts the figures of a model at one moment together into one picture. Baker::bake() settles the
 * frame's box and its recipe at once but leaves the pixels to a draw function, which calls
 * Source::paint() for the figures in their order, later ones over earlier ones. The sources are
 * shared between frames, and a source picture is drawn once, when first needed. Measuring needs
 * the visible pixels, so with it on, bake() draws the sources itself.
 */
#include "tools/pack/models/stage.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

namespace pack::models {
namespace {

using engine::Affine;
using engine::Image;
using engine::Pixel;
using engine::Vec2;

constexpr double kInvisible = 0.02;
/// Around what a frame shows, and its outline, so that the edge of its quad is clear.
constexpr int kClearRing = 2;
constexpr int kHalfCovered = 128;

/// From the pixels of a picture of that size, y down, to the model's, y down.
Affine toModel(const Figure& figure, Size size) {
    constexpr double kShrink = 1.0 / Stage::kDetail;
    // Scales the picture down, turns y up and puts its middle at the origin. Were kDetail 2, a 96
    // by 96 picture would reach from -24 to 24, with pixel (0, 0) at (-24, 24). The rightmost
    // factor below applies first, and the leftmost turns y down again.
    const Affine centred{kShrink, 0, 0, -kShrink, -size.width * kShrink / 2, size.height * kShrink / 2};
    return Affine{.d = -1} * figure.place * centred;
}

// Rounds outwards before adding the margin: 1.2 to 3.5 with margin 1 becomes 0 to 5.
Box around(const engine::Rect& rect, int margin) {
    const int left = static_cast<int>(std::floor(rect.x)) - margin;
    const int top = static_cast<int>(std::floor(rect.y)) - margin;
    return {left, top, static_cast<int>(std::ceil(rect.right())) + margin - left,
            static_cast<int>(std::ceil(rect.top())) + margin - top};
}

Box joined(const Box& a, const Box& b) {
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    return {left, top, std::max(a.x + a.width, b.x + b.width) - left, std::max(a.y + a.height, b.y + b.height) - top};
}

/// The mean of four points of the pixel at (x, y).
Pixel sample(const Image& source, const Affine& toSource, int x, int y) {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 0;
    for (const Vec2 inside : {Vec2{0.25, 0.25}, Vec2{0.75, 0.25}, Vec2{0.25, 0.75}, Vec2{0.75, 0.75}}) {
        const Vec2 point = toSource.apply(Vec2{x, y} + inside);
        // A point outside the source counts as clear. It still has its share in the division of
        // alpha by 4, which softens the edges.
        if (point.x < 0 || point.y < 0 || point.x >= source.width() || point.y >= source.height()) continue;
        const Pixel& pixel = source.at(static_cast<int>(point.x), static_cast<int>(point.y));
        // Colours are weighted by alpha so that clear points do not darken the edge. One opaque
        // red point and three clear ones give red 255 with alpha 63.
        r += pixel.r * pixel.a;
        g += pixel.g * pixel.a;
        b += pixel.b * pixel.a;
        a += pixel.a;
    }
    const auto mean = [](int sum, int count) { return static_cast<std::uint8_t>(sum / count); };
    return a == 0 ? Pixel{} : Pixel{mean(r, a), mean(g, a), mean(b, a), mean(a, 4)};
}

Image outlined(const Image& image, Pixel line) {
    // Neighbours are read from the untouched input; read from the result, the line would grow from
    // its own pixels. Solid pixels become opaque, and fainter ones turn into line or vanish.
    const auto isSolid = [&](int x, int y) { return image.contains(x, y) && image.at(x, y).a >= kHalfCovered; };
    Image result(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isSolid(x, y)) {
                result.at(x, y) = image.at(x, y);
                result.at(x, y).a = 255;
            } else if (isSolid(x - 1, y) || isSolid(x + 1, y) || isSolid(x, y - 1) || isSolid(x, y + 1)) {
                result.at(x, y) = line;
            }
        }
    }
    return result;
}

void whitenAndFade(Image& image, const Figure& figure) {
    const auto whitened = [&](std::uint8_t channel) {
        // A flash of 0.5 takes a channel of 55 to 155.
        return static_cast<std::uint8_t>(std::lerp(channel, 255, std::clamp(figure.flash, 0.0, 1.0)));
    };
    for (Pixel& pixel : image.pixels()) {
        const auto alpha = static_cast<std::uint8_t>(pixel.a * std::min(1.0, figure.alpha));
        if (pixel.a > 0) pixel = {whitened(pixel.r), whitened(pixel.g), whitened(pixel.b), alpha};
    }
}

}

// One source picture with its drawn pixels. The image and content are unset until visible() has
// run, so paint() calls it first.
struct Baker::Source {
    /// What the picture shows, which draws it the first time.
    const Box& visible() {
        std::call_once(drawn, [this] {
            image = picture.draw();
            content = image.visibleBox();
        });
        return content;
    }

    void paint(Image& frame, const Box& frameBox, const Figure& figure, Pixel outline) {
        visible();
        const Affine placed = toModel(figure, picture.size);
        const Box box = around(placed.bounds({content.x, content.y, content.width, content.height}), 1);
        // The inverse exists because bake() leaves out figures whose area is nearly zero.
        const Affine toSource = placed.inverse();
        Image patch(box.width, box.height);
        for (int y = 0; y < box.height; ++y) {
            for (int x = 0; x < box.width; ++x) patch.at(x, y) = sample(image, toSource, box.x + x, box.y + y);
        }
        // The outline comes before the fading, since outlined() makes solid pixels opaque again;
        // this way the line whitens and fades with the body. The margin of 1 in the box leaves
        // room for it.
        if (figure.isBody && outline.a > 0) patch = outlined(patch, outline);
        if (figure.flash > 0 || figure.alpha < 1) whitenAndFade(patch, figure);
        frame.blend(patch, box.x - frameBox.x, box.y - frameBox.y);
    }

    Picture picture;
    std::once_flag drawn;
    Image image;
    Box content;
};

BakedFrame Baker::bake(const std::vector<Figure>& figures, const std::vector<Picture>& pictures) {
    // Sources match pictures by index and are kept from call to call, so the list passed in may
    // grow but must not be reordered.
    while (sources_.size() < pictures.size())
        sources_.push_back(std::shared_ptr<Source>(new Source{pictures[sources_.size()]}));

    // A frame always reaches above the foot point, since that is how a model's height is measured.
    Box box{-1, -1, 2, 2};
    std::optional<Box> shows;
    std::string recipe = fmt::format("frame {} {} {} {}", outline_.r, outline_.g, outline_.b, outline_.a);
    std::vector<std::pair<Figure, std::shared_ptr<Source>>> shown;
    for (const Figure& figure : figures) {
        const auto [a, b, c, d, tx, ty] = figure.place;
        if (figure.alpha < kInvisible || std::abs(a * d - b * c) < kInvisible * kInvisible) continue;
        const Picture& picture = pictures[figure.picture];
        const Affine placed = toModel(figure, picture.size);
        box = joined(box, around(placed.bounds({0, 0, picture.size.width, picture.size.height}), 1));
        if (measure_) {
            const Box& content = sources_[figure.picture]->visible();
            const Box reach = around(placed.bounds({content.x, content.y, content.width, content.height}), kClearRing);
            shows = shows ? joined(*shows, reach) : reach;
        }
        // Holds what paint() reads from a figure, rounded, and a hash of the source's own recipe.
        // A new figure property that changes pixels has to be added here too.
        recipe += fmt::format(" {:.3f} {:.3f} {:.3f} {:.3f} {:.2f} {:.2f} {:.2f} {:.2f} {} {:x}", a, b, c, d, tx, ty,
                              figure.alpha, figure.flash, figure.isBody, std::hash<std::string>()(picture.recipe));
        shown.emplace_back(figure, sources_[figure.picture]);
    }
    // The captures are copies and shared pointers, so the function can run after bake() has
    // returned.
    const auto draw = [box, shown, outline = outline_] {
        Image frame(box.width, box.height);
        for (const auto& [figure, source] : shown) source->paint(frame, box, figure, outline);
        return frame;
    };
    const Picture picture{{box.width, box.height}, recipe, draw};
    if (!shows) return {picture, box};
    // Within the frame, and counted from its upper left corner.
    const int left = std::clamp(shows->x, box.x, box.x + box.width) - box.x;
    const int top = std::clamp(shows->y, box.y, box.y + box.height) - box.y;
    const Box part{left, top, std::min(shows->x + shows->width - box.x, box.width) - left,
                   std::min(shows->y + shows->height - box.y, box.height) - top};
    return {picture, box, part};
}

}
