/*
 * Searches a text for a pattern written in the style of Lua's, with classes, sets, repeats and
 * anchors, and tells only whether it occurs. The pattern is checked as a whole first; then a
 * matcher is tried at each start in the text, backtracking by recursion wherever an item may
 * repeat or be absent. Patterns that are malformed or nest too deep count as not found. Matching
 * goes byte by byte, so a character of several bytes in UTF-8 takes several items.
 */
#include "ui/filter_pattern.h"

#include <cctype>
#include <optional>

namespace FilterPattern {
namespace {

/// A step deeper than this gives up: a filter is typed by hand and short.
constexpr int kMostDepth = 200;

// Thrown from any depth of the recursion to drop the whole search at once; find turns it into
// false.
struct Malformed {};

// Both come as unsigned char because the cctype functions are undefined for the negative values
// that a plain char may hold.
bool classMatches(unsigned char c, unsigned char cls) {
    bool matches = false;
    switch (std::tolower(cls)) {
    case 'a': matches = std::isalpha(c) != 0; break;
    case 'd': matches = std::isdigit(c) != 0; break;
    case 'l': matches = std::islower(c) != 0; break;
    case 'u': matches = std::isupper(c) != 0; break;
    case 's': matches = std::isspace(c) != 0; break;
    case 'w': matches = std::isalnum(c) != 0; break;
    case 'x': matches = std::isxdigit(c) != 0; break;
    case 'p': matches = std::ispunct(c) != 0; break;
    case 'c': matches = std::iscntrl(c) != 0; break;
    // Returns at once, past the inversion below, so any other character after "%" stands for
    // itself: "%." matches just a dot.
    default: return cls == c;
    }
    // A capital letter inverts its class: "%D" is anything but a digit.
    return std::isupper(cls) ? !matches : matches;
}

class Matcher {
public:
    Matcher(std::string_view text, std::string_view pattern) : text_(text), pattern_(pattern) {}

    /// The end of a match that starts at `s`, or none.
    std::optional<std::size_t> match(std::size_t s, std::size_t p, int depth = 0) {
        // Only items with a suffix recurse, so the depth grows with their number and not with the
        // length of the text.
        if (depth > kMostDepth) throw Malformed{};
        while (p < pattern_.size()) {
            const char c = pattern_[p];
            // Captures change nothing of what matches.
            if (c == '(' || c == ')') {
                ++p;
                continue;
            }
            // Anywhere but at the very end of the pattern, "$" is an ordinary character.
            if (c == '$' && p + 1 == pattern_.size()) return s == text_.size() ? std::optional(s) : std::nullopt;
            const std::size_t next = itemEnd(p);
            const char suffix = next < pattern_.size() ? pattern_[next] : '\0';
            if (suffix == '*' || suffix == '+' || suffix == '-') return repeat(s, p, next, suffix, depth);
            if (suffix == '?') {
                // Tried with the character first; if the rest of the pattern then fails, the loop
                // goes on as though the item were not there.
                if (single(s, p, next)) {
                    if (const auto end = match(s + 1, next + 1, depth + 1)) return end;
                }
                p = next + 1;
                continue;
            }
            if (!single(s, p, next)) return std::nullopt;
            ++s;
            p = next;
        }
        return s;
    }

private:
    /// Where the single-character item at `p` ends.
    std::size_t itemEnd(std::size_t p) const {
        if (pattern_[p] == '%') {
            if (p + 1 >= pattern_.size()) throw Malformed{};
            return p + 2;
        }
        if (pattern_[p] != '[') return p + 1;
        std::size_t q = p + 1;
        if (q < pattern_.size() && pattern_[q] == '^') ++q;
        // A "]" right after the opening is one of the set's characters.
        do {
            if (q >= pattern_.size()) throw Malformed{};
            if (pattern_[q] == '%') {
                if (q + 1 >= pattern_.size()) throw Malformed{};
                ++q;
            }
            // Running past the end must not end the loop: the condition sends it round once more,
            // so that the check at the top throws.
            ++q;
        } while (q >= pattern_.size() || pattern_[q] != ']');
        return q + 1;
    }

