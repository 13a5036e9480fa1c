#pragma once

#include "base/field.h"

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

/// The number that `text` spells: decimal with an optional fraction and exponent, or "0x" and hex digits, with an
/// optional sign and white space around it.
std::optional<double> toNumber(std::string_view text);

/// A whole number without a fraction, any other with up to 14 significant digits.
std::string numberText(double number);

/// Cuts a fraction off. A number that does not fit is an `Error`.
int toInteger(double number);
std::int64_t toInteger64(double number);

/// A number, a text or nothing: what a sheet cell holds, and what is put into a placeholder.
class Cell {
public:
    Cell() = default;
    Cell(std::nullopt_t) {}
    Cell(std::string text) : kind_(Kind::Text), text_(std::move(text)) {}
    Cell(std::string_view text) : Cell(std::string(text)) {}
    Cell(const char* text) : Cell(std::string(text)) {}

    template <class Number>
        requires(std::is_arithmetic_v<Number> || std::is_enum_v<Number>)
    Cell(Number number) : kind_(Kind::Number), number_(static_cast<double>(number)) {}
    template <class T>
        requires(std::is_arithmetic_v<T> || std::same_as<T, std::string>)
    Cell(const Field<T>& field) : Cell(field.get()) {}
    template <class T>
        requires(std::is_arithmetic_v<T> || std::same_as<T, std::string>)
    Cell(const std::optional<T>& value) : Cell(value ? Cell(*value) : Cell()) {}

    /// A number if the text reads as one, else the text.
    static Cell parse(std::string_view text);

    bool isAbsent() const { return kind_ == Kind::Absent; }
    bool isNumber() const { return kind_ == Kind::Number; }
    bool isText() const { return kind_ == Kind::Text; }
    /// Neither absent nor the empty text. 0 is a value.
    bool has() const { return isNumber() || !text_.empty(); }
    /// Has a value other than the number 0.
    bool isSet() const { return isNumber() ? number_ != 0 : !text_.empty(); }

    /// The number, also of a text that reads as one.
    std::optional<double> numberIf() const;
    double number(double fallback = 0) const { return numberIf().value_or(fallback); }
    /// A fraction is cut off. A number that does not fit is an `Error`.
    int integer(int fallback = 0) const;
    std::int64_t integer64(std::int64_t fallback = 0) const;
    /// The text, also of a number; the fallback when there is no value.
    std::string text(std::string_view fallback = {}) const;

    /// Equal in kind and value: the number 5 is not the text "5".
    bool operator==(const Cell&) const = default;
    /// Absent before numbers before texts; numbers by value, texts by bytes.
    bool operator<(const Cell& other) const;

private:
    enum class Kind { Absent, Number, Text };

    Kind kind_ = Kind::Absent;
    double number_ = 0;
    std::string text_;
};

template <>
struct fmt::formatter<Cell> : fmt::formatter<fmt::string_view> {
    auto format(const Cell& cell, format_context& context) const {
        return fmt::formatter<fmt::string_view>::format(cell.text(), context);
    }
};

/// An id as a parameter: a number or a text, taken by its text form. It borrows a text and allocates nothing, so
/// pass it on but never keep it.
class TextId {
public:
    TextId(std::string_view text) : text_(text) {}
    TextId(const std::string& text) : text_(text) {}
    TextId(const char* text) : text_(text) {}
    TextId(const Cell& cell);

    template <class Number>
        requires(std::is_arithmetic_v<Number> || std::is_enum_v<Number>)
    TextId(Number number) {
        if constexpr (std::is_floating_point_v<Number>) {
            writeReal(number);
        } else {
            writeWhole(static_cast<std::int64_t>(number));
        }
    }
    template <class T>
    TextId(const Field<T>& field) : TextId(field.get()) {}

    TextId(const TextId&) = delete;
    TextId& operator=(const TextId&) = delete;

    std::string_view view() const { return text_; }
    std::string text() const { return std::string(text_); }

private:
    void writeWhole(std::int64_t number);
    void writeReal(double number);

    std::string_view text_;
    char digits_[24];
    std::string owned_;
};
