/*
 * Turns the data files into rows and answers look-ups by key, by filter or for a whole sheet.
 * Queries go through `table`, which keeps one parsed `Table` for a sheet name and calls `load` on
 * first use; `loadFile` and `loadArr` bypass those tables. Two sets of tables stand side by side,
 * and the count of living `PackagedReading` objects decides which one answers. `lastUsed` points
 * into one of the sets, so whatever switches or empties them has to reset it. This state is global
 * and has no lock, so calls must not overlap between threads.
 */
#include "runtime/csv_parser.h"

#include "base/zlib.h"
#include "engine/text/whole_words.h"
#include "runtime/cache_data.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/log.h"
#include "runtime/resources.h"
#include "runtime/sheet.h"
#include "runtime/sheets_kept.h"
#include "runtime/string_util.h"

#include <algorithm>
#include <cctype>

namespace CsvParser {
namespace {

/// Has a column for each language, so no language replaces it.
constexpr std::string_view kErrorSheet = "err_code";

/// A sheet with its rows by key. Of two lines with one key the later holds.
struct Table {
    explicit Table(std::shared_ptr<const Sheet> parsed) : sheet(std::move(parsed)) {
        byKey.reserve(sheet->size());
        for (std::uint32_t row = 0; row < sheet->size(); ++row) byKey.insert_or_assign(std::string(keyOf(row)), row);
    }

    std::string_view keyOf(std::uint32_t row) const { return sheet->textOf(sheet->record(row).key); }

    std::vector<Row> rows() const {
        std::vector<Row> kept;
        kept.reserve(byKey.size());
        // As many keys as rows means that no key repeats, which spares a look-up for each row.
        // Otherwise a row stays only if the index points at it: with the keys 1, 2, 1 the index
        // holds 1 at row 2 and 2 at row 1, so rows 1 and 2 are kept, in file order.
        const bool allDistinct = byKey.size() == sheet->size();
        for (std::uint32_t row = 0; row < sheet->size(); ++row) {
            if (allDistinct || byKey.find(keyOf(row))->second == row) kept.emplace_back(sheet, row);
        }
        return kept;
    }

