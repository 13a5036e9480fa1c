/*
 * Separates markup from the text it stands in. scanAll() prepares the text once, then parseOne()
 * takes out one tag after another and files it by position; a tag that isWellFormed() refuses
 * stays visible. parse() looks for display tags, which style(), insert(), interval() and sleep()
 * later read for one position at a time, while parseClause() looks for dialogue tags and has
 * ClauseList build the clauses. Tags are kept as text, so these readers parse the parameters anew.
 */
#include "runtime/ubb.h"

#include "base/utf8.h"
#include "runtime/cell.h"
#include "runtime/color_util.h"
#include "runtime/csv_parser.h"
#include "runtime/ports/screens.h"
#include "runtime/string_util.h"
#include "runtime/web_view.h"

#include <algorithm>

namespace Ubb {
namespace {

constexpr std::string_view kDisplayHeads[] = {
    "[color=",    "[/color]",      "[quality=", "[/quality]", "[size=",      "[/size]",
    "[interval=", "[/interval]",   "[sleep=",   "[item=",     "[item_name=", "[actv_stage=",
    "[sheet:",    "[charge_name=", "[time=",    "[url=",      "[plain="};
constexpr std::string_view kClauseHeads[] = {"[qa=", "[/qa]", "[dialog="};

constexpr engine::Color kHighlight{255, 199, 132};
constexpr engine::Color kLink{106, 172, 239};

/// A tag whose parameter is a number, and the numbers that make sense in it.
struct NumberTag {
    std::string_view head;
    double min;
    double max;
};

constexpr NumberTag kSize{"[size=", 1, 200};
constexpr NumberTag kInterval{"[interval=", 0, 60};
constexpr NumberTag kSleep{"[sleep=", 0, 60};
constexpr NumberTag kTime{"[time=", 0, 253402214400}; // up to the last day of the year 9999
// The bounds keep the number within an int for style().
constexpr NumberTag kQuality{"[quality=", -1e9, 1e9};

/// Absent for a tag of another kind.
std::optional<std::string_view> parameterOf(std::string_view tag, std::string_view head) {
    if (!tag.starts_with(head) || !tag.ends_with(']')) return std::nullopt;
    return tag.substr(head.size(), tag.size() - head.size() - 1);
}

std::optional<double> numberWithin(std::string_view text, double min, double max) {
    const auto number = toNumber(text);
    // An empty optional compares less than `min`, so text that is no number fails the first test.
    return number >= min && number <= max ? number : std::nullopt;
}

std::optional<double> numberOf(std::string_view tag, const NumberTag& kind) {
    return numberWithin(parameterOf(tag, kind.head).value_or(""), kind.min, kind.max);
}

// Takes three channels or more, each from 0 to 255: "[color=255,0,300]" gives no colour, and so
// stays text.
std::optional<engine::Color> colorOf(std::string_view tag) {
    const std::string_view text = parameterOf(tag, "[color=").value_or("");
    const auto parts = StringUtil::splitViews(text, ",");
    const auto isChannel = [](std::string_view part) { return numberWithin(part, 0, 255).has_value(); };
    if (parts.size() < 3 || !std::ranges::all_of(parts, isChannel)) return std::nullopt;
    return ColorUtil::getC3B(text);
}

struct CellAddress {
    std::string_view sheet;
    std::string_view column;
    std::string_view id;
};

/// Of the tags that insert a cell in the highlight colour.
std::optional<CellAddress> addressOf(std::string_view tag) {
    if (const auto id = parameterOf(tag, "[actv_stage=")) return CellAddress{"actv_stage", "name", *id};
    if (const auto id = parameterOf(tag, "[charge_name=")) return CellAddress{"charge", "name", *id};
    // "[sheet:hero.name=12]" gives sheet "hero", column "name" and id "12".
    const std::string_view text = parameterOf(tag, "[sheet:").value_or("");
    const std::size_t dot = text.find('.');
    const std::size_t equals = text.find('=');
    // A missing dot is npos, the largest value, so the second comparison covers it together with a
    // dot that comes after the equals sign.
    if (equals == std::string_view::npos || dot > equals) return std::nullopt;
    return CellAddress{text.substr(0, dot), text.substr(dot + 1, equals - dot - 1), text.substr(equals + 1)};
}

constexpr std::string_view kHexDigits = "0123456789abcdef";

/// Of the hexadecimal text that `plain` makes; absent for any other.
std::optional<std::string> fromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        // Accepts lower-case digits, as plain() writes them: "5b" is 5 * 16 + 11 = 91, the byte of
        // "[".
        const std::size_t high = kHexDigits.find(hex[i]);
        const std::size_t low = kHexDigits.find(hex[i + 1]);
        if (high == std::string_view::npos || low == std::string_view::npos) return std::nullopt;
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

// Decides whether a tag leaves the text. A quality tag is not measured here: with a number out of
// range it vanishes, and style() passes over it. Ids are not looked up either; insert() deals with
// unknown ones.
bool isWellFormed(std::string_view tag) {
    if (const auto hex = parameterOf(tag, "[plain=")) return fromHex(*hex).has_value();
    for (const NumberTag& kind : {kSize, kInterval, kSleep, kTime}) {
        if (tag.starts_with(kind.head)) return numberOf(tag, kind).has_value();
    }
    if (tag.starts_with("[color=")) return colorOf(tag).has_value();
    if (tag.starts_with("[url=")) return tag.find('|') != std::string_view::npos;
    if (!tag.starts_with("[sheet:")) return true;
    const auto address = addressOf(tag);
    return address && CsvParser::hasSheet(address->sheet);
}

Parsed scanAll(std::string_view text, std::span<const std::string_view> heads) {
    // Repair and expansion come first because parseOne() counts positions in the characters that
    // are finally shown.
    Parsed scan{.text = StringUtil::expandLineBreaks(Utf8::repaired(text))};
    for (std::optional<std::size_t> next = 0; next;) next = parseOne(scan, heads, *next);
    return scan;
}

Row rowOf(std::string_view sheet, std::string_view id) {
    return CsvParser::hasSheet(sheet) ? CsvParser::findCsvData(sheet, id) : Row();
}

// An item without a row shows as its own tag in the running style.
Insert itemInsert(const std::string& tag, std::string_view id, const Style& running, bool tappable) {
    const Row item = rowOf("item", id);
    if (!item) return {tag, running};
    Insert piece{item.text("name"), {ColorUtil::ofQuality(item.integer("quality")), running.size}};
    if (tappable) piece.onTap = [baseId = item.id()] { ports::openItemDetail(baseId); };
    return piece;
}

Insert cellInsert(const std::string& tag, const CellAddress& address, const Style& running) {
    const Row row = rowOf(address.sheet, address.id);
    if (!row || row[address.column].isAbsent()) return {tag, running};
    return {row.text(address.column), {kHighlight, running.size}};
}

// The parameter is the link, a bar and the label; a single part serves as both. A link that is not
// http or https still shows its label, but cannot be tapped.
Insert linkInsert(std::string_view parameter, const Style& running) {
    const auto parts = StringUtil::split(parameter, "|");
    Insert piece{parts[parts.size() > 1 ? 1 : 0], {kLink, running.size}};
    if (WebView::isWebLink(parts[0])) piece.onTap = [link = parts[0]] { WebView::openLink(link); };
    return piece;
}

std::optional<Insert> insertOf(const std::string& tag, const Style& running) {
    if (const auto id = parameterOf(tag, "[item=")) return itemInsert(tag, *id, running, true);
    if (const auto id = parameterOf(tag, "[item_name=")) return itemInsert(tag, *id, running, false);
    if (const auto address = addressOf(tag)) return cellInsert(tag, *address, running);
    if (const auto parameter = parameterOf(tag, "[url=")) return linkInsert(*parameter, running);
    if (const auto time = numberOf(tag, kTime)) return Insert{StringUtil::mdtFormat(*time), running};
    // "-" has an odd length, which fromHex() refuses. An empty fallback would decode to an empty
    // text and turn each remaining tag, such as a colour, into a blank insert.
    if (const auto text = fromHex(parameterOf(tag, "[plain=").value_or("-")))
        return Insert{Utf8::repaired(*text), running};
    return std::nullopt;
}

class ClauseList {
public:
    void addText(std::string_view text) {
        if (text.empty()) return;
        // While a question is open, text fills its `stack` instead of becoming lines.
        if (question_) {
            auto& stack = std::get<Question>(clauses_[*question_]).stack;
            std::ranges::move(StringUtil::split(text, "^"), std::back_inserter(stack));
            return;
        }
        for (std::string& line : StringUtil::split(text, "|")) {
            if (!line.empty()) clauses_.emplace_back(std::move(line));
        }
    }

