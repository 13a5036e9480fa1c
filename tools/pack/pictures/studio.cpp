/*
 * Parses a description into layers, resolves each layer's subject to a drawing, and returns a
 * picture that composes them when asked. Parts are descriptions themselves, so describe, addLayer,
 * drawingOf and partDrawing call each other in a circle, with a depth count to end it. The palette
 * and the parts are loaded in the constructor, while the files that layers refer to are kept after
 * their first use. Colours travel down the circle by copy: a part sees what its user has bound,
 * and its own bindings do not leak back.
 */
#include "tools/pack/pictures/studio.h"

#include "base/md5.h"
#include "tools/pack/pack.h"
#include "tools/pack/pictures/layers.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace pack {
namespace {

constexpr int kMaxPartDepth = 16;
constexpr Size kInlineView{100, 100};
/// How much of a backing plate the layer on it takes.
constexpr double kScaleOnPlate = 0.72;

struct Description {
    std::vector<Layer> layers;
    std::optional<Size> size;

    // The size is included only if the description gives one, which Studio::picture makes use of
    // by asking for the recipe before it fills in the size.
    std::string recipe() const {
        std::string text = size ? fmt::format("{}x{}", size->width, size->height) : "";
        for (const Layer& layer : layers) text += fmt::format(" + {}{}", layer.drawing.recipe, layer.recipe);
        return Md5::hex(text);
    }
};

/// A layer as it is written: what it shows, and its options.
struct LayerText {
    std::string subject;
    std::vector<Option> options;

    // Removes the option as well as returning it, so that it does not reach Layer::apply later.
    // The result is empty if the option was not written, unlike an option written without a value.
    std::optional<std::string> take(std::string_view name) {
        const auto found = std::ranges::find(options, name, &Option::name);
        if (found == options.end()) return std::nullopt;
        std::string value = std::move(found->value);
        options.erase(found);
        return value;
    }
};

/// Of two options with one name the first holds.
LayerText parseLayerText(const std::string& text, const Place& place) {
    if (text.empty()) failAt(place, "a picture has an empty layer");
    // An inline element runs to the last '>' of the layer, so spaces between its attributes do not
    // split it. The options begin after that.
    LayerText layer{text.starts_with('<') ? text.substr(0, text.rfind('>') + 1) : words(text).front()};
    for (const std::string& word : words(text.substr(layer.subject.size()))) {
        Option option = parseOption(word);
        if (std::ranges::count(layer.options, option.name, &Option::name) == 0)
            layer.options.push_back(std::move(option));
    }
    return layer;
}

/// Makes the picture just large enough for its first layer, and returns that size.
Size sizeByFirstLayer(Layer& layer) {
    const int margin = layer.fit == Fit::Inside ? layer.margin : 0;
    const auto side = [&](int length, double& scale) {
        return std::max(1, static_cast<int>(std::lround(length * std::exchange(scale, 1)))) + 2 * margin;
    };
    // This has to come before the return, where side() resets both scales. With unequal scales the
    // picture no longer has the drawing's proportions, so the layer must stretch to fill it.
    if (layer.scaleX != layer.scaleY) layer.fit = Fit::Stretch;
    return {side(layer.drawing.natural.width, layer.scaleX), side(layer.drawing.natural.height, layer.scaleY)};
}

Palette loadPalette(const Pack& pack) {
    const auto file = pack.source("art/palette.txt");
    if (!file) fail("{}art/palette.txt is missing", kContentFolder);
    return Palette(*file);
}

}

struct Studio::State {
    const Pack& pack;
    Palette palette;
    // The place stored with the text is that of the part, so errors in it and files beside it are
    // looked up from where the part was written.
    std::map<std::string, Line> parts;
    std::map<std::string, std::string> svgFiles;
    // Both file caches go by file name, so a file used by many pictures is parsed or read once.
    std::map<std::string, PixelMaps> pixelFiles;