    std::shared_ptr<const Sheet> sheet;
    TextMap<std::uint32_t> byKey;
    // Empty until `getMaxID` first finds an id; it goes with the table in `clearCache`.
    std::optional<int> maxId;
    /// By the joined names of the filter columns, then by their joined values.
    TextMap<TextMap<Row>> filterIndexes;
};

TextMap<Table> tables;
/// The copies read while a `PackagedReading` lives.
TextMap<Table> packagedTables;
// A count and not a flag, so that readings may nest.
int packagedReadings = 0;
/// The calls of `clearCache`.
int clearings = 0;
/// Look-ups come in runs on one sheet.
Table* lastUsed = nullptr;
Callback<void(const Row&)> checkFunc;

/// A sheet read as packaged, and the bytes of its file: the translations are read at every start and change of
/// language, and mostly find their files as they were.
struct Packaged {
    std::string bytes;
    bool castToNumber = true;
    bool noCompress = false;
    std::shared_ptr<const Sheet> sheet;
};
TextMap<Packaged> packagedSheets;

std::string packagedPath(std::string_view name) {
    return fmt::format("res/data/{}.csv", name);
}

std::string readText(const std::string& path) {
    auto bytes = Resources::getFileData(path);
    if (!bytes) fail("there is no file {}", path);
    return noCompress ? std::move(*bytes) : Zlib::decompress(*bytes, Zlib::Framing::Wrapped);
}

// A language file that is missing or empty falls back to the packaged one, so a language needs
// files only for the sheets that it replaces.
std::string readLocalisedText(std::string_view name) {
    const std::string lang = Localization::getLang();
    if (name != kErrorSheet && lang != GameConfig::default_lang) {
        const std::string path = fmt::format("res/data_{}/{}.csv", lang, name);
        if (Resources::isFileExist(path)) {
            if (std::string text = readText(path); !text.empty()) return text;
        }
    }
    return readText(packagedPath(name));
}

// The file is read on each call, and its bytes decide whether the parsed sheet still holds; only
// decompressing and parsing are saved. The two flags are compared as well, because the same bytes
// give another sheet under other flags.
std::shared_ptr<const Sheet> readPackaged(std::string_view name, const Sheet::Reading& reading) {
    const std::string path = packagedPath(name);
    auto bytes = Resources::getFileData(path);
    if (!bytes) fail("there is no file {}", path);
    const auto kept = packagedSheets.find(name);
    if (kept != packagedSheets.end() && kept->second.bytes == *bytes &&
        kept->second.castToNumber == reading.castToNumber && kept->second.noCompress == noCompress) {
        return kept->second.sheet;
    }
    // Plain text is copied here, since the bytes themselves move into the kept entry below.
    std::string text = noCompress ? *bytes : Zlib::decompress(*bytes, Zlib::Framing::Wrapped);
    auto sheet = std::make_shared<const Sheet>(name, std::move(text), reading);
    packagedSheets.insert_or_assign(std::string(name),
                                    Packaged{std::move(*bytes), reading.castToNumber, noCompress, sheet});
    return sheet;
}

enum class Language { AsPackaged, Current };

// The try block spans the whole function, so an error in reading, decompressing or parsing is
// raised again with the sheet's name in front.
std::shared_ptr<const Sheet> load(std::string_view name, bool castToNumber, Language language) try {
    Sheet::Reading reading{.castToNumber = castToNumber};
    // Returns before `translate` is set, so a packaged sheet never holds translated texts and can
    // be shared whatever the language.
    if (language == Language::AsPackaged) return readPackaged(name, reading);
    if (Localization::hasSheetTexts(name)) {
        reading.translate = [name](std::string_view key, std::string_view column) {
            return Localization::getSheetText(name, key, column);
        };
    }
    return std::make_shared<Sheet>(name, readLocalisedText(name), reading);
} catch (const Error& error) {
    fail("cannot load the sheet \"{}\": {}", name, error.what());
}

// Gives the kept table, loading it on a miss. If `load` fails nothing is inserted, and the next
// call tries again.
Table& table(std::string_view name) {
    // Compares the name alone, not which set the table belongs to. That is right only because
    // `PackagedReading` resets the pointer whenever the set changes.
    if (lastUsed && lastUsed->sheet->name() == name) return *lastUsed;
    const bool isPackaged = packagedReadings > 0;
    TextMap<Table>& kept = isPackaged ? packagedTables : tables;
    auto found = kept.find(name);
    if (found == kept.end()) {
        found =
            kept.emplace(name, Table(load(name, true, isPackaged ? Language::AsPackaged : Language::Current))).first;
    }
    lastUsed = &found->second;
    return *lastUsed;
}

void sortByColumn(std::vector<Row>& rows, const std::string& column) {
    if (column == "__line") return; // they come in file order
    // Each row's cell is read once, ahead of the sort, and not again in every comparison.
    std::vector<std::pair<Cell, Row>> keyed;
    keyed.reserve(rows.size());
    for (const Row& row : rows) keyed.emplace_back(row[column], row);
    std::ranges::stable_sort(keyed, [](const auto& a, const auto& b) { return a.first < b.first; });
    std::ranges::transform(keyed, rows.begin(), [](auto& entry) { return std::move(entry.second); });
}

// Rows come sorted by ascending id and a later one overwrites an earlier one with the same values,
// which is how the largest id wins. The filters must arrive in the order that `getFilteredData`
// sorted them into, or the joined values would not match; only their columns are used here.
TextMap<Row> buildFilterIndex(std::string_view name, const NamedCells& filters) {
    TextMap<Row> index;
    for (const Row& row : getCsvList(name)) {
        std::string values;
        for (const auto& filter : filters) values += "_" + row.text(filter.first);
        index[values] = row;
    }
    return index;
}

/// Without the calls that led here: reading them costs a tenth of a second, and a server that knows newer items than
/// the pack makes many misses.
void logMiss(std::string_view name, std::string_view id) {
    Log::debug("CsvParser.getCsvData miss {} {}", name, id);
}

}

Row findCsvData(std::string_view name, const TextId& id) {
    const Table& rows = table(name);
    const auto found = rows.byKey.find(id.view());
    Row row = found == rows.byKey.end() ? Row() : Row(rows.sheet, found->second);
    // Runs before the caller sees the row, and for a miss too, so the observer must cope with an
    // absent row.
    if (checkFunc) checkFunc(row);
    return row;
}

Row getCsvData(std::string_view name, const TextId& id, LookUp options) {
    Row row = findCsvData(name, id);
    if (!row && !options.ignoreMiss) logMiss(name, id.view());
    // Adding no cells still makes a row apart from the shared one.
    if (row && options.returnNewObject) row = row.with(NamedCells());
    return row;
}

Cell getConfig(const TextId& key) {
    const Row row = getCsvData("config", key);
    return row ? row["value"] : Cell{};
}

std::vector<Row> getCsvRaw(std::string_view name) {
    return table(name).rows();
}

std::vector<Row> getCsvList(std::string_view name, const Query& query) {
    std::vector<Row> rows = getCsvRaw(name);
    for (const auto& filter : query.filters) {
        std::erase_if(rows, [&](const Row& row) { return row[filter.first] != filter.second; });
    }
    if (query.sortFunc) {
        std::ranges::stable_sort(rows, query.sortFunc);
    } else {
        sortByColumn(rows, query.sortKey);
    }
    return rows;
}

Row getFilteredData(std::string_view name, NamedCells filters) {
    // Sorting by column lets one index serve the filters in whatever order they are given: type 2
    // and level 5 always become the columns "_level_type" and the values "_5_2".
    std::ranges::sort(filters, {}, &NamedCells::value_type::first);
    std::string columns;
    std::string values;
    for (const auto& [column, value] : filters) {
        columns += "_" + column;
        values += "_" + value.text();
    }
    // This reference outlives the nested `table` call inside `buildFilterIndex`, which finds the
    // sheet already loaded and so inserts nothing.
    auto& indexes = table(name).filterIndexes;
    auto index = indexes.find(columns);
    if (index == indexes.end()) index = indexes.emplace(columns, buildFilterIndex(name, filters)).first;
    const auto found = index->second.find(values);
    return found == index->second.end() ? Row() : found->second;
}

std::optional<int> getMaxID(std::string_view name) {
    Table& rows = table(name);
    if (!rows.maxId) {
        // An empty optional compares less than any number, so the first id found replaces it and
        // rows without one change nothing. If no row has an id, the result stays empty and the
        // next call walks the rows again.
        for (const Row& row : rows.rows()) rows.maxId = std::max(rows.maxId, row.integerIf("id"));
    }
    return rows.maxId;
}

bool hasSheet(std::string_view name) {
    if (tables.contains(name)) return true;
    // Takes an unsigned char because `isalnum` is undefined for negative values. A name such as
    // "../shop" fails at its first dot, before a path is built from it.
    const auto isNameCharacter = [](unsigned char c) { return std::isalnum(c) || c == '_'; };
    return !name.empty() && std::ranges::all_of(name, isNameCharacter) && Resources::isFileExist(packagedPath(name));
}

// A caller that keeps something derived from the sheets can store this number with it and derive
// it again once the number differs.
int generation() {
    return clearings;
}

// Empties both sets of tables. `packagedSheets` stays, as `readPackaged` checks its entries
// against the file anyway.
void clearCache() {
    ++clearings;
    lastUsed = nullptr;
    tables.clear();
    packagedTables.clear();
    // The names that wrapped lines keep whole come from the sheets, and so does what the models derived from them.
    engine::WholeWords::forget();
    CacheData::clearAll();
}

PackagedReading::PackagedReading() {
    // Only the outermost reading switches the sets, so only it has to drop the pointer, which may
    // lead to the shared copy of a sheet.
    if (packagedReadings++ == 0) lastUsed = nullptr;
}

PackagedReading::~PackagedReading() {
    if (--packagedReadings == 0) lastUsed = nullptr;
}

std::vector<Row> loadFile(std::string_view name, bool castToNumber) {
    // Going through a `Table` drops the earlier of two rows with one key, which `loadArr` does not
    // do.
    return Table(load(name, castToNumber, Language::Current)).rows();
}

std::vector<Row> loadArr(std::string_view name, bool castToNumber) {
    const auto sheet = load(name, castToNumber, Language::AsPackaged);
    std::vector<Row> rows;
    for (std::uint32_t row = 0; row < sheet->size(); ++row) rows.emplace_back(sheet, row);
    return rows;
}

std::string escapeMiscellaneous(std::string_view text) {
    static constexpr std::pair<std::string_view, std::string_view> kEscapes[] = {
        {"&comma;", ","}, {"&linefeed;", "\n"}, {"&quot;", "\""}, {"_x000D_", ""}};
    // The escapes are replaced one after another, each in the result of the one before:
    // "a&comma;b_x000D_" becomes "a,b".
    std::string result(text);
    for (const auto& [escape, meaning] : kEscapes) {
        if (result.find(escape) != std::string::npos) result = StringUtil::replaceAll(result, escape, meaning);
    }
    return result;
}

std::string getHash(const Row& row) {
    return row.currentHash();
}

// There is one observer at a time, and a new one replaces it. Only look-ups through `findCsvData`
// reach it, not lists or filters.
void setCheckFunc(Callback<void(const Row&)> observer) {
    checkFunc = std::move(observer);
}

void clearCheckFunc() {
    checkFunc = nullptr;
}

}
