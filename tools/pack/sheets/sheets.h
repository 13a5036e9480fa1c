#pragma once

#include "tools/pack/source.h"
#include "tools/pack/texts/texts.h"

#include <map>
#include <string>
#include <vector>

namespace pack {

class Pack;

struct Cell {
    Phrase value;
    Place place;
};

struct SheetRow {
    std::string id;
    Place place;
    std::map<std::string, Cell, std::less<>> cells;

    /// Empty if the row has no such cell.
    std::string text(std::string_view column) const;
};

/// The values in the matching columns must each be found in one of the targets.
struct Reference {
    std::string columns;              ///< a name or a pattern
    std::vector<std::string> targets; ///< sheet names, or paths under res/ with a "*" for the value
    Place place;
};

/// One sheet, put together from all the features that write to it.
struct Sheet {
    std::vector<std::string> columns; ///< "id" is not among them
    std::vector<SheetRow> rows;
    std::map<std::string, std::size_t, std::less<>> rowById;
    std::vector<Reference> references;
    std::vector<std::string> untranslated; ///< column names or patterns
};

class Sheets {
public:
    /// Null if there is no such sheet or row.
    const SheetRow* row(std::string_view sheet, std::string_view id) const;
    /// Stops the build if there is no such sheet or row.
    const SheetRow& requireRow(std::string_view sheet, std::string_view id, const Place& place) const;

    std::map<std::string, Sheet, std::less<>> byName;
};

/// Writes a sheet in its packaged form. The first line names the columns.
void writeCsv(Pack& pack, std::string_view sheet, const std::vector<std::vector<std::string>>& lines);

void readSheets(Pack& pack);
void writeSheets(Pack& pack);

}