    void readParts(const SourceFile& list) {
        constexpr std::string_view kDirective = "@part ";
        for (const Block& block : list.blocks()) {
            if (!block.head.text.starts_with(kDirective)) continue;
            const std::string text = block.joined().substr(kDirective.size());
            const Place& place = block.head.place;
            const auto colon = text.find(':');
            if (colon == std::string::npos) failAt(place, "expected \"@part name: description\"");
            const std::string name(trimmed(text.substr(0, colon)));
            const auto [part, isNew] = parts.emplace(name, Line{.place = place, .text = text.substr(colon + 1)});
            // `part` points to the earlier entry here, since emplace leaves it in place, so the
            // message can tell where that one is.
            if (!isNew) failAt(place, "there is already a part {} at {}", name, part->second.place.text());
        }
    }

    Description describe(std::string_view text, const Palette& colors, const Place& place, int depth) {
        Description description;
        for (const std::string& piece : splitAtLone(text, '+')) {
            addLayer(description, parseLayerText(piece, place), colors, place, depth);
        }
        return description;
    }

    // The palette comes by value because the layer's bindings must end with it. The order of steps
    // matters: options with a meaning here are taken out first, then the colours are bound, then
    // the subject is drawn with them, and what is left goes to the layer.
    void addLayer(Description& description, LayerText text, Palette colors, const Place& place, int depth) {
        if (const auto size = text.take("size")) description.size = parseSize(*size, place);
        bool isOnPlate = false;
        for (const std::string plate : {"plate", "disc"}) {
            const auto face = text.take(plate);
            if (!face || *face == "none") continue;
            // "plate=gold" puts the part "@plate" with "$face=gold" behind the layer. An empty
            // value leaves the face to the part, and "none" drops the plate. The backing is added
            // before the layer itself, as layers lie from back to front, and before the layer's
            // own colours are bound, so it does not see them.
            LayerText backing{'@' + plate};
            if (!face->empty()) backing.options.push_back({"$face", *face});
            addLayer(description, backing, colors, place, depth);
            isOnPlate = true;
        }
        for (const auto& [name, value] : text.options) {
            // Names that a user has already bound are kept, so such an option inside a part acts
            // as a default.
            if (name.starts_with('$')) colors.bind(name, value, place);
        }

        // This may take "view" out of the options, so it has to run before they are applied below.
        Layer layer{.drawing = drawingOf(text, colors, place, depth)};
        if (text.subject.starts_with('<')) layer.fit = Fit::Stretch;
        if (isOnPlate) layer.scaleX = layer.scaleY = kScaleOnPlate;
        // The fit and the plate's scale are set here and not by an option, so the recipe has to
        // record them itself.
        layer.recipe = fmt::format("{} {}", static_cast<int>(layer.fit), isOnPlate);
        for (const Option& option : text.options) {
            if (!option.name.starts_with('$')) layer.apply(option, colors, place);
        }
        // Letters squeezed out of shape read as another font: a text shrinks whole, or is stretched on purpose.
        if (isQuoted(text.subject) && layer.fit != Fit::Stretch && layer.scaleX != layer.scaleY) {
            failAt(place, "a text keeps its shape: give it one scale, not {},{}", layer.scaleX, layer.scaleY);
        }
        description.layers.push_back(std::move(layer));
    }

    // The order of the tests decides: a file name with letters beyond ASCII is taken as a file,
    // because the test for emoji accepts whatever has such a byte and comes last.
    Drawing drawingOf(LayerText& text, const Palette& colors, const Place& place, int depth) {
        const std::string& subject = text.subject;
        if (subject.starts_with('<')) {
            const auto viewOption = text.take("view");
            const Size view = viewOption ? parseSize(*viewOption, place) : kInlineView;
            const auto document = fmt::format(R"(<svg viewBox="0 0 {} {}">{}</svg>)", view.width, view.height, subject);
            return svgDrawing(document, colors, place);
        }
        if (isQuoted(subject)) return textDrawing(unquoted(subject));
        if (subject.starts_with('@')) return partDrawing(subject.substr(1), colors, place, depth);
        if (subject.ends_with(".svg")) {
            const SourceFile file = findFile(subject, place);
            if (!svgFiles.contains(file.name)) svgFiles[file.name] = file.read();
            // The file's own place is passed on, so that errors point into the SVG file and not to
            // the list that uses it.
            return svgDrawing(svgFiles[file.name], colors, file.place());
        }
        // "hero.px#idle" asks for the map "idle" of hero.px; without "#" the name is empty.
        if (const auto names = split(subject, "#"); !names.empty() && names.front().ends_with(".px")) {
            const SourceFile file = findFile(names.front(), place);
            const PixelMaps& maps = pixelFiles.try_emplace(file.name, file).first->second;
            return maps.drawing(names.size() > 1 ? names[1] : "", colors, place);
        }
        if (std::ranges::any_of(subject, [](unsigned char byte) { return byte >= 0x80; })) return emojiDrawing(subject);
        failAt(place, "\"{}\" is no emoji, \"text\", <svg element>, .svg or .px file, or @part", subject);
    }

