/*
 * Cuts, joins and checks texts, and writes dates and numbers in the form that suits the language.
 * Splitting and trimming work on views into the caller's text, and the versions that return
 * strings copy those views. The character functions all advance through `takeCharacter`, so they
 * agree on what one character is. `replaceAll` is a split followed by a join.
 */
#include "runtime/string_util.h"

#include "runtime/cell.h"
#include "runtime/localization.h"
#include "runtime/ports/screens.h"
#include "runtime/time.h"

#include <cmath>

namespace StringUtil {
namespace {

// Just the six ASCII blanks. Bytes of longer UTF-8 characters match neither test, whether `char`
// is signed or not, so trimming cannot cut into one.
bool isBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

/// Takes the first character off `text`, by the length that its first byte promises.
std::string_view takeCharacter(std::string_view& text) {
    // With a signed `char`, bytes from 0x80 up would be negative and all count as one-byte
    // characters.
    const auto first = static_cast<unsigned char>(text.front());
    const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    const std::string_view character = text.substr(0, length);
    // The size taken, not the length promised: a character cut short at the end of the text is
    // smaller, and removing more than is left is undefined.
    text.remove_prefix(character.size());
    return character;
}

std::optional<std::string> objectionTo(std::string_view name) {
    if (name.empty()) return getSrcText("名字不能为空");
    if (name.find_first_of("'/\\^") != std::string_view::npos) return getSrcText("名字不能包含特殊字符");
    if (trimmedView(name).empty()) return getSrcText("名字不能全为空格");
    return std::nullopt;
}

/// The patterns number the year to the minute from 0 to 4.
std::string formatDate(double seconds, bool simple, std::string_view simpleForm, std::string_view fullForm) {
    const Time::Date date = Time::localDate(seconds);
    const std::string_view form = simple || !Localization::isSourceLang() ? simpleForm : fullForm;
    // The form is chosen at run time, hence `fmt::runtime`; numbered arguments let a form leave
    // out the year.
    return fmt::format(fmt::runtime(form), date.year, date.month, date.day, date.hour, date.minute);
}

struct Unit {
    double value;
    std::string name;
};

// Largest first, since `simplifyNumber` takes the first unit that the number reaches.
std::vector<Unit> numberUnits() {
    const std::string lang = Localization::getLang();
    if (lang == "cn" || lang == "tw") return {{1e8, getSrcText("亿")}, {1e4, getSrcText("万")}};
    return {{1e9, " B"}, {1e6, " M"}, {1e3, " K"}};
}

}

std::string trim(std::string_view text) {
    return std::string(trimmedView(text));
}

std::string_view trimmedView(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    const auto views = splitViews(text, separator);
    return {views.begin(), views.end()};
}

// The views point into `text`, whose characters must outlive them. "a,,b" cut at "," gives "a", ""
// and "b".
std::vector<std::string_view> splitViews(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    // An empty separator would be found at 0 without shortening the text, and the loop would never
    // end; the text stays whole instead.
    while (!separator.empty()) {
        const std::size_t end = text.find(separator);
        if (end == std::string_view::npos) break;
        parts.push_back(text.substr(0, end));
        text.remove_prefix(end + separator.size());
    }
    parts.push_back(text);
    return parts;
}

std::string join(std::span<const std::string> parts, std::string_view separator) {
    return fmt::format("{}", fmt::join(parts, separator));
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    if (text.find(from) == std::string_view::npos) return std::string(text);
    return join(split(text, from), to);
}

std::string expandLineBreaks(std::string_view text) {
    return replaceAll(text, "\\n", "\n");
}

std::vector<std::string> charArray(std::string_view text) {
    std::vector<std::string> characters;
    while (!text.empty()) characters.emplace_back(takeCharacter(text));
    return characters;
}

int utf8len(std::string_view text) {
    int length = 0;
    for (; !text.empty(); ++length) takeCharacter(text);
    return length;
}

// A start below 1 counts as 1, and a range past the end is cut short. For ("añb", 2, 1) one
// character is skipped and "ñ" taken.
std::string utf8sub(std::string_view text, int startChar, int numChars) {
    for (int position = 1; position < startChar && !text.empty(); ++position) takeCharacter(text);
    std::string taken;
    for (int count = 0; count < numChars && !text.empty(); ++count) taken += takeCharacter(text);
    return taken;
}

bool checkNameLegal(std::string_view name) {
    const auto objection = objectionTo(name);
    if (objection) ports::showToast(*objection);
    return !objection;
}

std::string ymdFormat(double seconds, bool simple) {
    return formatDate(seconds, simple, "{0:04}-{1}-{2}", "{0:04}年{1}月{2}日");
}

std::string ymdtFormat(double seconds, bool simple) {
    return formatDate(seconds, simple, "{0:04}.{1}.{2}  {3:02}:{4:02}", "{0:04}年{1}月{2}日 {3:02}点{4:02}分");
}

std::string mdtFormat(double seconds, bool simple) {
    return formatDate(seconds, simple, "{1}.{2} {3:02}:{4:02}", "{1}月{2}日 {3:02}点{4:02}分");
}

std::string simplifyNumber(double number) {
    for (const Unit& unit : numberUnits()) {
        // With the K unit, 1999 becomes 19.99, is cut to 19 and shows as 1.9 K. Negative numbers
        // reach no unit and get none.
        if (unit.value <= number) return numberText(std::floor(number * 10 / unit.value) / 10) + unit.name;
    }
    return numberText(number);
}

MinMax getMinMax(const Cell& value) {
    if (!value.isText()) return {value.number(), value.number()};
    const auto parts = split(value.text(), "-");
    // There is at least one part, so `parts[0]` exists; "7" has no second part and gives 7 for
    // both ends.
    return {toNumber(parts[0]), toNumber(parts[parts.size() > 1 ? 1 : 0])};
}

}
