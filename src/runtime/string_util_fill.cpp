/*
 * Fills three kinds of template: printf-style placeholders, numbered braces and named tags.
 * `formatWith` uses up pattern and arguments together from left to right, while `TagFiller`
 * rewrites its text in place and can fill tags inside the values it put there. `bracesFrom` finds
 * the innermost braces for both the tags and `replaceArrWith`. No state outlives a call.
 */
#include "runtime/string_util.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cmath>

namespace StringUtil {
namespace {

constexpr auto npos = std::string_view::npos;

/// How many tags that came with values are filled in one text. Real texts nest two or three deep.
constexpr int kMostNestedFills = 256;

/// The length of the printf-style placeholder at the start of `text`, or 0. Widths have at most two digits.
std::size_t placeholderLength(std::string_view text) {
    // Starts behind the "%". For "%02d" the flags take "0", the width "2" and the kind "d", which
    // gives 4. A space is no flag here, so the "% d" in "100% done" stays text.
    std::size_t end = 1;
    const auto skip = [&](std::string_view signs, std::size_t most) {
        const std::size_t start = end;
        end = std::min({text.find_first_not_of(signs, start), text.size(), start + most});
        return end > start;
    };
    skip("-+0#", 4);
    skip("0123456789", 2);
    if (skip(".", 1)) skip("0123456789", 2);
    return skip("disfgexX", 1) ? end : 0;
}

std::string fillPlaceholder(std::string_view placeholder, const Cell& argument) {
    const char kind = placeholder.back();
    if (kind == 's') return fmt::sprintf(placeholder, argument.text());
    const auto number = argument.numberIf();
    if (!number) return argument.text();
    if (kind == 'f' || kind == 'g' || kind == 'e') return fmt::sprintf(placeholder, *number);
    constexpr double kLargestWhole = 1e18;
    // Below the limit the number fits 64 bits. NaN and infinity fail the comparison too and are
    // written as text.
    return std::abs(*number) < kLargestWhole ? fmt::sprintf(placeholder, toInteger64(*number)) : argument.text();
}

/// The innermost pair of braces that the "{" at `first` leads to.
struct Braces {
    std::size_t open;
    std::size_t close;
    bool embedded;

    std::string_view inside(std::string_view text) const { return text.substr(open + 1, close - open - 1); }
};

// `first` may be npos when the caller found no "{"; then no "}" is found either, which ends the
// caller's loop. In "{a{b}}" the first "}" is at 4 and the last "{" before it at 2, so b comes
// out, embedded.
std::optional<Braces> bracesFrom(std::string_view text, std::size_t first) {
    const std::size_t close = text.find('}', first);
    if (close == npos) return std::nullopt;
    const std::size_t open = text.rfind('{', close);
    return Braces{open, close, open != first};
}

/// Fills tags pass after pass. It remembers which fill brought each byte, so that it can tell a tag within its own
/// value.
class TagFiller {
public:
    TagFiller(std::string_view text, const TagTransform& transform, const Tags& tags)
        : text_(text), origins_(text.size(), kOriginal), transform_(transform), tags_(tags) {}

    std::string run() {
        std::size_t next = text_.find('{');
        while (const auto braces = bracesFrom(text_, next)) {
            const std::string tag(braces->inside(text_));
            // The two braces can come from different fills; the later fill has the higher number,
            // and original text the lowest.
            const int origin = std::max(origins_[braces->open], origins_[braces->close]);
            const auto value = mayFill(tag, origin) ? valueOf(tag, braces->embedded) : std::nullopt;
            if (!value) {
                next = text_.find('{', braces->close);
                continue;
            }
            fill(*braces, *value, {tag, origin});
            // Goes on at the value's last character, since a "{" there can open a tag with the
            // text behind it. The maximum keeps an empty value at position 0 from wrapping below
            // zero.
            next = text_.find('{', std::max<std::size_t>(braces->open + value->size(), 1) - 1);
            // Back to the front, for tags inside values and for outer tags whose inner one has
            // been filled.
            if (next == npos) next = text_.find('{');
        }
        return text_;
    }

private:
    static constexpr int kOriginal = -1;

    struct Fill {
        std::string tag;
        /// The fill that had brought the tag.
        int origin;
    };

