#pragma once

#include "base/callback.h"
#include "runtime/cell.h"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// Text functions. Texts are UTF-8, and whatever counts or cuts characters counts characters, not bytes.
namespace StringUtil {

/// Without white space at either end.
std::string trim(std::string_view text);
std::string_view trimmedView(std::string_view text);
/// The parts between the separators, empty ones included: "" gives one empty part.
std::vector<std::string> split(std::string_view text, std::string_view separator);
std::vector<std::string_view> splitViews(std::string_view text, std::string_view separator);
std::string join(std::span<const std::string> parts, std::string_view separator);
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);
/// Turns every backslash-n into a line feed.
std::string expandLineBreaks(std::string_view text);

std::vector<std::string> charArray(std::string_view text);
int utf8len(std::string_view text);
/// `numChars` characters from character `startChar`, counted from 1.
std::string utf8sub(std::string_view text, int startChar, int numChars);

/// Whether a typed name may be sent; if not, a toast has said why. The caller checks the length.
bool checkNameLegal(std::string_view name);

// Dates on the device's calendar. Outside the source language the simple form is always used.

std::string ymdFormat(double seconds, bool simple = false);
std::string ymdtFormat(double seconds, bool simple = false);
std::string mdtFormat(double seconds, bool simple = false);

/// "12.5万" or "1.5 K": cut, not rounded, to one decimal. A small number stays as it is.
std::string simplifyNumber(double number);

struct MinMax {
    std::optional<double> min;
    std::optional<double> max;
};

/// The ends of "3-8"; a single number is both.
MinMax getMinMax(const Cell& value);

std::string formatWith(std::string_view pattern, std::span<const Cell> args);

/// Fills printf-style placeholders (%d, %02d, %s, %.1f, %x, %%) from numbers and texts. It is forgiving, since
/// patterns come from sheets: %d cuts a fraction off, %s takes a number, a placeholder without an argument stays.
template <class... Args>
std::string format(std::string_view pattern, const Args&... args) {
    return formatWith(pattern, std::initializer_list<Cell>{Cell(args)...});
}

std::string replaceWith(std::string_view text, std::span<const Cell> args);

/// Fills "{1}", "{2}" ... in that order, up to the first absent argument.
template <class... Args>
std::string replace(std::string_view text, const Args&... args) {
    return replaceWith(text, std::initializer_list<Cell>{Cell(args)...});
}

struct Piece {
    std::string str;
    /// The number of the placeholder; absent for literal text.
    std::optional<int> index;

    bool operator==(const Piece&) const = default;
};

std::vector<Piece> replaceArrWith(std::string_view text, std::span<const Cell> args);

/// The template cut at its numbered placeholders, for labels that style each value on its own.
template <class... Args>
std::vector<Piece> replaceArr(std::string_view text, const Args&... args) {
    return replaceArrWith(text, std::initializer_list<Cell>{Cell(args)...});
}

using Tags = std::map<std::string, Cell, std::less<>>;

/// Gets the tag's value (the tag itself when it has none) and whether it stands inside another tag. Giving nothing
/// leaves the tag's text without its braces.
using TagTransform =
    Callback<std::optional<std::string>(const std::string& value, bool embedded, const std::string& tag)>;

/// Fills "{name}" tags from the inside out, also those that a value brings with it, but never a tag within its own
/// value. A tag without a value stays. Of several maps, `merge` the later ones into the first.
std::string replaceTag(std::string_view text, const Tags& tags);
std::string replaceTag(std::string_view text, const TagTransform& transform, const Tags& tags);

}
