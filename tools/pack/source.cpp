/*
 * Reads source files into lines and blocks, and offers the small text tools that parsers build on.
 * A file is cut into lines, which lose their comments and blanks, and blocks gathers indented
 * lines under the unindented one before them. Quotes are recognised in one place, closingQuote, on
 * which comments, words and the quote-aware searches all rely. Errors stop the build with the
 * place that each line carries.
 */
#include "tools/pack/source.h"

#include "base/utf8.h"
#include "engine/files.h"

#include <charconv>
#include <cmath>

namespace pack {
namespace {

// Must list the same characters as isBlank. The carriage return is among them, so Windows line
// ends vanish in trimming.
constexpr std::string_view kBlanks = " \t\r";
constexpr auto kNone = std::string_view::npos;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

/// Where the quote that opens at `at` closes. Only one at the start of a word or value opens, so 6" is plain text.
std::size_t closingQuote(std::string_view text, std::size_t at) {
    if (text[at] != '"' || (at > 0 && !isBlank(text[at - 1]) && text[at - 1] != '=')) return kNone;
    // A backslash skips the character after it, so \" does not close. A quote that never closes
    // counts as plain text.
    for (std::size_t i = at + 1; i < text.size(); i += text[i] == '\\' ? 2 : 1) {
        if (text[i] == '"') return i;
    }
    return kNone;
}

std::string_view withoutComment(std::string_view text) {
    if (text.find('#') == kNone) return text;
    // A "#" that touches other text is passed over: `icon #fff # white` becomes `icon #fff `.
    for (auto at = findUnquoted(text, "#"); at != kNone; at = findUnquoted(text, "#", at + 1)) {
        if (standsAlone(text, at)) return text.substr(0, at);
    }
    return text;
}

std::string_view fileNameOf(std::string_view path) {
    // Without a slash, rfind gives npos, and adding 1 wraps it to 0, which keeps the whole path.
    return path.substr(path.rfind('/') + 1);
}

}

std::string Place::text() const {
    if (file.empty()) return "the builder";
    return line > 0 ? fmt::format("{}:{}", file, line) : file;
}

std::string Block::joined() const {
    std::string text = head.text;
    for (const Line& line : body) text += ' ' + line.text;
    return text;
}

std::string SourceFile::feature() const {
    return name.substr(0, name.find('/'));
}

std::string SourceFile::folder() const {
    const auto slash = name.rfind('/');
    return slash == kNone ? "" : name.substr(0, slash);
}

std::string SourceFile::stem() const {
    const std::string_view file = fileNameOf(name);
    return std::string(file.substr(0, file.find('.')));
}

std::string SourceFile::extension() const {
    const std::string_view file = fileNameOf(name);
    const auto dot = file.rfind('.');
    return dot == kNone ? "" : std::string(file.substr(dot));
}

Place SourceFile::place() const {
    return {std::string(kContentFolder) + name};
}

std::string SourceFile::read() const {
    return engine::files::readOrFail(diskPath);
}

std::vector<Line> SourceFile::lines() const {
    const std::string all = read();
    std::vector<Line> result;
    Place at = place();
    for (std::size_t begin = 0, end = 0; begin < all.size(); begin = end + 1) {
        // The last line may lack its line break; then it ends with the text.
        end = std::min(all.find('\n', begin), all.size());
        // Counts empty and comment lines too, so that places agree with an editor.
        ++at.line;
        const std::string_view line = withoutComment(std::string_view(all).substr(begin, end - begin));
        const std::string_view text = trimmed(line);
        if (!Utf8::isValid(text)) failAt(at, "this line is not UTF-8");
        // Both views point into `all`, so their distance is the number of blanks in front; a tab
        // counts as one. Lines left empty are dropped, and therefore do not end a block.
        if (!text.empty()) result.push_back({at, static_cast<int>(text.data() - line.data()), std::string(text)});
    }
    return result;
}

std::vector<Block> SourceFile::blocks() const {
    std::vector<Block> result;
    for (Line& line : lines()) {
        if (line.indent == 0) {
            result.push_back({std::move(line)});
        } else if (result.empty()) {
            failAt(line.place, "this indented line continues nothing");
        } else {
            result.back().body.push_back(std::move(line));
        }
    }
    return result;
}

std::string_view trimmed(std::string_view text) {
    const auto begin = text.find_first_not_of(kBlanks);
    return begin == kNone ? std::string_view() : text.substr(begin, text.find_last_not_of(kBlanks) + 1 - begin);
}

// Knows nothing of quotes. "a,,b" gives "a", "" and "b", and a separator at the end adds an empty
// piece.
std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    for (std::size_t begin = 0, end = 0; !text.empty() && end != kNone; begin = end + separator.size()) {
        end = text.find(separator, begin);
        pieces.emplace_back(trimmed(text.substr(begin, end - begin)));
    }
    return pieces;
}

