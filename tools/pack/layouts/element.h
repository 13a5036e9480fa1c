#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/pack/texts/texts.h"

namespace pack::layouts {

/// A width or a height as written: a number, `*` for a share of what is left, or `?` for what the content needs.
struct Length {
    enum class Kind { Fixed, Share, Content };
    Kind kind = Kind::Content;
    double value = 0;
};

/// Measured from the layout's upper left corner, y downwards.
struct Area {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

/// One thing in a layout, with what it holds.
struct Element {
    enum class Kind { Picture, Flag, Text, Group };

    Place place;
    Kind kind = Kind::Group;
    std::string tag;
    std::optional<Length> width;
    std::optional<Length> height;
    std::optional<Phrase> caption;
    std::map<std::string, std::string, std::less<>> attributes;
    std::vector<Element> children;
    Area box;

    bool has(std::string_view attribute) const { return attributes.contains(attribute); }
    std::string text(std::string_view attribute, std::string_view fallback = "") const;
    /// An attribute written without a value is 0.
    double number(std::string_view attribute, double fallback = 0) const;
    double fontSize() const;
    /// A picture at `opacity=0` keeps its pixels whole and its component starts unseen, so that it can be faded in
    /// or give its shape to a clip; any other opacity is drawn into the pixels.
    bool startsUnseen() const { return has("opacity") && number("opacity") == 0; }
    /// Takes over whatever `other` states.
    void overlay(const Element& other);
};

/// A line of a layout file, as its words with their quotes, and the lines indented under it.
struct Statement {
    Place place;
    std::vector<std::string> words;
    std::vector<Statement> children;

    const std::string& head() const { return words.front(); }
};

/// Whether the word is made of letters, digits and "_" only.
bool isName(std::string_view word);

std::vector<Statement> readStatements(const SourceFile& file);

/// Reads the tag, the size, the text and the attributes that follow a line's first word.
Element readElement(const Place& place, const std::vector<std::string>& words);

}
