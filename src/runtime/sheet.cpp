/*
 * Turns CSV text, or a list of named cells, into a table of slots in row order, each a 64-bit word
 * with a number or the place of a text in `text_`. Column names are found through an
 * open-addressing hash table that is filled as columns are added. Slots hold offsets rather than
 * pointers, so the text may grow and move. Digests come last, when slots and text are complete.
 */
#include "runtime/sheet.h"

#include "runtime/csv_parser.h"
#include "runtime/string_util.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// `slot` returns a reference to this for an unknown column, so it must outlive every sheet.
constexpr Sheet::Slot kNoCell;

/// Calls `visit` with each cell of the line and its index. Only the last cell is trimmed.
template <class Visit>
void forEachCell(std::string_view line, Visit visit) {
    for (std::size_t index = 0;; ++index) {
        const std::size_t comma = line.find(',');
        // The trim also takes the carriage return off a line that ends in CR LF. A line "a,b," has
        // three cells, the last one empty; quotes have no meaning here.
        if (comma == std::string_view::npos) return visit(StringUtil::trimmedView(line), index);
        visit(line.substr(0, comma), index);
        line.remove_prefix(comma + 1);
    }
}

/// Names up to this long are told apart by their keys alone.
constexpr std::size_t kKeyedLength = 16;
constexpr std::size_t kWordBytes = 8;

/// Up to eight bytes, the first in the lowest byte of the word.
std::uint64_t wordOf(std::string_view bytes) {
    // Both branches give the same word: "ab" is 0x6261. Callers pass at most eight bytes.
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&word, bytes.data(), std::min(bytes.size(), kWordBytes));
    } else {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            word |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (CHAR_BIT * i);
        }
    }
    return word;
}

// Text with neither sign is taken to hold no escape, so it can stay where it is in the file.
bool mayHoldEscapes(std::string_view text) {
    return std::ranges::any_of(text, [](char c) { return c == '&' || c == '_'; });
}

}

Sheet::Slot Sheet::Slot::ofNumber(double number) {
    // NaN has many bit patterns, and some could pass for the mark of an absent cell or a text; all
    // are made the one standard NaN.
    return Slot(std::bit_cast<std::uint64_t>(std::isnan(number) ? std::numeric_limits<double>::quiet_NaN() : number));
}

Sheet::Slot Sheet::Slot::ofText(std::size_t offset, std::size_t length) {
    if (length >> kLengthBits != 0 || offset >> kOffsetBits != 0) fail("there is too much text for a sheet");
    // The 1 keeps an empty text at offset 0 apart from an absent cell.
    return Slot(kAbsent + 1 + (offset << kLengthBits | length));
}

/// Cells point into the file's text where they can. Changed ones go behind it once nothing looks into it any more.
class Sheet::Parser {
public:
    Parser(Sheet& sheet, const Reading& reading) : sheet_(sheet), reading_(reading), file_(sheet.text_) {}

    void run() {
        const auto lines = StringUtil::splitViews(file_, "\n");
        forEachCell(lines.front(), [this](std::string_view name, std::size_t index) {
            sheet_.columns_.emplace_back(name);
            sheet_.indexColumn(index);
        });
        sheet_.records_.reserve(lines.size() - 1);
        sheet_.slots_.reserve((lines.size() - 1) * sheet_.columns_.size());
        for (std::size_t index = 1; index < lines.size(); ++index) {
            if (!StringUtil::trimmedView(lines[index]).empty()) readRow(lines[index], static_cast<int>(index) + 1);
        }
        // Must be the last step, since the append may move the text that `file_` and the lines
        // look into.
        sheet_.text_ += changed_;
    }

private:
    // The key is the first cell as written, before any translation, and each cell of the row is
    // translated under it. A row with too many cells fails; a short one is filled up with absent
    // cells, so that each row takes exactly `width` slots.
    void readRow(std::string_view line, int lineNumber) {
        const std::size_t width = sheet_.columns_.size();
        std::string_view key;
        forEachCell(line, [&](std::string_view text, std::size_t index) {
            if (index >= width) fail("line {} has more cells than the header", lineNumber);
            if (index == 0) key = text;
            sheet_.slots_.push_back(readCell(text, key, sheet_.columns_[index]));
        });
        sheet_.records_.push_back({.key = inFile(key), .line = lineNumber});
        sheet_.slots_.resize(sheet_.records_.size() * width);
    }

    // Translation comes before the number test, so a translated "12" can become a number. A
    // translated text lives only in this call and is no part of the file, so it must be copied to
    // `changed_` even without escapes.
    Slot readCell(std::string_view text, std::string_view key, std::string_view column) {
        const auto translated = reading_.translate ? reading_.translate(key, column) : std::nullopt;
        if (translated) text = *translated;
        if (reading_.castToNumber) {
            if (const auto number = toNumber(text)) return Slot::ofNumber(*number);
        }
        if (!translated && !mayHoldEscapes(text)) return inFile(text);
        const std::size_t start = changed_.size();
        changed_ += CsvParser::escapeMiscellaneous(text);
        // The offset counts from where `changed_` will be appended: with a file of 1000 bytes and
        // 20 changed bytes so far, it is 1020.
        return Slot::ofText(file_.size() + start, changed_.size() - start);
    }

    // The text must be a view into `file_`, or the pointer difference means nothing. An empty one
    // gets offset 0, wherever it points.
    Slot inFile(std::string_view text) const {
        return Slot::ofText(text.empty() ? 0 : static_cast<std::size_t>(text.data() - file_.data()), text.size());
    }

    Sheet& sheet_;
    const Reading& reading_;
    std::string_view file_;
    std::string changed_;
};

