/*
 * Splits a schema text into words, numbers and fixed tokens, and reports problems with their
 * source and line. Between calls `rest_` starts at the next token or is empty: the constructor and
 * each method that takes a token end in `advance`, which skips blanks and comments. The peeking
 * methods can therefore look at the first character directly.
 */
#include "base/wire/scanner.h"

#include "base/error.h"

#include <algorithm>
#include <charconv>

namespace wire {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

}

Scanner::Scanner(std::string_view text, std::string source) : rest_(text), source_(std::move(source)) {
    advance(0);
}

bool Scanner::atNumber() const {
    return !atEnd() && isDigit(rest_.front());
}

std::string_view Scanner::peekWord() const {
    if (atEnd() || !isLetter(rest_.front())) return {};
    return {rest_.begin(), std::ranges::find_if(rest_, [](char c) { return !isLetter(c) && !isDigit(c); })};
}

bool Scanner::accept(std::string_view token) {
    // A token that starts with a letter must match a whole word: "int" is not accepted in front of
    // "integer". Other tokens need only be a prefix. An empty token is not allowed, as `front`
    // needs a character.
    const bool found = isLetter(token.front()) ? peekWord() == token : rest_.starts_with(token);
    if (found) advance(token.size());
    return found;
}

void Scanner::expect(std::string_view token) {
    if (!accept(token)) refuse(fmt::format("expected \"{}\"", token));
}

std::string Scanner::word() {
    std::string found(peekWord());
    if (found.empty()) refuse("expected a name");
    advance(found.size());
    return found;
}

int Scanner::number() {
    if (!atNumber()) refuse("expected a number");
    int value = 0;
    const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value);
    // The error covers digits that overflow an int, the comparison those that fit but exceed the
    // limit.
    if (error != std::errc() || value > kMaxTag) refuse(fmt::format("a number may be at most {}", kMaxTag));
    advance(static_cast<std::size_t>(end - rest_.data()));
    return value;
}

std::string Scanner::place() const {
    return fmt::format("{}:{}", source_, line_);
}

void Scanner::refuse(std::string_view problem) const {
    fail("{}: {}", place(), problem);
}

void Scanner::advance(std::size_t length) {
    constexpr std::string_view kBlanks = " \t\r\n";
    rest_.remove_prefix(length);
    for (bool inComment = false; !atEnd(); rest_.remove_prefix(1)) {
        const char c = rest_.front();
        // Only skipped characters are counted, so a token that is taken must not contain a line
        // break.
        if (c == '\n') ++line_;
        // A comment runs from # up to the line break, which is itself a blank and so is skipped as
        // well.
        inComment = c == '#' || (inComment && c != '\n');
        if (!inComment && kBlanks.find(c) == std::string_view::npos) break;
    }
}

}
