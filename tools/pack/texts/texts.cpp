/*
 * Gathers source texts with their English and writes them out as language tables. A phrase is
 * parsed into source and English, and englishOf decides whether it needs a translation and where
 * that comes from: the phrase itself or the source texts added earlier. So readTexts must run
 * before anything that leaves its English out, and writeTexts after everything that adds texts.
 */
#include "tools/pack/texts/texts.h"

#include "base/utf8.h"
#include "tools/pack/pack.h"
#include "tools/pack/sheets/sheets.h"

#include <algorithm>
#include <cctype>

namespace pack {
namespace {

constexpr std::string_view kSeparator = " // ";
// Chinese punctuation and Japanese kana lie below this range, so they do not count as Chinese by
// themselves.
constexpr char32_t kFirstIdeograph = 0x3400;
constexpr char32_t kLastIdeograph = 0x9fff;

std::string withBreaksSpelt(const std::string& text) {
    return replaceAll(text, "\n", "\\n");
}

/// A placeholder that the source text lacks would never be filled in.
void checkPlaceholders(const std::string& source, const std::string& english, const Place& place) {
    for (auto open = english.find('{'); open != std::string::npos; open = english.find('{', open + 1)) {
        const auto close = english.find_first_not_of("0123456789", open + 1);
        // Only digits between braces make a placeholder: {0} is checked, while {} and {name} are
        // passed over. One that only the source has is not reported.
        if (close == std::string::npos || close == open + 1 || english[close] != '}') continue;
        const std::string placeholder = english.substr(open, close + 1 - open);
        if (source.find(placeholder) == std::string::npos) failAt(place, "only the English has {}", placeholder);
    }
}

}

Phrase parsePhrase(std::string_view text) {
    text = trimmed(text);
    // One pair of quotes may hold both halves, as in `"source // English"`; then the separator
    // inside them counts. Otherwise a quoted half may contain " // " without being split there.
    const bool together = isQuoted(text);
    const auto at = together ? text.find(kSeparator) : findUnquoted(text, kSeparator);
    if (at == std::string_view::npos) return {unquoted(text)};
    const std::string_view source = text.substr(0, at);
    const std::string_view english = text.substr(at + kSeparator.size());
    // Each half holds one of the outer quotes, which is cut off here. Blanks inside the quotes are
    // kept.
    if (together) return {unquoted(source.substr(1)), unquoted(english.substr(0, english.size() - 1))};
    return {unquoted(trimmed(source)), unquoted(trimmed(english))};
}

// "Lead#metal" gives "Lead". The mark stays if nothing stands before or after it, or if capitals,
// blanks or other signs follow, as in "A#B".
std::string_view withoutContext(std::string_view text) {
    const auto mark = text.rfind('#');
    if (mark == std::string_view::npos || mark == 0 || mark + 1 == text.size()) return text;
    const std::string_view context = text.substr(mark + 1);
    const bool isContext =
        std::ranges::all_of(context, [](unsigned char c) { return std::islower(c) || std::isdigit(c) || c == '_'; });
    return isContext ? text.substr(0, mark) : text;
}

bool hasChinese(std::string_view text) {
    // Plain ASCII cannot hold Chinese, so it is not decoded at all.
    if (std::ranges::none_of(text, [](unsigned char byte) { return byte >= 0x80; })) return false;
    return std::ranges::any_of(Utf8::decode(text),
                               [](char32_t c) { return c >= kFirstIdeograph && c <= kLastIdeograph; });
}

void Texts::add(Table& table, const std::string& source, const std::string& english, const Place& place) {
    // An existing entry is left alone, so the first place is kept for the message. Repeating a
    // source with the same English is fine.
    const auto [found, added] = table.try_emplace(source, English{english, place});
    if (added || found->second.text == english) return;
    failAt(place, "\"{}\" is \"{}\" here and \"{}\" at {}; name its meaning, as in \"{}#{}\"", withBreaksSpelt(source),
           english, found->second.text, found->second.place.text(),
           withBreaksSpelt(std::string(withoutContext(source))), "word");
}

void Texts::addSourceText(const Phrase& phrase, const Place& place) {
    // The key has its line breaks spelt as \n, and englishOf must look it up in the same form. A
    // phrase that needs no English is not added.
    if (const auto english = englishOf(phrase, place))
        add(sourceTexts_, withBreaksSpelt(phrase.source), *english, place);
}

void Texts::addLayoutText(const Phrase& phrase, const Place& place) {
    if (const auto english = englishOf(phrase, place)) add(layoutTexts_, phrase.source, *english, place);
}

void Texts::addCell(const std::string& sheet, const std::string& id, const std::string& column, const Phrase& phrase,
                    const Place& place) {
    const auto english = englishOf(phrase, place);
    if (!english) return;
    if (withoutContext(phrase.source) != phrase.source) failAt(place, "a cell is its own text and names no meaning");
    const std::string source = withBreaksSpelt(phrase.source);
    // Cells are numbered from 1 in the order they are added. The fields must keep the order of the
    // headings in write; the source fills both "text" and "cn".
    cells_.push_back({std::to_string(cells_.size() + 1), sheet, id, column, source, withBreaksSpelt(*english), source});
}

// The phrase's own English wins. Without it, a text that has no Chinese, such as "12/30", needs no
// translation and gives nothing, while Chinese must already be among the source texts or the build
// stops.
std::optional<std::string> Texts::englishOf(const Phrase& phrase, const Place& place) const {
    if (phrase.english) {
        checkPlaceholders(phrase.source, *phrase.english, place);
        return phrase.english;
    }
    if (!hasChinese(phrase.source)) return std::nullopt;
    const auto found = sourceTexts_.find(withBreaksSpelt(phrase.source));
    if (found == sourceTexts_.end()) failAt(place, "\"{}\" needs its \" // English\"", withBreaksSpelt(phrase.source));
    return found->second.text;
}

void Texts::write(Pack& pack) const {
    for (const auto& [sheet, texts] : {std::pair("lang_src_text", &sourceTexts_), {"lang_ui_text", &layoutTexts_}}) {
        std::vector<std::vector<std::string>> lines{{"id", "en", "cn"}};
        for (const auto& [source, english] : *texts) {
            // The id keeps its "#meaning", which tells equal texts apart, and the "cn" column
            // drops it.
            lines.push_back({source, withBreaksSpelt(english.text), std::string(withoutContext(source))});
        }
        writeCsv(pack, sheet, lines);
    }
    std::vector<std::vector<std::string>> lines{{"id", "sheet", "sheet_id", "column", "text", "en", "cn"}};
    lines.insert(lines.end(), cells_.begin(), cells_.end());
    writeCsv(pack, "lang_sheet_text", lines);
}

void readTexts(Pack& pack) {
    for (const SourceFile& file : pack.sources("*/texts*.txt")) {
        for (const Block& block : file.blocks()) {
            // Joining the block lets a long text run over several indented lines, with a blank in
            // place of each break.
            const Phrase phrase = parsePhrase(block.joined());
            if (!phrase.english) failAt(block.head.place, "a text is written as \"source // English\"");
            pack.texts().addSourceText(phrase, block.head.place);
        }
    }
}

void writeTexts(Pack& pack) {
    pack.texts().write(pack);
}

}
