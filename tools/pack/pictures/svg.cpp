/*
 * Turns the text of an SVG document into a drawing that can be rasterised at whatever size is
 * asked for. The palette is substituted first, then the document is measured, and the measured
 * size goes out together with the text and a callback. The callback parses the text afresh on each
 * call, because preparing a document rewrites its tree: colours, gradients and the outer size are
 * changed to what the rasteriser understands. Elements it would skip stop the build instead.
 */
#include "tools/pack/pictures/drawing.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace pack {
namespace {

/// The rasteriser would pass over these in silence.
constexpr std::string_view kUnsupported[] = {"text", "use", "image", "filter", "mask", "clipPath", "pattern", "style"};

// Removing first leaves one attribute of that name whether or not the node had it, as removing an
// absent one does nothing.
void setAttribute(pugi::xml_node node, const char* name, const std::string& value) {
    node.remove_attribute(name);
    node.append_attribute(name) = value.c_str();
}

/// The rasteriser knows no "#rrggbbaa".
void separateOpacity(pugi::xml_node node, const char* colorName, const char* opacityName) {
    const std::string color = node.attribute(colorName).value();
    if (!color.starts_with('#') || color.size() != 9) return;
    // "#ff000080" with an opacity of 0.5 becomes "#ff0000" and 128 / 255 * 0.5 = "0.251". A
    // missing opacity counts as 1.
    const double opacity = std::stoi(color.substr(7), nullptr, 16) / 255.0 * node.attribute(opacityName).as_double(1);
    setAttribute(node, colorName, color.substr(0, 7));
    setAttribute(node, opacityName, fmt::format("{:.3f}", opacity));
}

/// The rasteriser takes fractions of a shape's box for pixels, unless they are written as percentages.
void spellOutPercentages(pugi::xml_node gradient) {
    // Such coordinates are lengths in the drawing, not fractions of a box, so they must stay as
    // they are.
    if (std::string_view(gradient.attribute("gradientUnits").value()) == "userSpaceOnUse") return;
    for (const char* name : {"x1", "y1", "x2", "y2", "cx", "cy", "r", "fx", "fy"}) {
        if (const auto value = toNumber(gradient.attribute(name).value())) {
            // "0.25" becomes "25.00%". An attribute that toNumber cannot read is left alone.
            setAttribute(gradient, name, fmt::format("{:.2f}%", *value * 100));
        }
    }
}

// Recurses through the whole tree from the node given. Text nodes have no name and no attributes,
// so they pass unchanged.
void prepare(pugi::xml_node node) {
    const std::string_view name = node.name();
    if (std::ranges::count(kUnsupported, name) > 0) fail("an SVG picture cannot have <{}>", name);
    if (name.ends_with("Gradient")) spellOutPercentages(node);
    separateOpacity(node, "fill", "fill-opacity");
    separateOpacity(node, "stroke", "stroke-opacity");
    separateOpacity(node, "stop-color", "stop-opacity");
    for (const pugi::xml_node child : node.children()) prepare(child);
}

/// The document's own size. It is given a view box if it has none, so that it can be drawn at any other.
Size naturalSize(pugi::xml_node svg, const Place& place) {
    const auto box = words(replaceAll(svg.attribute("viewBox").value(), ",", " "));
    const auto side = [&](const char* name, std::size_t index) {
        // The attribute wins over the view box, whose third and fourth numbers are the width and
        // height. With neither, the length is 0 and fails below.
        const double length = svg.attribute(name).as_double(box.size() == 4 ? parseNumber(box[index], place) : 0);
        // Written as a negation so that a NaN fails too.
        if (!(length >= 1 && length <= engine::Image::kMaxSide))
            failAt(place, "this SVG picture has no proper {}", name);
        return static_cast<int>(std::lround(length));
    };
    const Size size{side("width", 2), side("height", 3)};
    if (box.empty()) setAttribute(svg, "viewBox", fmt::format("0 0 {} {}", size.width, size.height));
    return size;
}

/// A circle drawn on a canvas that is stretched out of its own proportions comes out as an oval.
void keepCirclesRound(pugi::xml_node svg, Size natural, Size size, const Place& place) {
    constexpr double kRoundEnough = 0.05;
    const double stretch =
        (static_cast<double>(size.width) / size.height) / (static_cast<double>(natural.width) / natural.height);
    // The logarithm treats widening and narrowing alike. A 100x100 picture drawn at 104x100 gives
    // 0.039 and passes; at 110x100 it gives 0.095 and goes on to the search for circles.
    if (std::abs(std::log(stretch)) < kRoundEnough) return;
    const auto isCircle = [](pugi::xml_node node) { return std::string_view(node.name()) == "circle"; };
    if (!svg.find_node(isCircle)) return;
    failAt(place,
           "a circle on a canvas of {}x{} drawn at {}x{} is an oval: give the layer view= in the picture's shape, or "
           "draw an <ellipse>",
           natural.width, natural.height, size.width, size.height);
}

pugi::xml_node parse(pugi::xml_document& document, const std::string& text, const Place& place) {
    const pugi::xml_parse_result result = document.load_string(text.c_str());
    if (!result) failAt(place, "broken SVG: {} near \"{}\"", result.description(), text.substr(result.offset, 30));
    // Another root element gives a null node here. It has no attributes, so naturalSize then fails
    // on its width.
    return document.child("svg");
}

engine::Image rasterise(const std::string& text, Size size, const Place& place) {
    pugi::xml_document document;
    const pugi::xml_node svg = parse(document, text, place);
    // Must come before the width and height are overwritten: naturalSize reads them, and may
    // derive from them the view box that keeps the coordinates to scale.
    keepCirclesRound(svg, naturalSize(svg, place), size, place);
    prepare(svg);
    setAttribute(svg, "width", std::to_string(size.width));
    setAttribute(svg, "height", std::to_string(size.height));
    // Lets the view box fill both sides; otherwise the picture would keep its proportions and
    // leave margins.
    setAttribute(svg, "preserveAspectRatio", "none");
    std::ostringstream prepared;
    svg.print(prepared, "", pugi::format_raw);
    return engine::Image::decodeSvg(prepared.str(), {}, place.text()).cropped(0, 0, size.width, size.height);
}

}

Drawing svgDrawing(std::string_view document, const Palette& palette, const Place& place) {
    const std::string text = palette.substitute(document, place);
    pugi::xml_document parsed;
    const Size natural = naturalSize(parse(parsed, text, place), place);
    // The callback holds copies of the text, the size and the place, so it can run after this
    // function has returned.
    return {natural, text, [=](Size box, Fit fit) { return rasterise(text, fitted(natural, box, fit), place); }};
}

}
