/*
 * Turns the indented lines of a layout file into a tree of Statements, and the words of one line
 * into an Element. readStatements cuts the file into levels by indentation, without judging the
 * words. readElement then sorts the words behind the first by their form: quoted text, key=value,
 * size, flow, switch or tag. Attributes stay as text in one map, and a number among them is parsed
 * only when it is asked for.
 */
#include "tools/pack/layouts/element.h"

#include "tools/pack/formula.h"

#include <algorithm>
#include <array>

namespace pack::layouts {
namespace {

constexpr double kDefaultFontSize = 20;

/// Attributes that may stand as a bare word.
constexpr std::array kSwitches = {"left", "right", "top", "bottom", "float", "wrap", "overflow"};
constexpr std::array kFlows = {"row", "column", "stack", "grid"};
/// Of the place, the picture and the text.
constexpr std::array kAttributes = {
    "left",    "right",   "top",          "bottom", "dx",      "dy",     "pad",        "gap",   "cols",
    "justify", "min",     "pic",          "tint",   "opacity", "shader", "size",       "color", "align",
    "valign",  "outline", "outlineColor", "margin", "labelX",  "labelY", "lineHeight",
};

bool isOneOf(const auto& names, std::string_view name) {
    return std::ranges::find(names, name) != names.end();
}

// Such words as 120x40, *x? and _x30. readBareWord asks this first, so a word of this form is not
// taken as a tag.
bool isSize(std::string_view word) {
    return std::ranges::count(word, 'x') == 1 && word.size() > 2 &&
           word.find_first_not_of("0123456789.*?_x") == std::string_view::npos;
}

// "_" leaves the side unstated, so that overlay keeps what was there, whereas "?" states that the
// content decides. "2*" is a share of 2.
std::optional<Length> readLength(const Place& place, std::string_view text) {
    if (text == "_") return std::nullopt;
    if (text == "?") return Length{};
    if (text == "*") return Length{Length::Kind::Share, 1};
    if (text.ends_with('*')) return Length{Length::Kind::Share, parseNumber(text.substr(0, text.size() - 1), place)};
    return Length{Length::Kind::Fixed, parseNumber(text, place)};
}

void readAttribute(Element& element, const std::string& key, const std::string& value) {
    if (key == "tag") {
        element.tag = value;
    } else if (key == "at") {
        // at=10,20 is short for left=10 top=20 float; a later left or top on the line still
        // overrides it.
        const auto corner = split(value, ",");
        if (corner.size() != 2) failAt(element.place, "write at=x,y");
        element.attributes["left"] = corner[0];
        element.attributes["top"] = corner[1];
        element.attributes["float"] = "";
    } else if (isOneOf(kAttributes, key)) {
        element.attributes[key] = value;
    } else {
        failAt(element.place, "unknown attribute \"{}\"", key);
    }
}

// Sizes, flows and switches win over tags, so a tag called row has to be written tag=row.
void readBareWord(Element& element, const std::string& word, bool mayBeTag) {
    if (isSize(word)) {
        const auto sides = split(word, "x");
        element.width = readLength(element.place, sides[0]);
        element.height = readLength(element.place, sides[1]);
    } else if (isOneOf(kFlows, word)) {
        element.attributes["flow"] = word;
    } else if (isOneOf(kSwitches, word)) {
        element.attributes[word] = "";
    } else if (mayBeTag && isName(word)) {
        element.tag = word;
    } else {
        failAt(element.place, "unknown word \"{}\" (a tag comes first on its line)", word);
    }
}

/// Reads the lines from `next` on that have the indentation of the first, and what is indented under each.
std::vector<Statement> readLevel(const std::vector<Line>& lines, size_t& next, int outerIndent) {
    std::vector<Statement> level;
    const size_t first = next;
    while (next < lines.size() && lines[next].indent > outerIndent) {
        const Line& line = lines[next++];
        // Deeper lines were eaten by the recursive call below, so indents of 0, 4, 2 fail at the
        // 2: it lies under the 0 but does not match the 4.
        if (line.indent != lines[first].indent) failAt(line.place, "the indentation matches no line above");
        level.push_back({line.place, words(line.text), readLevel(lines, next, line.indent)});
    }
    return level;
}

}

std::string Element::text(std::string_view attribute, std::string_view fallback) const {
    const auto found = attributes.find(attribute);
    return found == attributes.end() ? std::string(fallback) : found->second;
}

double Element::number(std::string_view attribute, double fallback) const {
    const auto found = attributes.find(attribute);
    if (found == attributes.end()) return fallback;
    return found->second.empty() ? 0 : parseNumber(found->second, place);
}

double Element::fontSize() const {
    return number("size", kDefaultFontSize);
}

// The kind and the children stay as they are. The place moves to the other line, so later errors
// point there.
void Element::overlay(const Element& other) {
    place = other.place;
    if (!other.tag.empty()) tag = other.tag;
    if (other.width) width = other.width;
    if (other.height) height = other.height;
    if (other.caption) caption = other.caption;
    for (const auto& [key, value] : other.attributes) attributes[key] = value;
}

bool isName(std::string_view word) {
    return std::ranges::all_of(word, isNameCharacter);
}

std::vector<Statement> readStatements(const SourceFile& file) {
    size_t next = 0;
    // An outer indent of -1 lets lines at the margin form the outermost level.
    return readLevel(file.lines(), next, -1);
}

Element readElement(const Place& place, const std::vector<std::string>& words) {
    // The kind stays Group and there are no children yet; both are for the caller to fill in.
    Element element{.place = place};
    for (size_t i = 1; i < words.size(); ++i) {
        // Quotes are looked at first, since a text may hold a "=".
        if (isQuoted(words[i])) {
            if (element.caption) failAt(place, "a line has one text: \"中文 // English\"");
            element.caption = parsePhrase(words[i]);
        } else if (words[i].find('=') != std::string::npos) {
            const Option option = parseOption(words[i]);
            readAttribute(element, option.name, option.value);
        } else {
            readBareWord(element, words[i], i == 1);
        }
    }
    return element;
}

}
