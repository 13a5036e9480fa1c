/*
 * Checks the assembled sheets and writes them out as compressed CSV. For each sheet, its
 * references are checked first, then its cells are handed to the texts for translation, and last
 * its rows become lines. The sheets must already have been read, and all of them, because a
 * reference may point to a row in another sheet.
 */
#include "base/zlib.h"
#include "tools/pack/pack.h"
#include "tools/pack/sheets/sheets.h"

#include <algorithm>

namespace pack {
namespace {

// Replaces the characters that have a meaning in CSV by names, so "a,b" becomes "a&comma;b" and a
// cell never breaks its line. Other bytes are copied, which leaves UTF-8 intact.
void appendEscaped(std::string& csv, std::string_view cell) {
    for (const char c : cell) {
        switch (c) {
        case ',': csv += "&comma;"; break;
        case '\n': csv += "&linefeed;"; break;
        case '"': csv += "&quot;"; break;
        default: csv += c;
        }
    }
}

void appendLine(std::string& csv, const std::vector<std::string>& cells) {
    // The reader trims the last cell before it drops this mark, which so keeps the blanks at the cell's ends.
    constexpr std::string_view kBlankGuard = "_x000D_";
    for (const std::string& cell : cells) {
        // The comparison is by address, so an earlier cell with the same text as the last one is
        // not mistaken for it.
        const bool guarded = &cell == &cells.back() && trimmed(cell) != cell;
        if (&cell != &cells.front()) csv += ',';
        if (guarded) csv += kBlankGuard;
        appendEscaped(csv, cell);
        if (guarded) csv += kBlankGuard;
    }
}

/// The ids or names that a cell such as "a;b:3;4~6" can give. Of a range, only the ends.
std::vector<std::string> choicesOf(const std::string& cell) {
    std::vector<std::string> choices;
    // The cell above gives "a", "b", "4" and "6": a comma separates like a semicolon, and what
    // follows a colon is dropped. Empty parts and "0" refer to nothing and are left out.
    for (const std::string& choice : split(replaceAll(cell, ",", ";"), ";")) {
        for (std::string& end : split(choice.substr(0, choice.find(':')), "~")) {
            if (!end.empty() && end != "0") choices.push_back(std::move(end));
        }
    }
    return choices;
}

void checkChoice(Pack& pack, const std::string& choice, const Reference& reference, const Place& place) {
    std::vector<std::string> candidates;
    for (const std::string& target : reference.targets) {
        if (target.find('*') != std::string::npos) {
            candidates.push_back("res/" + replaceAll(target, "*", choice));
        } else if (pack.sheets().row(target, choice)) {
            return;
        } else {
            candidates.push_back(fmt::format("row {} in the sheet {}", choice, target));
        }
    }
    pack.require(std::move(candidates), place);
}

void checkReference(Pack& pack, const Sheet& sheet, const Reference& reference) {
    std::vector<std::string> columns = sheet.columns;
    // The sheet's own list leaves out "id", but a reference may apply to it.
    columns.emplace_back("id");
    std::erase_if(columns, [&](const std::string& column) { return !matches(reference.columns, column); });
    if (columns.empty()) failAt(reference.place, "the sheet has no column {}", reference.columns);

    for (const SheetRow& row : sheet.rows) {
        for (const std::string& column : columns) {
            // An id is checked whole and not split into choices. No cell is ever named "id", so
            // the search below then finds nothing and moves on.
            if (column == "id") checkChoice(pack, row.id, reference, row.place);
            const auto cell = row.cells.find(column);
            if (cell == row.cells.end()) continue;
            for (const std::string& choice : choicesOf(cell->second.value.source)) {
                checkChoice(pack, choice, reference, cell->second.place);
            }
        }
    }
}

void translateCells(Texts& texts, const std::string& name, const Sheet& sheet) {
    if (name == "lang" || name.starts_with("lang_")) return;
    for (const SheetRow& row : sheet.rows) {
        for (const auto& [column, cell] : row.cells) {
            const auto exempts = [&](const std::string& pattern) { return matches(pattern, column); };
            // An English text written in the cell outweighs the exemption of its column.
            if (!cell.value.english && std::ranges::any_of(sheet.untranslated, exempts)) continue;
            texts.addCell(name, row.id, column, cell.value, cell.place);
        }
    }
}

std::vector<std::vector<std::string>> linesOf(const Sheet& sheet) {
    std::vector<std::vector<std::string>> lines{{"id"}};
    lines.front().insert(lines.front().end(), sheet.columns.begin(), sheet.columns.end());
    for (const SheetRow& row : sheet.rows) {
        std::vector<std::string>& line = lines.emplace_back();
        line.reserve(sheet.columns.size() + 1);
        line.push_back(row.id);
        // A column that the row leaves unset gives an empty cell, so each line has as many cells
        // as the first.
        for (const std::string& column : sheet.columns) line.push_back(row.text(column));
    }
    return lines;
}

}

void writeCsv(Pack& pack, std::string_view sheet, const std::vector<std::vector<std::string>>& lines) {
    std::string csv;
    for (const auto& line : lines) {
        // Line breaks stand only between lines, with none after the last.
        if (!csv.empty()) csv += '\n';
        appendLine(csv, line);
    }
    const std::string path = fmt::format("res/data/{}.csv", sheet);
    // The text before compression serves as the recipe. The function holds its own copies, as it
    // may run after the locals are gone.
    pack.make({.paths = {path}, .recipe = csv, .run = [path, csv] {
                   return std::vector<Product>{{path, Zlib::compress(csv, Zlib::Framing::Wrapped)}};
               }});
}

void writeSheets(Pack& pack) {
    for (const auto& [name, sheet] : pack.sheets().byName) {
        for (const Reference& reference : sheet.references) checkReference(pack, sheet, reference);
        translateCells(pack.texts(), name, sheet);
        writeCsv(pack, name, linesOf(sheet));
    }
}

}