Sheet::Sheet(std::string_view name, std::string text, const Reading& reading) : name_(name), text_(std::move(text)) {
    Parser(*this, reading).run();
    for (std::uint32_t row = 0; row < size(); ++row) records_[row].digest = digestOf(row);
}

// A repeated column overwrites its earlier slot, which `Row::with` relies on. The slot is added
// together with the column, so both vectors keep the same length.
Sheet::Sheet(std::string_view name, const NamedCells& cells, std::string_view key, int line) : name_(name) {
    for (const auto& [column, cell] : cells) {
        const std::optional<std::size_t> known = columnOf(column);
        if (!known) {
            columns_.push_back(column);
            indexColumn(columns_.size() - 1);
            slots_.emplace_back();
        }
        const Slot filled = cell.isNumber() ? Slot::ofNumber(cell.number()) : append(cell.text());
        slots_[known.value_or(columns_.size() - 1)] = cell.isAbsent() ? kNoCell : filled;
    }
    // The digest reads the finished slots, so the record is made after the loop. The key is stored
    // as a text of its own and does not enter the digest.
    records_.push_back({.key = append(key), .line = line, .digest = digestOf(0)});
}

const Sheet::Slot& Sheet::slot(std::uint32_t row, std::string_view column) const {
    const std::optional<std::size_t> found = columnOf(column);
    return found ? slots_[row * columns_.size() + *found] : kNoCell;
}

// Up to 16 bytes, head, tail and length hold the whole name: "reward_id_2" splits into "reward_i"
// and "d_2". A longer name keeps its first and last eight bytes, so two such names can share a key
// and must be compared in full.
Sheet::ColumnKey Sheet::keyOf(std::string_view name) {
    const std::size_t tailStart = std::max(kWordBytes, name.size() > kKeyedLength ? name.size() - kWordBytes : 0);
    return {.head = wordOf(name.substr(0, kWordBytes)),
            .tail = wordOf(name.substr(std::min(tailStart, name.size()))),
            .length = static_cast<std::uint32_t>(name.size())};
}

namespace {

std::size_t placeOf(const auto& key, std::size_t mask) {
    constexpr std::uint64_t kMixer = 0x9E3779B97F4A7C15;
    constexpr std::uint64_t kOtherMixer = 0xC2B2AE3D27D4EB4F;
    constexpr int kFold = 29;
    std::uint64_t hash = (key.head * kMixer) ^ ((key.tail + key.length) * kOtherMixer);
    // Multiplication carries only upwards, so the high bits are folded down before the mask keeps
    // the low ones.
    hash ^= hash >> kFold;
    return static_cast<std::size_t>(hash) & mask;
}

}

void Sheet::indexColumn(std::size_t index) {
    // The table stays at most half full, so a probe always meets a free entry and ends. One column
    // gives 8 entries, and the fifth makes it 32. The nested calls find the table large enough and
    // do not grow it again.
    if (2 * columns_.size() > columnTable_.size()) {
        // Grown, and filled again in the order of the columns, so that the later of two namesakes still holds.
        columnTable_.assign(std::bit_ceil(std::max<std::size_t>(8, 4 * columns_.size())), {});
        for (std::size_t earlier = 0; earlier < index; ++earlier) indexColumn(earlier);
    }
    ColumnKey key = keyOf(columns_[index]);
    // Stored plus one, as 0 marks a free entry.
    key.column = static_cast<std::uint32_t>(index + 1);
    const std::size_t mask = columnTable_.size() - 1;
    for (std::size_t place = placeOf(key, mask);; place = (place + 1) & mask) {
        ColumnKey& entry = columnTable_[place];
        if (entry.column == 0 || (entry.sameName(key) && columns_[entry.column - 1] == columns_[index])) {
            entry = key;
            return;
        }
    }
}

std::optional<std::size_t> Sheet::columnOf(std::string_view name) const {
    // Without columns there is no table to probe, and the mask would wrap around.
    if (columnTable_.empty()) return {};
    const ColumnKey key = keyOf(name);
    const std::size_t mask = columnTable_.size() - 1;
    for (std::size_t place = placeOf(key, mask);; place = (place + 1) & mask) {
        const ColumnKey& entry = columnTable_[place];
        if (entry.column == 0) return {};
        const bool isLong = name.size() > kKeyedLength;
        if (entry.sameName(key) && (!isLong || columns_[entry.column - 1] == name)) return entry.column - 1;
    }
}

Cell Sheet::cellOf(const Slot& slot) const {
    if (slot.isNumber()) return slot.number();
    return slot.isAbsent() ? Cell() : Cell(textOf(slot));
}

// Rotating and multiplying at each column, absent ones included, makes the order of the values
// count. The added 1 keeps a number apart from a text whose hash has the same bits. Column names,
// key and line are left out.
std::uint64_t Sheet::digestOf(std::uint32_t row) const {
    constexpr std::uint64_t kMixer = 0x9E3779B97F4A7C15;
    std::uint64_t digest = 0;
    for (std::size_t column = 0; column < columns_.size(); ++column) {
        const Slot& slot = slots_[row * columns_.size() + column];
        if (!slot.isAbsent()) {
            digest ^= slot.isNumber() ? std::bit_cast<std::uint64_t>(slot.number()) : TextHash()(textOf(slot));
        }
        digest = (std::rotl(digest, 29) + (slot.isNumber() ? 1 : 0)) * kMixer;
    }
    return digest;
}

Sheet::Slot Sheet::append(std::string_view text) {
    text_ += text;
    return Slot::ofText(text_.size() - text.size(), text.size());
}
