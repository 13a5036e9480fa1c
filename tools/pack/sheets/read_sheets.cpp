/*
 * Puts the sheets of a pack together from the files that write to them, and looks up their rows.
 * Files of the same stem feed one sheet, and all of them are parsed before it is assembled, so a
 * row may inherit from, or be added to in, another file. Assembly has a fixed order: rows inherit,
 * additions are laid over them, and formulas are expanded last, when the cells they name are
 * final.
 */
#include "tools/pack/formula.h"
#include "tools/pack/pack.h"
#include "tools/pack/sheets/sheet_source.h"

#include <algorithm>

namespace pack {
namespace {

// Bounds the chain of parents and the chain of formulas alike, which is how a cycle in either is
// caught.
constexpr int kMaxInheritance = 32;

using Declarations = std::map<std::string_view, const RowSource*>;

// The keys and pointers refer into `sources`, which must neither grow nor be destroyed while the
// result is in use. Additions are left out, since their ids repeat that of the row they add to.
Declarations declarationsOf(const std::vector<RowSource>& sources) {
    Declarations declared;
    for (const RowSource& source : sources) {
        if (source.isAddition) continue;
        const SheetRow& row = source.row;
        const auto [earlier, isNew] = declared.emplace(row.id, &source);
        if (!isNew) failAt(row.place, "the id {} is already used at {}", row.id, earlier->second->row.place.text());
    }
    return declared;
}

/// Its own cells, then its parent's, then the defaults of its file.
Cells inheritedCells(const RowSource& source, const Declarations& declared, int depth = 0) {
    Cells cells = source.row.cells;
    if (!source.parent.empty()) {
        const auto parent = declared.find(source.parent);
        if (parent == declared.end()) failAt(source.row.place, "there is no row {} to inherit from", source.parent);
        if (depth > kMaxInheritance) failAt(source.row.place, "the row {} inherits from itself", source.row.id);
        // merge() takes over only the columns that are still missing, so the nearer value wins:
        // own a=1 and a parent's a=2 b=3 give a=1 b=3. The parent's result already holds the
        // defaults of its own file, which therefore go before those of this row's file.
        cells.merge(inheritedCells(*parent->second, declared, depth + 1));
    }
    cells.insert(source.defaults->begin(), source.defaults->end());
    return cells;
}

/// An addition may replace what a row has inherited, but nothing that was written for that row.
void applyAdditions(Sheet& sheet, const std::vector<RowSource>& sources, const Declarations& declared) {
    // Per row, the cells written for it so far: those of its declaration, then those of the
    // additions already applied. If a row inherits y=2, a first "+row" may set y=3, but a second
    // one that sets y again fails.
    std::map<std::string, Cells> written;
    for (const RowSource& source : sources) {
        if (!source.isAddition) continue;
        const std::string& id = source.row.id;
        const auto index = sheet.rowById.find(id);
        if (index == sheet.rowById.end()) failAt(source.row.place, "there is no row {} to add to", id);
        Cells& own = written.try_emplace(id, declared.at(id)->row.cells).first->second;
        for (const auto& [column, cell] : source.row.cells) {
            const auto [earlier, isNew] = own.emplace(column, cell);
            if (!isNew)
                failAt(cell.place, "{} of row {} is already set at {}", column, id, earlier->second.place.text());
            sheet.rows[index->second].cells[column] = cell;
        }
    }
}

class RowFormulas {
public:
    // Keeps references to the sheet and the row, so the sheet's rows must not be moved while this
    // object is in use.
    RowFormulas(const Sheet& sheet, SheetRow& row, int position) : sheet_(sheet), row_(row), position_(position) {}

    // Expands the cell in place. Cells that it names are expanded first, through valueOf, so the
    // order in which a row's cells are visited does not matter.
    void expand(Cell& cell, int depth = 0) {
        if (cell.value.source.find("$(") == std::string::npos && !cell.value.english) return;
        if (depth > kMaxInheritance) failAt(cell.place, "this formula depends on itself");
        const auto variables = [&](bool inEnglish) {
            // Copies `inEnglish` and `depth`, since this function is called after the outer one
            // has returned.
            return [=, this](const std::string& name) { return valueOf(name, inEnglish, depth + 1); };
        };
        cell.value.source = expandFormulas(cell.value.source, variables(false), cell.place);
        if (cell.value.english) cell.value.english = expandFormulas(*cell.value.english, variables(true), cell.place);
    }

private:
    std::optional<std::string> valueOf(const std::string& name, bool inEnglish, int depth) {
        if (name == "id") return row_.id;
        // A cell named "n" hides the position in the range. Without one, the row 7 of "5..7" has n
        // = 3.
        if (const auto found = row_.cells.find(name); found != row_.cells.end()) {
            expand(found->second, depth);
            const Phrase& value = found->second.value;
            // Without an English text the source text stands in for it.
            return inEnglish ? value.english.value_or(value.source) : value.source;
        }
        if (name == "n") return std::to_string(position_);
        // A column of the sheet that this row leaves unset is empty; a name that is no column at
        // all yields no value.
        if (std::ranges::find(sheet_.columns, name) != sheet_.columns.end()) return "";
        return std::nullopt;
    }

    const Sheet& sheet_;
    SheetRow& row_;
    int position_;
};

void assemble(Sheet& sheet, const std::vector<RowSource>& sources) {
    const Declarations declared = declarationsOf(sources);
    for (const RowSource& source : sources) {
        // Rows whose id starts with "%" stay in `declared` to be inherited from, but do not enter
        // the sheet, so nothing can be added to them either.
        if (source.isAddition || source.row.id.starts_with('%')) continue;
        // The size before the push is the index of the row that is about to be added.
        sheet.rowById.emplace(source.row.id, sheet.rows.size());
        sheet.rows.push_back({source.row.id, source.row.place, inheritedCells(source, declared)});
    }
    // The rows have inherited by now, so an addition to a parent does not reach its children.
    applyAdditions(sheet, sources, declared);
    for (SheetRow& row : sheet.rows) {
        RowFormulas formulas(sheet, row, declared.at(row.id)->position);
        for (auto& [column, cell] : row.cells) formulas.expand(cell);
    }
}

}

std::string SheetRow::text(std::string_view column) const {
    const auto found = cells.find(column);
    return found == cells.end() ? "" : found->second.value.source;
}

const SheetRow* Sheets::row(std::string_view sheet, std::string_view id) const {
    const auto found = byName.find(sheet);
    if (found == byName.end()) return nullptr;
    const auto index = found->second.rowById.find(id);
    // Points into the sheet's vector of rows, so it holds only until rows are added or removed.
    return index == found->second.rowById.end() ? nullptr : &found->second.rows[index->second];
}

const SheetRow& Sheets::requireRow(std::string_view sheet, std::string_view id, const Place& place) const {
    const SheetRow* found = row(sheet, id);
    if (!found) failAt(place, "there is no row {} in the sheet {}", id, sheet);
    return *found;
}

void readSheets(Pack& pack) {
    std::map<std::string, std::vector<SourceFile>> filesBySheet;
    for (const SourceFile& file : pack.sources("*/sheets/**")) {
        if (file.extension() != ".sheet") failAt(file.place(), "a sheet's file is named <sheet>.sheet");
        filesBySheet[file.stem()].push_back(file);
    }
    for (const auto& [name, files] : filesBySheet) {
        Sheet& sheet = pack.sheets().byName[name];
        std::vector<RowSource> rows;
        for (const SourceFile& file : files) parseSheetFile(file, sheet, rows);
        assemble(sheet, rows);
    }
}

}