    /// A part that gives a size keeps those proportions; any other takes the room that it gets.
    Drawing partDrawing(const std::string& name, const Palette& colors, const Place& place, int depth) {
        const auto part = parts.find(name);
        if (part == parts.end()) failAt(place, "there is no part {}", name);
        // Checked before the part is described, so parts that refer to each other in a ring end
        // here instead of using up the stack.
        if (depth > kMaxPartDepth) failAt(place, "the part {} contains itself", name);
        // The drawing function shares the described layers, so it can be copied and called after
        // this returns.
        auto inner =
            std::make_shared<const Description>(describe(part->second.text, colors, part->second.place, depth + 1));
        return {inner->size.value_or(inner->layers.front().drawing.natural), inner->recipe(),
                [inner](Size box, Fit fit) {
                    return compose(inner->layers, inner->size ? fitted(*inner->size, box, fit) : box);
                }};
    }

    SourceFile findFile(const std::string& name, const Place& user) const {
        // The user's path is made relative to the content folder, as pack.source takes its names
        // that way. Normalising lets a name such as "../shared/star.svg" find its file.
        const std::filesystem::path beside =
            std::filesystem::path(user.file).lexically_relative(kContentFolder).parent_path();
        for (const std::filesystem::path& folder : {beside, std::filesystem::path("art")}) {
            if (const auto file = pack.source((folder / name).lexically_normal().native())) return *file;
        }
        failAt(user, "there is no {} here or in {}art/", name, kContentFolder);
    }
};

Studio::Studio(const Pack& pack) : state_(new State{pack, loadPalette(pack)}) {
    // All parts are read before the first picture is described, so a list may use a part that is
    // defined further down or in another list.
    for (const SourceFile& list : pack.sources("**.pics")) state_->readParts(list);
}

// Defined here because destroying the unique_ptr needs the complete State, which the header only
// declares.
Studio::~Studio() = default;

Color Studio::color(std::string_view name, const Place& place) const {
    return state_->palette.color(name, place);
}

Picture Studio::picture(std::string_view description, const Place& place, std::optional<Size> size) {
    auto parsed = std::make_shared<Description>(state_->describe(description, state_->palette, place, 0));
    // The recipe is taken before sizeByFirstLayer changes the layer. "sized" keeps two cases apart
    // that can end at the same size: a drawing of 100 with scale 0.8 fills a picture of 80 made
    // for it, but covers only 64 of a picture whose given size is 80.
    const std::string recipe = parsed->recipe() + (size ? "sized" : "");
    if (!parsed->size) parsed->size = size ? *size : sizeByFirstLayer(parsed->layers.front());
    return {*parsed->size, fmt::format("{} {}x{}", recipe, parsed->size->width, parsed->size->height),
            [parsed] { return compose(parsed->layers, *parsed->size); }};
}

Picture Studio::svg(std::string_view document, const Place& place) {
    const Drawing drawing = svgDrawing(document, state_->palette, place);
    return {drawing.natural, Md5::hex(drawing.recipe),
            [drawing] { return drawing.draw(drawing.natural, Fit::Stretch); }};
}

Size parseSize(std::string_view text, const Place& place) {
    const auto sides = split(text, "x");
    // With a single number front and back are the same element, so "96" gives 96x96.
    if (sides.empty() || sides.size() > 2) failAt(place, "\"{}\" is not a size", text);
    const Size size{parseInteger(sides.front(), place), parseInteger(sides.back(), place)};
    if (std::min(size.width, size.height) < 1 || std::max(size.width, size.height) > engine::Image::kMaxSide) {
        failAt(place, "a picture cannot be {}", text);
    }
    return size;
}

}
