/*
 * Turns the options of a layer into settings and filters, and draws the layers on top of each
 * other into one picture. `Layer::apply` takes one option at a time: it extends the recipe, looks
 * the name up in the three filter tables and then tries the placement options. `compose` later has
 * `drawLayer` bring each layer to the size of the picture, with placement first and the filters
 * after it, and then blends, clips or erases. Filters therefore run in the order of their options,
 * while the position of a placement option among them makes no difference.
 */
#include "tools/pack/pictures/layers.h"

#include "tools/pack/pictures/effects.h"

#include <algorithm>
#include <cmath>

namespace pack {
namespace {

using engine::Image;

// Holds for both signs. It also bounds costly work, such as the brush of an outline, which grows
// with the square of its width.
constexpr double kMaxAmount = 1000;

struct ColorFilter {
    std::string_view name;
    void (*run)(Image&, Color);
};
constexpr ColorFilter kColorFilters[] = {{"tint", effects::tint}, {"tone", effects::tone}, {"fill", effects::fill}};

struct AmountFilter {
    std::string_view name;
    void (*run)(Image&, float);
    // Used when the option has no value.
    float preset;
};
constexpr AmountFilter kAmountFilters[] = {
    {"hue", effects::turnHue, 180},      {"saturate", effects::saturate, 1.5F}, {"grey", effects::saturate, 0},
    {"bright", effects::brighten, 1.2F}, {"alpha", effects::fade, 0.5F},        {"blur", effects::blur, 4},
    {"pixelate", effects::pixelate, 3},
};

struct EdgeFilter {
    std::string_view name;
    void (*run)(Image&, Color, float);
    std::string_view presetColor;
    float presetWidth;
};
constexpr EdgeFilter kEdgeFilters[] = {
    {"outline", effects::outline, "ink", 2},
    {"glow", effects::glow, "torch", 8},
    {"shadow", effects::shadow, "ink/60", 3},
};

// The result points into one of the constant tables, so a filter may hold on to it for as long as
// it likes.
template <class Filter, std::size_t count>
const Filter* find(const Filter (&filters)[count], std::string_view name) {
    const Filter* found = std::ranges::find(filters, name, &Filter::name);
    return found == std::end(filters) ? nullptr : found;
}

double parseAmount(std::string_view text, const Place& place) {
    const double amount = parseNumber(text, place);
    if (std::abs(amount) > kMaxAmount) failAt(place, "{} is too much", text);
    return amount;
}

/// "2,3", or "2" for both.
std::pair<double, double> parsePair(const std::string& text, const Place& place) {
    const auto parts = split(text, ",");
    if (parts.empty() || parts.size() > 2) failAt(place, "expected one or two numbers, not \"{}\"", text);
    // With a single number, front and back are the same part, so "2" gives 2 and 2.
    return {parseAmount(parts.front(), place), parseAmount(parts.back(), place)};
}

// Returns false for an unknown name and also for a flip in an unknown direction, which `apply`
// then reports as a missing option.
bool applyPlacement(Layer& layer, const Option& option, const Place& place) {
    const auto& [name, value] = option;
    if (name == "scale") {
        std::tie(layer.scaleX, layer.scaleY) = parsePair(value, place);
    } else if (name == "at") {
        std::tie(layer.offsetX, layer.offsetY) = parsePair(value, place);
    } else if (name == "rotate") {
        layer.degrees = parseAmount(value, place);
    } else if (name == "flip" && (value == "x" || value == "y" || value == "xy")) {
        // "xy" is neither "y" nor "x", so it sets both.
        layer.flipX = value != "y";
        layer.flipY = value != "x";
    } else if (name == "stretch" || name == "cover") {
        layer.fit = name == "cover" ? Fit::Cover : Fit::Stretch;
    } else if (name == "clip" || name == "erase") {
        layer.blend = name == "clip" ? Layer::Blend::Clip : Layer::Blend::Erase;
    } else if (name == "ground") {
        layer.grounded = true;
    } else {
        return false;
    }
    return true;
}

void addEdge(Layer& layer, const EdgeFilter& filter, const std::string& value, const Palette& palette,
             const Place& place) {
    const auto parts = split(value, ",");
    const Color color = palette.color(parts.empty() ? filter.presetColor : parts.front(), place);
    const float width = parts.size() > 1 ? static_cast<float>(parseAmount(parts[1], place)) : filter.presetWidth;
    // An edge that cannot be seen takes no margin and so does not shrink the layer.
    if (color.a == 0 || width <= 0) return;
    // Margins add up: an outline of 2 and a shadow of 3 reserve 5 pixels on every side.
    layer.margin += static_cast<int>(std::ceil(width));
    // The recipe needs the resolved colour, as the same name can stand for another colour once the
    // palette changes. The alpha is added because `hex` leaves it out.
    layer.recipe += fmt::format("{} {}", color.hex(), color.a);
    layer.filters.emplace_back([=](Image& image) { filter.run(image, color, width); });
}

Image drawLayer(const Layer& layer, Size size) {
    // A layer that is scaled down has room for its edges already.
    const int margin = layer.fit == Fit::Inside ? layer.margin : 0;
    const auto side = [&](int length, double scale) {
        // With length 64 and margin 5, scale 1 gives 54, while scale 0.5 gives 32, which leaves
        // enough room anyway. Above 1 the layer is meant to overflow, and no margin is kept.
        const double wanted = scale <= 1 ? std::min(length * scale, length - 2.0 * margin) : length * scale;
        return std::max(1, static_cast<int>(std::lround(wanted)));
    };
    // Drawn at the larger scale first and squeezed afterwards. A fit that keeps proportions would
    // not distort the drawing if it were merely given a narrower box. Scales 1 and 0.5 turn a
    // 60x60 image into 60x30.
    const double scale = std::max(layer.scaleX, layer.scaleY);
    Image image = layer.drawing.draw({side(size.width, scale), side(size.height, scale)}, layer.fit);
    if (layer.scaleX != layer.scaleY) {
        const auto squeezed = [&](int length, double own) {
            return std::max(1, static_cast<int>(length * own / scale));
        };
        image = effects::scaled(image, {squeezed(image.width(), layer.scaleX), squeezed(image.height(), layer.scaleY)});
    }
    // Flipping comes before turning, so the angle stays clockwise in the finished picture for a
    // flipped layer too.
    if (layer.flipX || layer.flipY) image = effects::flipped(image, layer.flipX, layer.flipY);
    if (layer.degrees != 0) image = effects::rotated(image, layer.degrees);

    const int left = (size.width - image.width()) / 2;
    // A grounded layer stands on the lower border, less the margin that its edges need below it.
    const int top = layer.grounded ? size.height - image.height() - margin : (size.height - image.height()) / 2;
    const auto shift = [](int length, double hundredths) {
        // Offsets are hundredths of the picture's side: 25 on a side of 64 moves the layer by 16
        // pixels.
        return static_cast<int>(std::lround(length * hundredths / 100));
    };
    // Brings the layer to exactly the size of the picture, which `mask` relies on. The signs are
    // reversed because the crop box moves against the image: to start at 21, the box begins at
    // -21.
    image = image.cropped(-left - shift(size.width, layer.offsetX), -top - shift(size.height, layer.offsetY),
                          size.width, size.height);
    // Run after scaling and turning, so that edge widths are in pixels of the picture and a shadow
    // falls downwards however the layer is turned.
    for (const auto& filter : layer.filters) filter(image);
    return image;
}

}

void Layer::apply(const Option& option, const Palette& palette, const Place& place) {
    const auto& [name, value] = option;
    recipe += fmt::format(" {}={}", name, value);
    if (const ColorFilter* filter = find(kColorFilters, name)) {
        const Color color = palette.color(value, place);
        recipe += fmt::format("{} {}", color.hex(), color.a);
        filters.emplace_back([=](Image& image) { filter->run(image, color); });
    } else if (const AmountFilter* filter = find(kAmountFilters, name)) {
        const float amount = value.empty() ? filter->preset : static_cast<float>(parseAmount(value, place));
        filters.emplace_back([=](Image& image) { filter->run(image, amount); });
    } else if (const EdgeFilter* filter = find(kEdgeFilters, name)) {
        addEdge(*this, *filter, value, palette, place);
    } else if (!applyPlacement(*this, option, place)) {
        failAt(place, "a layer has no option {}={}", name, value);
    }
    // `drawLayer` divides by the larger scale, so neither may be 0 or negative.
    if (scaleX <= 0 || scaleY <= 0) failAt(place, "a scale must be above 0");
}

Image compose(const std::vector<Layer>& layers, Size size) {
    // Needs at least one layer. The first has nothing beneath it, so its blend mode is not looked
    // at.
    Image picture = drawLayer(layers.front(), size);
    for (const Layer& layer : std::span(layers).subspan(1)) {
        Image image = drawLayer(layer, size);
        if (layer.blend == Layer::Blend::Erase) {
            // The layer only cuts its shape out of everything drawn so far and is not painted
            // itself.
            effects::mask(picture, image, true);
            continue;
        }
        // Trims the layer to what is already there, so it must happen before the layer is blended
        // in.
        if (layer.blend == Layer::Blend::Clip) effects::mask(image, picture, false);
        picture.blend(image, 0, 0);
    }
    return picture;
}

}
