/*
 * Reads one row through a handle that pairs a shared sheet with a row index. Lookups by column
 * name find the slot in the sheet and turn it into a cell, number or text, while a
 * default-constructed handle throws on any of them. Sheets are not edited here: hand-made and
 * patched rows get a new one-row sheet of their own, read at index 0.
 */
#include "runtime/row.h"

#include "runtime/sheet.h"

// `{"reward_id_", 2}` gives "reward_id_2". The view is taken after the append, which may move the
// text, and it points into this object, so a copied column would look into another one's text.
Column::Column(std::string_view prefix, std::int64_t number) : numbered_(prefix) {
    numbered_ += TextId(number).view();
    name_ = numbered_;
}

Row Row::of(const NamedCells& cells) {
    const std::string key = cells.empty() ? "" : cells.front().second.text();
    return {std::make_shared<Sheet>("", cells, key, 0), 0};
}

const Sheet& Row::sheet() const {
    if (!sheet_) fail("an absent sheet row was read");
    return *sheet_;
}

Cell Row::operator[](const Column& column) const {
    return sheet().cellOf(sheet().slot(index_, column.name()));
}

bool Row::has(const Column& column) const {
    const auto& slot = sheet().slot(index_, column.name());
    return slot.isNumber() || slot.length() > 0;
}

bool Row::isSet(const Column& column) const {
    const auto& slot = sheet().slot(index_, column.name());
    return slot.number() != 0 || slot.length() > 0;
}

// A slot kept as text is parsed again at each call.
std::optional<double> Row::numberIf(const Column& column) const {
    const auto& slot = sheet().slot(index_, column.name());
    return slot.isNumber() ? slot.number() : toNumber(sheet().textOf(slot));
}

std::optional<int> Row::integerIf(const Column& column) const {
    const auto value = numberIf(column);
    return value ? std::optional(toInteger(*value)) : std::nullopt;
}

std::optional<std::string> Row::textIf(const Column& column) const {
    const Cell cell = (*this)[column];
    return cell.has() ? std::optional(cell.text()) : std::nullopt;
}

double Row::number(const Column& column, double fallback) const {
    return numberIf(column).value_or(fallback);
}

int Row::integer(const Column& column, int fallback) const {
    return integerIf(column).value_or(fallback);
}

// Goes through the cell, as `integerIf` would squeeze the value into an int.
std::int64_t Row::integer64(const Column& column, std::int64_t fallback) const {
    return (*this)[column].integer64(fallback);
}

std::string Row::text(const Column& column, std::string_view fallback) const {
    return (*this)[column].text(fallback);
}

std::string Row::key() const {
    return std::string(sheet().textOf(sheet().record(index_).key));
}

int Row::line() const {
    return sheet().record(index_).line;
}

const std::string& Row::file() const {
    return sheet().name();
}

std::string Row::hash() const {
    return fmt::format("{:016x}", sheet().record(index_).digest);
}

std::string Row::currentHash() const {
    return fmt::format("{:016x}", sheet().digestOf(index_));
}

const std::vector<std::string>& Row::columns() const {
    return sheet().columns();
}

// A header name that occurs twice gives two entries, both with the later column's cell.
NamedCells Row::cells() const {
    NamedCells present;
    for (const std::string& column : columns()) {
        if (Cell cell = (*this)[column]; !cell.isAbsent()) present.emplace_back(column, std::move(cell));
    }
    return present;
}

// The patch goes last because the sheet lets a later namesake replace an earlier cell and puts new
// names behind the old columns. An absent cell in the patch blanks its column. Key, line and file
// name stay those of the original, even if the patch changes the first column.
Row Row::with(const NamedCells& patch) const {
    NamedCells all;
    for (const std::string& column : columns()) all.emplace_back(column, (*this)[column]);
    all.insert(all.end(), patch.begin(), patch.end());
    return {std::make_shared<Sheet>(file(), all, key(), line()), 0};
}

Row Row::with(const Column& column, Cell value) const {
    return with(NamedCells{{std::string(column.name()), std::move(value)}});
}
