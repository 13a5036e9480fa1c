/*
 * Compiles the layouts of all features into one compressed JSON file of absolute boxes, and has
 * the theme write its sheets. Compiler first reads all the files, keeping layouts, templates, art
 * and colours apart, since a layout may use what a later file defines. Then compile builds the
 * element tree of one layout, arranges it, and lets a Recorder flatten the tree into records. A
 * screen is arranged twice, at the design width and wider, and the difference between the two
 * boxes tells which edge an element follows.
 */
#include "tools/pack/layouts/layouts.h"

#include "base/json.h"
#include "base/zlib.h"
#include "tools/pack/layouts/arrange.h"
#include "tools/pack/layouts/templates.h"
#include "tools/pack/layouts/theme.h"
#include "tools/pack/pack.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace pack::layouts {
namespace {

constexpr Extent kDesign{960, 640};
/// A screen is arranged a second time for a view this much wider, to see which edge each element follows.
constexpr double kWidening = 320;

// The numbers go into the label as they are, so their order is part of the file format.
enum Fit { kOverflows = 1, kFitsWidth, kFitsBox };

bool isNear(double a, double b) {
    return std::abs(a - b) < 0.01;
}

// Compares the two boxes, both measured from the left edge of the layout. Staying at x with the
// same width gives "4", moving by the full 320 gives "2", moving by 160 is what a centred element
// does and gives no anchor, and staying while growing by 320 gives "2,4". One of two equal shares
// in a row would grow by 160, which none of these express, so the build stops.
std::string anchorsOf(const Element& element, const Area& widened) {
    const double moved = widened.x - element.box.x;
    const double grown = widened.width - element.box.width;
    if (isNear(moved, 0) && isNear(grown, kWidening)) return "2,4";
    if (isNear(grown, 0)) {
        if (isNear(moved, 0)) return "4";
        if (isNear(moved, kWidening)) return "2";
        if (isNear(moved, kWidening / 2)) return "";
    }
    failAt(element.place, "on a wider screen this would neither follow an edge, nor stay centred, nor take all the "
                          "room gained: give it or its parent a fixed width");
}

/// Which of the names the attribute has, counted from 1.
int choiceOf(const Element& element, std::string_view attribute, std::string_view fallback,
             const std::vector<std::string>& names) {
    const auto found = std::ranges::find(names, element.text(attribute, fallback));
    if (found == names.end()) failAt(element.place, "{} is one of {}", attribute, fmt::join(names, ", "));
    // With left, center and right as the names, "center" gives 2.
    return static_cast<int>(found - names.begin()) + 1;
}

/// Turns the arranged elements of one layout into its records.
class Recorder {
public:
    Recorder(Pack& pack, Theme& theme, std::string feature, double height)
        : pack_(pack), theme_(theme), feature_(std::move(feature)), height_(height) {}

    /// `widened` is the same element as arranged for a wider view, in a screen.
    void add(const Element& element, const Element* widened) {
        if (element.kind == Element::Kind::Group && element.caption) failAt(element.place, "this cannot show a text");
        if (!element.tag.empty() && !tags_.insert(element.tag).second) {
            failAt(element.place, "the tag \"{}\" is taken", element.tag);
        }
        // A group without a tag leaves no record. Its children keep their place all the same,
        // since boxes are measured from the layout and not from the parent.
        if (element.kind != Element::Kind::Group || !element.tag.empty()) {
            Value record = recordOf(element);
            const std::string anchors = widened ? anchorsOf(element, widened->box) : "";
            if (!anchors.empty()) record.set("widget", Value::object({{"widget", anchors}}));
            records_.push(std::move(record));
        }
        for (size_t i = 0; i < element.children.size(); ++i) {
            // Both trees have the same shape, as one is a copy of the other, so one index fits
            // both.
            add(element.children[i], widened ? &widened->children[i] : nullptr);
        }
    }

    // Empties the recorder, so call it once, after the last add.
    Value take() { return std::move(records_); }

private:
    Value recordOf(const Element& element) {
        const Area& box = element.box;
        if (box.width < 0 || box.height < 0) failAt(element.place, "there is no room for this");
        // Rounded before the theme is asked, so that the picture and the record agree on the size.
        const Size size{static_cast<int>(std::lround(box.width)), static_cast<int>(std::lround(box.height))};
        // Records count y upwards from the layout's lower edge and name the lower edge of the box.
        // In a height of 640, a box at y 100 that is 40 high gets 540 - 40 = 500.
        Value record = Value::object({{"x", std::lround(box.x)},
                                      {"y", std::lround(height_ - box.y) - size.height},
                                      {"width", size.width},
                                      {"height", size.height},
                                      {"tag", element.tag}});
        if (element.kind == Element::Kind::Picture) {
            record.set("origin", theme_.use(element, size, feature_));
            if (element.has("shader")) record.set("shader", Value::object({{"shader", element.text("shader")}}));
            if (element.startsUnseen()) record.set("opacity", 0);
        } else {
            record.set("flag", true);
            if (element.has("opacity")) record.set("opacity", element.number("opacity"));
        }
        // A size alone is enough for a label, which then starts with an empty text.
        if (element.kind == Element::Kind::Text || element.caption || element.has("size")) {
            record.set("label", labelOf(element));
        }
        return record;
    }