    bool single(std::size_t s, std::size_t p, std::size_t end) const {
        if (s >= text_.size()) return false;
        const auto c = static_cast<unsigned char>(text_[s]);
        switch (pattern_[p]) {
        case '.': return true;
        case '%': return classMatches(c, static_cast<unsigned char>(pattern_[p + 1]));
        // `end` is one past the item, so `end - 1` is the closing "]".
        case '[': return inSet(c, p, end - 1);
        default: return static_cast<unsigned char>(pattern_[p]) == c;
        }
    }

    /// `p` is the "[", `close` the "]".
    bool inSet(unsigned char c, std::size_t p, std::size_t close) const {
        bool complement = false;
        ++p;
        if (pattern_[p] == '^') {
            complement = true;
            ++p;
        }
        for (; p < close; ++p) {
            if (pattern_[p] == '%') {
                ++p;
                if (classMatches(c, static_cast<unsigned char>(pattern_[p]))) return !complement;
            } else if (p + 2 < close && pattern_[p + 1] == '-') {
                if (static_cast<unsigned char>(pattern_[p]) <= c && c <= static_cast<unsigned char>(pattern_[p + 2]))
                    return !complement;
                p += 2;
            } else if (static_cast<unsigned char>(pattern_[p]) == c) {
                return !complement;
            }
        }
        return complement;
    }

    std::optional<std::size_t> repeat(std::size_t s, std::size_t p, std::size_t next, char suffix, int depth) {
        if (suffix == '-') {
            // Shortest first: the rest of the pattern is tried before one more character is taken.
            // It ends at the latest at the end of the text, where single is false.
            for (std::size_t at = s;; ++at) {
                if (const auto end = match(at, next + 1, depth + 1)) return end;
                if (!single(at, p, next)) return std::nullopt;
            }
        }
        // Longest first: count all that fit, then give them back one by one. For "a*ab" on "aaab"
        // the count is 3; taking 3 leaves "b" and fails, taking 2 leaves "ab" and matches.
        std::size_t count = 0;
        while (single(s + count, p, next)) ++count;
        const std::size_t least = suffix == '+' ? 1 : 0;
        // The test comes before the decrement, so `taken` runs from `count` down to `least`
        // inclusive. For "+" with a count of 0 the test is 1 > 1, and the body never runs.
        for (std::size_t taken = count + 1; taken-- > least;) {
            if (const auto end = match(s + taken, next + 1, depth + 1)) return end;
        }
        return std::nullopt;
    }

    std::string_view text_;
    std::string_view pattern_;
};

/// A pattern that is well formed must be so whatever the text.
bool wellFormed(std::string_view pattern) {
    // Parentheses are counted only outside sets and not after "%", so "[(]" and "%(" are well
    // formed. The matcher itself skips parentheses and would not notice an unpaired one.
    int open = 0;
    for (std::size_t p = 0; p < pattern.size(); ++p) {
        const char c = pattern[p];
        if (c == '%') {
            if (++p >= pattern.size()) return false;
        } else if (c == '[') {
            std::size_t q = p + 1;
            if (q < pattern.size() && pattern[q] == '^') ++q;
            do {
                if (q >= pattern.size()) return false;
                if (pattern[q] == '%' && ++q >= pattern.size()) return false;
                ++q;
            } while (q >= pattern.size() || pattern[q] != ']');
            // Rests on the "]", which the loop's own increment then passes.
            p = q;
        } else if (c == '(') {
            ++open;
        } else if (c == ')') {
            // A ")" before its "(" fails at once, even if the totals would come out equal, as in
            // ")(".
            if (--open < 0) return false;
        }
    }
    return open == 0;
}

}

bool find(std::string_view text, std::string_view pattern) {
    if (!wellFormed(pattern)) return false;
    const bool anchored = !pattern.empty() && pattern.front() == '^';
    const std::string_view body = anchored ? pattern.substr(1) : pattern;
    Matcher matcher(text, body);
    try {
        // The end of the text is a start too, so that a pattern able to match nothing, such as
        // "a*", is found even in an empty text.
        for (std::size_t start = 0; start <= text.size(); ++start) {
            if (matcher.match(start, 0)) return true;
            // After a leading "^" only the first start counts.
            if (anchored) return false;
        }
    } catch (const Malformed&) {
        return false;
    }
    return false;
}

}