// `wanted` must not be empty, and `from` should lie outside quotes, because the scan cannot know
// what opened before it.
std::size_t findUnquoted(std::string_view text, std::string_view wanted, std::size_t from) {
    for (std::size_t at = from; at < text.size(); ++at) {
        if (text[at] == wanted.front() && text.substr(at).starts_with(wanted)) return at;
        // Jumps to the closing quote, and the loop then steps past it.
        if (const auto close = closingQuote(text, at); close != kNone) at = close;
    }
    return kNone;
}

bool standsAlone(std::string_view text, std::size_t at) {
    return (at == 0 || isBlank(text[at - 1])) && (at + 1 == text.size() || isBlank(text[at + 1]));
}

// With '/', "a / b/c" gives "a" and "b/c". Unlike split, it returns one empty piece for an empty
// text.
std::vector<std::string> splitAtLone(std::string_view text, char separator) {
    const std::string_view wanted(&separator, 1);
    std::vector<std::string> pieces;
    std::size_t begin = 0;
    for (auto at = findUnquoted(text, wanted); at != kNone; at = findUnquoted(text, wanted, at + 1)) {
        if (!standsAlone(text, at)) continue;
        pieces.emplace_back(trimmed(text.substr(begin, at - begin)));
        begin = at + 1;
    }
    pieces.emplace_back(trimmed(text.substr(begin)));
    return pieces;
}

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> result;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::size_t begin = at;
        for (; at < text.size() && !isBlank(text[at]); ++at) {
            // Quotes may also open after "=", so `name="a b" c` gives two words, `name="a b"` and
            // `c`.
            if (const auto close = closingQuote(text, at); close != kNone) at = close;
        }
        if (at > begin) result.emplace_back(text.substr(begin, at - begin));
    }
    return result;
}

bool isQuoted(std::string_view text) {
    // The quote that opens first must close at the very end, so `"a" "b"` does not count.
    return !text.empty() && closingQuote(text, 0) == text.size() - 1;
}

// The escapes are resolved even where there are no quotes around the text.
std::string unquoted(std::string_view text) {
    if (isQuoted(text)) text = text.substr(1, text.size() - 2);
    return replaceAll(replaceAll(std::string(text), "\\\"", "\""), "\\n", "\n");
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    // Goes on behind each replacement, so a `to` that contains `from` is not replaced again.
    // `from` must not be empty.
    for (auto at = text.find(from); at != kNone; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::optional<double> toNumber(std::string_view text) {
    // from_chars does not accept a leading plus.
    if (text.starts_with('+')) text.remove_prefix(1);
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Refuses leftovers, as in "12px", and also "inf" and "nan", which from_chars would take.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number)) return std::nullopt;
    return number;
}

double parseNumber(std::string_view text, const Place& place) {
    const auto number = toNumber(text);
    if (!number) failAt(place, "\"{}\" is not a number", text);
    return *number;
}

int parseInteger(std::string_view text, const Place& place) {
    const auto number = toNumber(text);
    // "3.0" and "1e3" pass, "2.5" does not. The range is checked before the cast, which is
    // undefined for a double that does not fit.
    if (!number || *number != std::floor(*number) || std::abs(*number) > std::numeric_limits<int>::max()) {
        failAt(place, "\"{}\" is not a whole number", text);
    }
    return static_cast<int>(*number);
}

Option parseOption(std::string_view word) {
    // Splits at the first "=", so `a=b=c` has the value "b=c".
    const auto sign = word.find('=');
    return {std::string(word.substr(0, sign)), sign == kNone ? "" : unquoted(word.substr(sign + 1))};
}

bool matches(std::string_view pattern, std::string_view text) {
    const auto star = pattern.find('*');
    if (star == kNone) return pattern == text;
    if (text.substr(0, star) != pattern.substr(0, star)) return false;

    const bool crossesFolders = pattern.substr(star).starts_with("**");
    pattern.remove_prefix(star + (crossesFolders ? 2 : 1));
    // Whatever follows the last star must end the text; checking this first spares hopeless
    // attempts.
    if (!text.ends_with(pattern.substr(pattern.rfind('*') + 1))) return false;
    for (std::size_t at = star; at <= text.size(); ++at) {
        if (matches(pattern, text.substr(at))) return true;
        // A single star may reach up to a slash but not take it, so the slash itself is still
        // tried as the start of the rest.
        if (!crossesFolders && at < text.size() && text[at] == '/') break;
    }
    return false;
}

}
