#pragma once

#include "base/callback.h"
#include "engine/color.h"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

/// Rich-text markup: tags in square brackets that colour and size a text, time its typing and insert names and links.
/// Other players write it too, so a tag that is malformed stays text.
///
/// To build a label, walk the positions 1 to length + 1: apply `style`, emit the `insert`, then emit the character.
namespace Ubb {

/// The whole bracket texts that stood at one position, in order.
using Tags = std::vector<std::string>;

struct Parsed {
    /// Without the tags, and with backslash-n turned into line feeds.
    std::string text;
    /// By the position of the character that follows them, counted in characters from 1.
    std::map<int, Tags> tags;

    /// Empty where none stands.
    const Tags& at(int position) const;
};

Parsed parse(std::string_view text);

/// A tag that shows `text` as it stands, neither scanned for tags nor read as markup: for what another player wrote,
/// put into one of our texts.
std::string plain(std::string_view text);

/// One step of the scan, from the byte `start` of `scan.text`: takes the next bracket text out if it begins with one
/// of the heads. Returns where to go on, or nothing when the scan is over.
std::optional<std::size_t> parseOne(Parsed& scan, std::span<const std::string_view> heads, std::size_t start);

struct Style {
    engine::Color color;
    double size = 0;
};

/// Applies the colour and size tags to the running style. Tags do not nest: a closing one restores the default.
void style(const Tags& tags, Style& running, const Style& defaultStyle);

struct Insert {
    std::string text;
    Style style;
    /// Absent when the piece cannot be tapped.
    Callback<void()> onTap;
};

/// The piece that the last insert tag of the position gives.
std::optional<Insert> insert(const Tags& tags, const Style& running);

/// The seconds between pieces from this position on, if a tag changes them.
std::optional<double> interval(const Tags& tags, double defaultInterval);
/// The extra seconds before this position's piece.
double sleep(const Tags& tags);

struct Question {
    std::vector<std::string> answers;
    /// The dialogue to go on with, for each answer.
    std::vector<std::string> stack;

    bool operator==(const Question&) const = default;
};

struct Jump {
    std::string dialog;

    bool operator==(const Jump&) const = default;
};

/// A line, a question or a jump to another dialogue.
using Clause = std::variant<std::string, Question, Jump>;

std::vector<Clause> parseClause(std::string_view text);

}
