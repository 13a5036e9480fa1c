/*
 * Converts between texts and numbers for sheet cells and ids. toNumber tries a fast path for short
 * plain decimals, then a general one for signs, white space, exponents and hex. Cell builds its
 * conversions on toNumber, numberText and the checked integer casts, while TextId writes a number
 * into its own buffer and exposes a view of it.
 */
#include "runtime/cell.h"

#include "runtime/string_util.h"

#include <charconv>
#include <cmath>
#include <tuple>

namespace {

/// Doubles below this size convert to a 64-bit integer.
constexpr double kWholeLimit = 9223372036854775808.0;

// The size test comes first because casting a larger double to 64 bits is undefined; it also turns
// away infinities and NaN.
bool isWhole(double number) {
    return std::abs(number) < kWholeLimit && number == std::trunc(number);
}

/// Most cells are a few digits with at most one point. Both sides of the division are exact, so it rounds correctly.
std::optional<double> readShortDecimal(std::string_view text) {
    // Fifteen digits stay below 2^53, so both integers convert to double without rounding.
    constexpr std::size_t kExactDigits = 15;
    if (text.size() > kExactDigits || text.empty() || text == ".") return std::nullopt;
    std::int64_t digits = 0;
    std::int64_t scale = 0; // until the point
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            // Digits collect as if there were no point, and scale grows only after one: "12.50"
            // ends as 1250 and 100, which gives 12.5.
            digits = digits * 10 + (c - '0');
            scale *= 10;
        } else if (c == '.' && scale == 0) {
            scale = 1;
        } else {
            return std::nullopt;
        }
    }
    return scale > 1 ? static_cast<double>(digits) / static_cast<double>(scale) : static_cast<double>(digits);
}

std::optional<double> readUnsigned(std::string_view digits) {
    // from_chars would accept "inf", "nan" and a minus sign, so the first character must be a
    // digit or a point; this also refuses a second sign, as in "+-5".
    if (digits.empty() || !((digits[0] >= '0' && digits[0] <= '9') || digits[0] == '.')) return std::nullopt;
    const char* end = digits.data() + digits.size();
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
        std::uint64_t whole = 0;
        const auto read = std::from_chars(digits.data() + 2, end, whole, 16);
        if (read.ec != std::errc() || read.ptr != end) return std::nullopt;
        return static_cast<double>(whole);
    }
    double number = 0;
    const auto read = std::from_chars(digits.data(), end, number);
    // Unread characters at the end make the whole text no number, so "12abc" stays a text.
    if (read.ec != std::errc() || read.ptr != end) return std::nullopt;
    return number;
}

}

std::optional<double> toNumber(std::string_view text) {
    if (const auto number = readShortDecimal(text)) return number;
    text = StringUtil::trimmedView(text);
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) text.remove_prefix(1);
    const auto size = readUnsigned(text);
    return size && negative ? std::optional(-*size) : size;
}

// 5.0 gives "5", and 0.1 + 0.2 gives "0.3", because 14 digits hide the rounding error.
std::string numberText(double number) {
    return isWhole(number) ? std::to_string(static_cast<std::int64_t>(number)) : fmt::format("{:.14g}", number);
}

std::int64_t toInteger64(double number) {
    // Written as a negated "less than" so that NaN, for which each comparison is false, fails too.
    if (!(std::abs(number) < kWholeLimit)) fail("{} is too large for a whole number", number);
    return static_cast<std::int64_t>(number);
}

int toInteger(double number) {
    const std::int64_t whole = toInteger64(number);
    if (!std::in_range<int>(whole)) fail("{} is too large for an int", whole);
    return static_cast<int>(whole);
}

Cell Cell::parse(std::string_view text) {
    const auto number = toNumber(text);
    return number ? Cell(*number) : Cell(text);
}

std::optional<double> Cell::numberIf() const {
    return isNumber() ? number_ : toNumber(text_);
}

int Cell::integer(int fallback) const {
    return toInteger(number(fallback));
}

// The fallback is returned as an integer and never passes through a double, which could round it
// above 2^53.
std::int64_t Cell::integer64(std::int64_t fallback) const {
    const auto value = numberIf();
    return value ? toInteger64(*value) : fallback;
}

std::string Cell::text(std::string_view fallback) const {
    if (isNumber()) return numberText(number_);
    return text_.empty() ? std::string(fallback) : text_;
}

// Kinds compare in the order in which the enum declares them, so reordering Kind changes how cells
// sort.
bool Cell::operator<(const Cell& other) const {
    return std::tie(kind_, number_, text_) < std::tie(other.kind_, other.number_, other.text_);
}

// text_ is declared before owned_ and so is initialised first; it can point at the copy only in
// the body.
TextId::TextId(const Cell& cell) : owned_(cell.text()) {
    text_ = owned_;
}

// The longest 64-bit number takes 20 characters with its sign, so 24 suffice and the result needs
// no check.
void TextId::writeWhole(std::int64_t number) {
    text_ = {digits_, std::to_chars(std::begin(digits_), std::end(digits_), number).ptr};
}

void TextId::writeReal(double number) {
    if (isWhole(number)) return writeWhole(static_cast<std::int64_t>(number));
    owned_ = numberText(number);
    text_ = owned_;
}
