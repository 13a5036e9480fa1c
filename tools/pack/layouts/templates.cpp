/*
 * Turns the statements of a layout into elements, filling in templates on the way. Definitions
 * have to be gathered first: a line whose template is not yet defined fails as an unknown element.
 * expandLine() decides what a line is; loops, conditions and templates give it new statements that
 * go back through expand() until only built-in elements are left. Parameters are filled in as
 * plain text before the lines are expanded, so a parameter can also choose an element or decide a
 * condition.
 */
#include "tools/pack/layouts/templates.h"

#include "tools/pack/formula.h"

#include <algorithm>
#include <array>

namespace pack::layouts {
namespace {

using Values = std::map<std::string, std::string>;

// Counts nested uses of templates, not nested elements. The outermost use has depth 0, so 33 uses
// may nest before the next one is taken for endless recursion.
constexpr int kDeepestTemplate = 32;
constexpr Length kShare{Length::Kind::Share, 1};
constexpr Length kContent{};

struct Primitive {
    std::string_view name;
    Element::Kind kind;
    std::string_view flow;
    Length width;
    Length height;
};

// The sizes are those that an element starts with, before its own words are laid over them.
// `space` and `stack` differ only in height: a space takes a share of that as well.
constexpr std::array kPrimitives = {
    Primitive{"picture", Element::Kind::Picture, "stack", kContent, kContent},
    Primitive{"flag", Element::Kind::Flag, "stack", kShare, kShare},
    Primitive{"text", Element::Kind::Text, "stack", kShare, kContent},
    Primitive{"space", Element::Kind::Group, "stack", kShare, kShare},
    Primitive{"stack", Element::Kind::Group, "stack", kShare, kContent},
    Primitive{"row", Element::Kind::Group, "row", kShare, kContent},
    Primitive{"column", Element::Kind::Group, "column", kShare, kContent},
    Primitive{"grid", Element::Kind::Group, "grid", kShare, kContent},
};

/// Replaces `$name` and `${name}`. A word made from an empty tag goes, so that an untagged use tags nothing.
std::string substitute(std::string word, const Values& values) {
    for (size_t at = word.find('$'); at != std::string::npos; at = word.find('$', at)) {
        const size_t brace = word[at + 1] == '{' ? 1 : 0;
        const size_t start = at + 1 + brace;
        size_t end = start;
        while (isNameCharacter(word[end])) ++end;
        const auto value = values.find(word.substr(start, end - start));
        // An unknown name stays as it is, since a later pass may know it: the `$n` of a `for`
        // inside a template outlasts the template's own parameters and is filled in by unroll().
        if (value == values.end()) {
            ++at;
            continue;
        }
        if (value->first == "tag" && value->second.empty()) return "";
        word.replace(at, end + brace - at, value->second);
        // Steps over the value, so a `$` within it is not filled in by this pass. In
        // `icon_${n}.png` with n=2, `at` is 5 and `end` is 8: four characters are replaced, and
        // the search goes on at 6.
        at += value->second.size();
    }
    return word;
}

/// A line that shows the use's text is reported at the use, where that text is written.
std::vector<Statement> substitute(std::vector<Statement> lines, const Values& values, const Place& use) {
    const auto text = values.find("text");
    const bool hasText = text != values.end() && !text->second.empty();
    for (Statement& line : lines) {
        // Has to come before the words are filled in, because `$text` is gone afterwards.
        if (hasText && std::ranges::count(line.words, "$text") > 0) line.place = use;
        for (std::string& word : line.words) word = substitute(word, values);
        // An empty parameter takes its word with it. `if $icon` relies on this: it shrinks to a
        // bare `if`, whose children expandLine() drops.
        std::erase(line.words, "");
        if (line.words.empty()) failAt(line.place, "nothing is left of this line once its parameters are filled in");
        line.children = substitute(std::move(line.children), values, use);
    }
    return lines;
}

// Compares whole words. `${tag}_icon` is no mention of `$tag`, so instantiate() then still gives
// the tag to the first element.
bool mentions(const std::vector<Statement>& lines, const std::string& word) {
    return std::ranges::any_of(lines, [&](const Statement& line) {
        return std::ranges::count(line.words, word) > 0 || mentions(line.children, word);
    });
}

/// Puts `children` in the place of the line `children`; false when there is no such line.
bool placeChildren(std::vector<Statement>& lines, const std::vector<Statement>& children) {
    for (auto line = lines.begin(); line != lines.end(); ++line) {
        if (line->head() == "children") {
            // The insertion makes `line` invalid, so the search has to end here. Only the first
            // `children` line is filled.
            lines.insert(lines.erase(line), children.begin(), children.end());
            return true;
        }
        if (placeChildren(line->children, children)) return true;
    }
    return false;
}

/// The lines of `for n=1..3` or `for side=left,right`, once for each value.
std::vector<Statement> unroll(const Statement& loop) {
    const auto parts = split(loop.words.size() == 2 ? loop.words[1] : "", "=");
    if (parts.size() != 2) failAt(loop.place, "write 'for n=1..3' or 'for name=a,b,c'");
    std::vector<std::string> values;
    if (const size_t dots = parts[1].find(".."); dots != std::string::npos) {
        const int last = parseInteger(parts[1].substr(dots + 2), loop.place);
        // Both ends belong to the range: 1..3 gives 1, 2 and 3. A range that ends before it begins
        // gives no lines.
        for (int n = parseInteger(parts[1].substr(0, dots), loop.place); n <= last; ++n) {
            values.push_back(std::to_string(n));
        }
    } else {
        values = split(parts[1], ",");
    }
    std::vector<Statement> lines;
    for (const std::string& value : values) {
        std::ranges::move(substitute(loop.children, {{parts[0], value}}, loop.place), std::back_inserter(lines));
    }
    return lines;
}

}

void Templates::define(const Statement& definition) {
    if (definition.words.size() < 2 || definition.children.empty()) {
        failAt(definition.place, "a template needs a name and at least one line");
    }
    const std::string& name = definition.words[1];
    if (std::ranges::find(kPrimitives, name, &Primitive::name) != kPrimitives.end()) {
        failAt(definition.place, "\"{}\" is built in", name);
    }
    Template made{.definition = definition};
    for (size_t i = 2; i < definition.words.size(); ++i) {
        const std::string& word = definition.words[i];
        const size_t equals = word.find('=');
        // A bare `icon` has no default and must be given by the use, while `icon=` is optional and
        // defaults to nothing.
        made.parameters[word.substr(0, equals)] =
            equals < word.size() ? std::optional(word.substr(equals + 1)) : std::nullopt;
    }
    if (const auto [first, added] = templates_.emplace(name, std::move(made)); !added) {
        failAt(definition.place, "template \"{}\" is already defined at {}", name,
               first->second.definition.place.text());
    }
}

// A line may yield no element, one or several, so the results are joined into one flat list in the
// order of the lines.
std::vector<Element> Templates::expand(const std::vector<Statement>& lines, int depth) const {
    std::vector<Element> elements;
    for (const Statement& line : lines) std::ranges::move(expandLine(line, depth), std::back_inserter(elements));
    return elements;
}

std::vector<Element> Templates::expandLine(const Statement& line, int depth) const {
    if (line.head() == "for") return expand(unroll(line), depth);
    if (line.head() == "if") return line.words.size() > 1 ? expand(line.children, depth) : std::vector<Element>{};
    if (const auto used = templates_.find(line.head()); used != templates_.end()) {
        if (depth > kDeepestTemplate) failAt(line.place, "template \"{}\" uses itself", line.head());
        return instantiate(used->second, line, depth + 1);
    }
    const auto primitive = std::ranges::find(kPrimitives, line.head(), &Primitive::name);
    if (primitive == kPrimitives.end()) failAt(line.place, "unknown element \"{}\"", line.head());

    Element element{.kind = primitive->kind, .width = primitive->width, .height = primitive->height};
    element.attributes["flow"] = primitive->flow;
    element.overlay(readElement(line.place, line.words));
    element.children = expand(line.children, depth);
    return {element};
}

// Splits the words of the use in two. If a template takes `icon size=40`, the use `button
// icon=star width=200` fills in icon=star and size=40, and width=200 is left for the first
// element.
std::vector<Element> Templates::instantiate(const Template& used, const Statement& use, int depth) const {
    Values values{{"text", ""}};
    std::vector<std::string> rest;
    for (const std::string& word : use.words) {
        if (const size_t equals = word.find('=');
            equals < word.size() && used.parameters.contains(word.substr(0, equals))) {
            values[word.substr(0, equals)] = word.substr(equals + 1);
            continue;
        }
        if (isQuoted(word)) values["text"] = word;
        rest.push_back(word);
    }
    for (const auto& [name, fallback] : used.parameters) {
        if (!values.contains(name) && !fallback) failAt(use.place, "\"{}\" needs {}=...", use.head(), name);
        // emplace() does not touch a value that the use has given.
        values.emplace(name, fallback.value_or(""));
    }

    // What the template does not ask for by name goes to its first element.
    Element stated = readElement(use.place, rest);
    values["tag"] = stated.tag;
    // What the body places by itself must not turn up a second time on the first element.
    if (mentions(used.definition.children, "$tag")) stated.tag.clear();
    if (mentions(used.definition.children, "$text")) stated.caption.reset();

    auto body = substitute(used.definition.children, values, use.place);
    // The children go in after the parameters, so a `$name` in them is not taken for one of this
    // template's. front() exists because define() refuses an empty body and substitute() keeps the
    // number of lines.
    if (!placeChildren(body, use.children)) std::ranges::copy(use.children, std::back_inserter(body.front().children));
    auto elements = expand(body, depth);
    // A body made of conditions may have come to nothing.
    if (!elements.empty()) elements.front().overlay(stated);
    return elements;
}

}
