#pragma once

#include "base/callback.h"
#include "runtime/row.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The data sheets. Each is read on first use, in the current language, and kept until `clearCache`. A sheet that is
/// missing or corrupt is an `Error` that names it. Needs no scene, only the files.
namespace CsvParser {

struct LookUp {
    /// A private copy in place of the shared row.
    bool returnNewObject = false;
    /// A miss is not logged.
    bool ignoreMiss = false;
};

/// The row with that key, or an absent one. A miss is logged.
Row getCsvData(std::string_view name, const TextId& id, LookUp options = {});
/// The quiet form, for an id that may well have no row.
Row findCsvData(std::string_view name, const TextId& id);

/// The `value` of a row of the sheet "config", the game's single settings; absent (and logged) without the row.
Cell getConfig(const TextId& key);

/// Every row, in file order.
std::vector<Row> getCsvRaw(std::string_view name);

struct Query {
    std::string sortKey = "id";
    /// Equal in kind and value: the number 2 does not match the text "2".
    NamedCells filters;
    /// A less-than that takes the place of `sortKey`.
    Callback<bool(const Row&, const Row&)> sortFunc;
};

/// `getCsvList("shop", {.filters = {{"type", 2}}})`. Rows that sort alike stay in file order.
std::vector<Row> getCsvList(std::string_view name, const Query& query = {});

/// The row whose cells equal the filters by their text forms; of several, the one with the largest id. Indexed.
Row getFilteredData(std::string_view name, NamedCells filters);

/// Absent for a sheet without rows.
std::optional<int> getMaxID(std::string_view name);

/// Whether `name` is a plain name, not a path, and such a sheet exists. For names that come from outside.
bool hasSheet(std::string_view name);

void clearCache();

/// While one lives, the sheets are read as packaged, in the pack's own language whatever the current one, and kept
/// apart from the shared copies: so a server that runs in the client's process reads what it would read in its own.
class PackagedReading {
public:
    PackagedReading();
    ~PackagedReading();
    PackagedReading(const PackagedReading&) = delete;
    PackagedReading& operator=(const PackagedReading&) = delete;
};

/// Reads a sheet afresh, in the current language, without caching it.
std::vector<Row> loadFile(std::string_view name, bool castToNumber = true);
/// Reads a sheet as it is packaged: no language file, no translations, rows of equal key all kept.
std::vector<Row> loadArr(std::string_view name, bool castToNumber = false);

/// Replaces "&comma;", "&linefeed;" and "&quot;", and removes "_x000D_".
std::string escapeMiscellaneous(std::string_view text);

/// The digest of the row's values now, to be compared with `Row::hash`.
std::string getHash(const Row& row);
/// `observer` sees every row that is looked up by id, an absent one on a miss.
void setCheckFunc(Callback<void(const Row&)> observer);
void clearCheckFunc();

/// Sheet files are plain text instead of zlib streams.
inline bool noCompress = false;

}