    Value labelOf(const Element& element) {
        if (element.caption) pack_.texts().addLayoutText(*element.caption, element.place);
        // overflow beats wrap here, though wrap is still recorded below.
        const Fit fit = element.has("overflow") ? kOverflows : element.has("wrap") ? kFitsBox : kFitsWidth;
        Value label = Value::object({{"text", element.caption ? element.caption->source : ""},
                                     {"size", element.fontSize()},
                                     {"color", channelsOf(element, "color", "font3")},
                                     {"align", choiceOf(element, "align", "center", {"left", "center", "right"})},
                                     {"outlineSize", element.number("outline")},
                                     {"outlineColor", channelsOf(element, "outlineColor", "ink")},
                                     {"fit", static_cast<int>(fit)}});
        // Keys from here on are written only if the layout states them, so the empty fallback of
        // valign is not reached.
        if (element.has("valign")) label.set("valign", choiceOf(element, "valign", "", {"top", "center", "bottom"}));
        if (element.has("wrap")) label.set("wrap", true);
        for (const auto& [attribute, key] : {std::pair("labelX", "offsetX"),
                                             {"labelY", "offsetY"},
                                             {"margin", "margin"},
                                             {"lineHeight", "lineHeight"}}) {
            if (element.has(attribute)) label.set(key, element.number(attribute));
        }
        return label;
    }

    Value channelsOf(const Element& element, std::string_view attribute, std::string_view fallback) const {
        const engine::Pixel color = theme_.color(element.text(attribute, fallback), element.place).pixel();
        return Value::array({color.r, color.g, color.b});
    }

    Pack& pack_;
    Theme& theme_;
    std::string feature_;
    double height_;
    std::set<std::string> tags_;
    Value records_ = Value::array();
};

// The feature goes along because the theme is given it with each picture.
struct Layout {
    Statement definition;
    std::string feature;
};

class Compiler {
public:
    explicit Compiler(Pack& pack) : pack_(pack), theme_(pack) {}

    void read(const SourceFile& file) {
        for (Statement& statement : readStatements(file)) {
            if (statement.head() == "layout") {
                addLayout({std::move(statement), file.feature()});
            } else if (statement.head() == "template") {
                templates_.define(statement);
            } else if (statement.head() == "art") {
                theme_.defineArt(statement);
            } else if (statement.head() == "color") {
                theme_.defineColor(statement);
            } else {
                failAt(statement.place, "a line at the margin begins with layout, template, art or color");
            }
        }
    }

    void write() {
        Value uilist = Value::object();
        // The map is sorted by name, so the order of the files does not change that of the
        // layouts.
        for (const auto& [name, layout] : layouts_) {
            try {
                uilist.set(name, compile(layout));
            } catch (const Error& error) {
                // The fault may lie in a template, far from the layout that brought it out.
                fail("{} (in the layout {} at {})", error.what(), name, layout.definition.place.text());
            }
        }
        Value file = Value::object({{"design", Value::object({{"width", kDesign.width}, {"height", kDesign.height}})}});
        file.set("uilist", std::move(uilist));
        pack_.write("res/ui/ui_list.json", Zlib::compress(Json::encode(file), Zlib::Framing::Wrapped));
        // Has to follow the loop, in which the recorders report their pictures to the theme
        // through use.
        theme_.writeSheets();
    }

private:
    void addLayout(Layout layout) {
        // Place and name are copied out first, because the layout is moved away below and the
        // error still needs them.
        const Place place = layout.definition.place;
        if (layout.definition.words.size() < 2) failAt(place, "a layout needs a name");
        const std::string name = layout.definition.words[1];
        if (const auto [first, added] = layouts_.emplace(name, std::move(layout)); !added) {
            failAt(place, "there is already a layout \"{}\" at {}", name, first->second.definition.place.text());
        }
    }

    Value compile(const Layout& layout) {
        std::vector<std::string> words = layout.definition.words;
        const bool isScreen = words.size() > 2 && words[2] == "screen";
        // "layout shop screen row" becomes "layout shop row"; readElement would stop at screen as
        // an unknown word.
        if (isScreen) words.erase(words.begin() + 2);
        Element root = readElement(layout.definition.place, words);
        // The layout's name was read as the tag, being the first word after the head.
        root.tag.clear();
        root.children = templates_.expand(layout.definition.children);

        const PictureSize pictureSize = [this](const Element& element) {
            const Size size = theme_.naturalSize(element);
            return Extent{static_cast<double>(size.width), static_cast<double>(size.height)};
        };
        // A screen has the design size whatever its line says; other layouts are as large as
        // stated or as their content needs.
        const Extent size = isScreen ? kDesign : measure(root, pictureSize);
        arrange(root, {0, 0, size.width, size.height}, pictureSize);

        Recorder recorder(pack_, theme_, layout.feature, size.height);
        if (isScreen) {
            // A deep copy, so that the second run leaves the boxes of root alone.
            Element widened = root;
            arrange(widened, {0, 0, size.width + kWidening, size.height}, pictureSize);
            recorder.add(root, &widened);
        } else {
            // An empty flag, so that the layout is as large as it says even if nothing reaches its edges.
            root.kind = Element::Kind::Flag;
            recorder.add(root, nullptr);
        }
        Value compiled = Value::object({{"isFrame", isScreen ? 1 : 0}});
        compiled.set("coms", recorder.take());
        return compiled;
    }

    Pack& pack_;
    Theme theme_;
    Templates templates_;
    std::map<std::string, Layout> layouts_;
};

}
}

void pack::buildLayouts(Pack& pack) {
    layouts::Compiler compiler(pack);
    for (const SourceFile& file : pack.sources("*/layouts/**.layout")) compiler.read(file);
    compiler.write();
}