    void addTag(std::string_view tag) {
        if (tag == "[/qa]") question_.reset();
        if (const auto dialog = parameterOf(tag, "[dialog=")) clauses_.emplace_back(Jump{std::string(*dialog)});
        if (const auto answers = parameterOf(tag, "[qa=")) {
            // The size before the append is the index of the new question. An index stays valid
            // when `clauses_` reallocates, which a pointer would not.
            question_ = clauses_.size();
            clauses_.emplace_back(Question{.answers = StringUtil::split(*answers, "^")});
        }
    }

    std::vector<Clause> take() { return std::move(clauses_); }

private:
    std::vector<Clause> clauses_;
    /// The index of the question that is open.
    std::optional<std::size_t> question_;
};

}

const Tags& Parsed::at(int position) const {
    static const Tags none;
    const auto found = tags.find(position);
    return found == tags.end() ? none : found->second;
}

Parsed parse(std::string_view text) {
    return scanAll(text, kDisplayHeads);
}

// Hexadecimal digits hold no bracket or backslash, so neither the scan nor the expansion of line
// breaks can act on the content: "[b]" becomes "[plain=5b625d]".
std::string plain(std::string_view text) {
    std::string tag = "[plain=";
    for (const char byte : text) {
        // A char above 127 may be negative, which would index outside the digits.
        const auto value = static_cast<unsigned char>(byte);
        tag += kHexDigits[value / 16];
        tag += kHexDigits[value % 16];
    }
    return tag + "]";
}

std::optional<std::size_t> parseOne(Parsed& scan, std::span<const std::string_view> heads, std::size_t start) {
    const std::size_t open = scan.text.find('[', start);
    // With no "[" left `open` is npos, and the search from there finds nothing either.
    const std::size_t close = scan.text.find(']', open);
    if (close == std::string::npos) return std::nullopt;
    const std::string tag = scan.text.substr(open, close - open + 1);
    const bool known = std::ranges::any_of(heads, [&](std::string_view head) { return tag.starts_with(head); });
    // Going on at the closing bracket leaves the refused text in place and still moves the scan
    // forward.
    if (!known || !isWellFormed(tag)) return close;
    // In "ab[size=30]c" the tag stands at byte 2 and gets position 3, that of the "c" once the tag
    // is gone. Adjoining tags share a position, in their order.
    scan.tags[StringUtil::utf8len(std::string_view(scan.text).substr(0, open)) + 1].push_back(tag);
    scan.text.erase(open, tag.size());
    return open;
}

// Tags apply in order, so the later of two colours wins.
void style(const Tags& tags, Style& running, const Style& defaultStyle) {
    for (const std::string& tag : tags) {
        if (const auto color = colorOf(tag)) running.color = *color;
        if (const auto quality = numberOf(tag, kQuality)) running.color = ColorUtil::ofQuality(toInteger(*quality));
        if (const auto size = numberOf(tag, kSize)) running.size = *size;
        if (tag == "[/color]" || tag == "[/quality]") running.color = defaultStyle.color;
        if (tag == "[/size]") running.size = defaultStyle.size;
    }
}

// Runs from the end and skips tags that give no piece, such as colours.
std::optional<Insert> insert(const Tags& tags, const Style& running) {
    for (auto tag = tags.rbegin(); tag != tags.rend(); ++tag) {
        if (auto piece = insertOf(*tag, running)) return piece;
    }
    return std::nullopt;
}

// The first timing tag of the position decides, unlike in insert(), where the last one does.
// Absent means that the current pace goes on.
std::optional<double> interval(const Tags& tags, double defaultInterval) {
    for (const std::string& tag : tags) {
        if (tag == "[/interval]") return defaultInterval;
        if (const auto seconds = numberOf(tag, kInterval)) return seconds;
    }
    return std::nullopt;
}

double sleep(const Tags& tags) {
    for (const std::string& tag : tags) {
        if (const auto seconds = numberOf(tag, kSleep)) return *seconds;
    }
    return 0;
}

// Hands over the text before each position, then the tag there. "Hi|Bye[qa=Yes^No]d1^d2[/qa]" has
// tags at 7 and 12 and gives the lines "Hi" and "Bye", then a question with the answers "Yes" and
// "No" and the stack "d1" and "d2".
std::vector<Clause> parseClause(std::string_view text) {
    const Parsed scan = scanAll(text, kClauseHeads);
    ClauseList clauses;
    int start = 1;
    for (const auto& [position, tags] : scan.tags) {
        clauses.addText(StringUtil::utf8sub(scan.text, start, position - start));
        clauses.addTag(tags.front());
        start = position;
    }
    clauses.addText(StringUtil::utf8sub(scan.text, start, StringUtil::utf8len(scan.text)));
    return clauses.take();
}

}
