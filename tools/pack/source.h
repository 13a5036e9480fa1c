#pragma once

#include "base/error.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Reading the files under content/: what all their forms have in common.
namespace pack {

/// How the name of every source file begins in a `Place`.
constexpr std::string_view kContentFolder = "content/";

/// Where something was written. The line is 0 for a file as a whole.
struct Place {
    std::string file;
    int line = 0;

    /// "content/item/texts.txt:12"
    std::string text() const;
};

/// Stops the build with a message that begins with the place.
template <class... Args>
[[noreturn]] void failAt(const Place& place, fmt::format_string<Args...> format, Args&&... args) {
    fail("{}: {}", place.text(), fmt::format(format, std::forward<Args>(args)...));
}

/// A line that says something, without its comment and the blanks around it.
struct Line {
    Place place;
    int indent = 0;
    std::string text;
};

/// A line at the margin and the indented lines that follow it.
struct Block {
    Line head;
    std::vector<Line> body;

    /// All of it as one line.
    std::string joined() const;
};

struct SourceFile {
    std::string name;     ///< below content/: "item/sheets/item.rare.sheet"
    std::string diskPath; ///< where to open it

    std::string feature() const;   ///< "item"
    std::string folder() const;    ///< "item/sheets"
    std::string stem() const;      ///< "item": the file's name up to its first dot
    std::string extension() const; ///< ".sheet"
    Place place() const;

    std::string read() const;
    /// A comment is a "#" between blanks or line ends, outside quotes, and runs to the end of its line.
    std::vector<Line> lines() const;
    std::vector<Block> blocks() const;
};

std::string_view trimmed(std::string_view text);
/// The pieces between separators, trimmed. An empty text has none.
std::vector<std::string> split(std::string_view text, std::string_view separator);
/// Where `wanted` first stands outside double quotes, or `npos`.
std::size_t findUnquoted(std::string_view text, std::string_view wanted, std::size_t from = 0);
/// Whether the character at `at` has a blank or an end of the text on both sides.
bool standsAlone(std::string_view text, std::size_t at);
/// The trimmed pieces between those separators that stand alone, outside quotes.
std::vector<std::string> splitAtLone(std::string_view text, char separator);
/// The pieces between blanks. Blanks in double quotes do not separate, and the quotes are kept.
std::vector<std::string> words(std::string_view text);
bool isQuoted(std::string_view text);
/// `text` without the double quotes around it, if it has them, and with \" and \n resolved.
std::string unquoted(std::string_view text);
std::string replaceAll(std::string text, std::string_view from, std::string_view to);

std::optional<double> toNumber(std::string_view text);
double parseNumber(std::string_view text, const Place& place);
int parseInteger(std::string_view text, const Place& place);

/// A word `name=value`, or a bare `name` with an empty value.
struct Option {
    std::string name;
    std::string value;
};
Option parseOption(std::string_view word);

/// In `pattern`, "*" stands for any characters but "/", and "**" for any at all.
bool matches(std::string_view pattern, std::string_view text);

}
