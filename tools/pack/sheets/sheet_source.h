#pragma once

#include "tools/pack/sheets/sheets.h"

#include <memory>

namespace pack {

using Cells = decltype(SheetRow::cells);

/// A row as it is written, before it has inherited anything.
struct RowSource {
    SheetRow row;
    std::string parent;
    std::shared_ptr<const Cells> defaults;
    int position = 1;        ///< in its range
    bool isAddition = false; ///< it brings more cells for a row that is declared elsewhere
};

/// Reads one file: its columns, references and exemptions into `sheet`, and its rows into `rows`.
void parseSheetFile(const SourceFile& file, Sheet& sheet, std::vector<RowSource>& rows);

}