    // Follows the fills that led to this tag back to the original text. With a = "{b}" and b =
    // "{a}", "{a}" turns into "{b}" and then into "{a}", which stays, as a is in its own chain.
    // The count limits values that branch into many tags without repeating one.
    bool mayFill(const std::string& tag, int origin) {
        if (origin == kOriginal) return true;
        for (int fill = origin; fill != kOriginal; fill = checkedAt(fills_, fill).origin) {
            if (checkedAt(fills_, fill).tag == tag) return false;
        }
        return ++nestedFills_ <= kMostNestedFills;
    }

    std::optional<std::string> valueOf(const std::string& tag, bool embedded) const {
        const auto found = tags_.find(tag);
        const bool known = found != tags_.end() && !found->second.isAbsent();
        if (!transform_) return known ? std::optional(found->second.text()) : std::nullopt;
        // With a transform there is a text in any case, so an unknown tag loses its braces here
        // instead of staying.
        return transform_(known ? found->second.text() : tag, embedded, tag).value_or(tag);
    }

    void fill(const Braces& braces, const std::string& value, Fill record) {
        const std::size_t length = braces.close - braces.open + 1;
        text_.replace(braces.open, length, value);
        const auto start = origins_.begin() + static_cast<std::ptrdiff_t>(braces.open);
        const auto gap = origins_.erase(start, start + static_cast<std::ptrdiff_t>(length));
        // The fill's number is its index in `fills_`, so this comes before the push. `origins_`
        // must keep one entry for each byte of `text_`.
        origins_.insert(gap, value.size(), static_cast<int>(fills_.size()));
        fills_.push_back(std::move(record));
    }

    std::string text_;
    std::vector<int> origins_;
    std::vector<Fill> fills_;
    int nestedFills_ = 0;
    const TagTransform& transform_;
    const Tags& tags_;
};

// Text that is no number gives an empty piece without an index; "{3}" with two arguments gives an
// empty text with index 3. The size is checked before the conversion to int.
Piece argumentPiece(std::string_view inside, std::span<const Cell> args) {
    const auto number = toNumber(inside);
    if (!number || std::abs(*number) > std::numeric_limits<int>::max()) return {};
    const int index = toInteger(*number);
    const bool given = index == *number && index >= 1 && index <= std::ssize(args);
    return {given ? checkedAt(args, index - 1).text() : "", index};
}

}

std::string formatWith(std::string_view pattern, std::span<const Cell> args) {
    std::string result;
    for (std::size_t sign = pattern.find('%'); sign != npos; sign = pattern.find('%')) {
        result += pattern.substr(0, sign);
        pattern.remove_prefix(sign);
        const std::size_t length = args.empty() ? 0 : placeholderLength(pattern);
        if (length == 0) {
            // Apart from "%%", only the sign is passed over and the rest follows as text: "%d/%d"
            // with 3 alone gives "3/%d".
            result += '%';
            pattern.remove_prefix(pattern.starts_with("%%") ? 2 : 1);
            continue;
        }
        result += fillPlaceholder(pattern.substr(0, length), args.front());
        pattern.remove_prefix(length);
        args = args.subspan(1);
    }
    return result += pattern;
}

std::string replaceWith(std::string_view text, std::span<const Cell> args) {
    std::string result(text);
    for (std::size_t index = 0; index < args.size() && !args[index].isAbsent(); ++index) {
        // Each round searches the result so far, so a "{2}" inside the first argument is filled by
        // the second.
        result = replaceAll(result, fmt::format("{{{}}}", index + 1), args[index].text());
    }
    return result;
}

std::vector<Piece> replaceArrWith(std::string_view text, std::span<const Cell> args) {
    std::vector<Piece> pieces;
    while (const auto braces = bracesFrom(text, text.find('{'))) {
        if (braces->open > 0) pieces.push_back({.str = std::string(text.substr(0, braces->open))});
        pieces.push_back(argumentPiece(braces->inside(text), args));
        text.remove_prefix(braces->close + 1);
    }
    // What follows the last complete braces, including a "{" that is never closed.
    if (!text.empty()) pieces.push_back({.str = std::string(text)});
    return pieces;
}

std::string replaceTag(std::string_view text, const Tags& tags) {
    return replaceTag(text, nullptr, tags);
}

std::string replaceTag(std::string_view text, const TagTransform& transform, const Tags& tags) {
    return TagFiller(text, transform, tags).run();
}

}
