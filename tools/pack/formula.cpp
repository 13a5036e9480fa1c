/*
 * Finds each $(...) in a text, works out what stands in the brackets and puts the result in its
 * place. The whole formula is first looked up as a name, so that a variable may hold plain text;
 * otherwise Calculator parses it by recursive descent. There sum calls product, product calls
 * power and power calls operand, so what binds tighter sits deeper, and all of them eat from the
 * front of one shared view, rest_.
 */
#include "tools/pack/formula.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace pack {
namespace {

// The span is the last number less the first, so 1..100000 passes with 99,999 and 0..100000 is
// refused.
constexpr int kMaxRange = 100'000;

// Holds views and references only, so the formula, the variables and the place must outlive it.
class Calculator {
public:
    Calculator(std::string_view text, const Variables& variables, const Place& place)
        : text_(text), rest_(text), variables_(variables), place_(place) {}

    double result() {
        const double value = sum();
        if (!trimmed(rest_).empty()) complain();
        if (!std::isfinite(value)) failAt(place_, "$({}) has no finite result", text_);
        return value;
    }

private:
    double sum() {
        for (double value = product();;) {
            if (take('+')) {
                value += product();
            } else if (take('-')) {
                value -= product();
            } else {
                return value;
            }
        }
    }

    double product() {
        for (double value = power();;) {
            if (take('*')) {
                value *= power();
            } else if (take('/')) {
                value /= power();
            } else if (take('%')) {
                value = std::fmod(value, power());
            } else {
                return value;
            }
        }
    }

    // The exponent is read by power itself, so 2^3^2 is 2^9 = 512 and 2^-1 works; the minus is
    // taken before the base, so -2^2 is -4.
    double power() {
        if (take('-')) return -power();
        const double base = operand();
        return take('^') ? std::pow(base, power()) : base;
    }

    double operand() {
        if (take('(')) return lastArgument();
        // The failed take above has already cut the blanks in front, so the word starts at once.
        const auto end = std::ranges::find_if(rest_, [](char c) { return !isNameCharacter(c) && c != '.'; });
        const std::string word(rest_.begin(), end);
        rest_.remove_prefix(word.size());
        if (word.empty()) complain();
        if (const auto number = toNumber(word)) return *number;
        if (take('(')) return call(word);

        const auto value = variables_(word);
        if (!value) failAt(place_, "$({}): there is no \"{}\" here", text_, word);
        return value->empty() ? 0 : parseNumber(*value, place_);
    }

    // The opening bracket is already eaten; lastArgument eats the closing one.
    double call(const std::string& function) {
        if (function == "floor") return std::floor(lastArgument());
        if (function == "ceil") return std::ceil(lastArgument());
        if (function == "round") return std::round(lastArgument());
        if (function != "min" && function != "max") failAt(place_, "there is no function \"{}\"", function);
        const double first = sum();
        if (!take(',')) complain();
        const double second = lastArgument();
        return function == "min" ? std::min(first, second) : std::max(first, second);
    }

    double lastArgument() {
        const double value = sum();
        if (!take(')')) complain();
        return value;
    }

    bool take(char c) {
        rest_ = trimmed(rest_);
        if (!rest_.starts_with(c)) return false;
        rest_.remove_prefix(1);
        return true;
    }

    [[noreturn]] void complain() const { failAt(place_, "cannot make sense of $({})", text_); }

    std::string_view text_;
    std::string_view rest_;
    const Variables& variables_;
    const Place& place_;
};

std::size_t closingBracket(std::string_view text, std::size_t open, const Place& place) {
    int depth = 0;
    for (std::size_t at = open; at < text.size(); ++at) {
        if (text[at] == '(') ++depth;
        if (text[at] == ')' && --depth == 0) return at;
    }
    failAt(place, "a \"$(\" is not closed");
}

std::string evaluate(const std::string& formula, const Variables& variables, const Place& place) {
    if (const auto text = variables(formula)) return *text;
    // Fourteen digits hide binary rounding: 0.1+0.2 comes out as 0.3.
    return fmt::format("{:.14g}", Calculator(formula, variables, place).result() + 0.0); // the sum turns -0 into 0
}

}

std::string expandFormulas(std::string text, const Variables& variables, const Place& place) {
    for (auto at = text.find("$("); at != std::string::npos; at = text.find("$(", at)) {
        const std::size_t close = closingBracket(text, at + 1, place);
        const std::string value = evaluate(text.substr(at + 2, close - at - 2), variables, place);
        text.replace(at, close + 1 - at, value);
        // Steps over the result, so a value that itself holds "$(" is not expanded again.
        at += value.size();
    }
    return text;
}

std::optional<Range> parseRange(std::string_view text, const Place& place) {
    const auto ends = split(text, "..");
    if (ends.size() != 2 || !toNumber(ends[0]) || !toNumber(ends[1])) return std::nullopt;
    const Range range{parseInteger(ends[0], place), parseInteger(ends[1], place)};
    // Counted in double, since the difference of two far ends could overflow an int.
    const double span = static_cast<double>(range.last) - range.first;
    if (span < 0 || span >= kMaxRange) failAt(place, "the range {} is empty or too long", text);
    return range;
}

bool isNameCharacter(char c) {
    // isalnum is undefined for negative values, which a byte of UTF-8 text can have as a plain
    // char.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

}
