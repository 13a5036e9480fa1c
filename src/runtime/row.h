#pragma once

#include "runtime/cell.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Sheet;

/// A column as a parameter: its name, or a member of a numbered family, `{"reward_id_", 2}`. Never keep it.
class Column {
public:
    Column(std::string_view name) : name_(name) {}
    Column(const std::string& name) : name_(name) {}
    Column(const char* name) : name_(name) {}
    Column(std::string_view prefix, std::int64_t number);

    Column(const Column&) = delete;
    Column& operator=(const Column&) = delete;

    std::string_view name() const { return name_; }

private:
    std::string numbered_;
    std::string_view name_;
};

/// Columns with a value each: the cells of a hand-made row, a patch, a filter.
using NamedCells = std::vector<std::pair<std::string, Cell>>;

/// One row of a sheet: a cheap, shared, read-only handle that outlives the cache. It may be absent; reading an absent
/// one throws `Error`. A column that the row lacks is no error: it reads as the fallback.
///
///     if (const Row item = CsvParser::getCsvData("item", id)) show(item.text("name"), item.integer("quality", 1));
class Row {
public:
    Row() = default;
    Row(std::nullptr_t) {}
    Row(std::shared_ptr<const Sheet> sheet, std::uint32_t index) : sheet_(std::move(sheet)), index_(index) {}

    /// A row of no sheet: `Row::of({{"base_id", 100100}, {"num", 5}})`.
    static Row of(const NamedCells& cells);

    explicit operator bool() const { return sheet_ != nullptr; }
    /// The very same row.
    bool operator==(const Row&) const = default;

    Cell operator[](const Column& column) const;

    /// The cell is neither absent nor empty. 0 is a value.
    bool has(const Column& column) const;
    /// The cell has a value other than the number 0: the usual test of an optional column.
    bool isSet(const Column& column) const;

    /// The fallback when the cell is absent, empty or no number. `integer` cuts a fraction off.
    double number(const Column& column, double fallback = 0) const;
    int integer(const Column& column, int fallback = 0) const;
    std::int64_t integer64(const Column& column, std::int64_t fallback = 0) const;
    /// The text, also of a number; the fallback when the cell is absent or empty.
    std::string text(const Column& column, std::string_view fallback = {}) const;

    std::optional<double> numberIf(const Column& column) const;
    std::optional<int> integerIf(const Column& column) const;
    std::optional<std::string> textIf(const Column& column) const;

    /// The column "id".
    int id() const { return integer("id"); }
    /// The first cell as it was written.
    std::string key() const;
    /// `__line`: the line in the file, where the header is line 1.
    int line() const;
    /// `__file`: the name of the sheet.
    const std::string& file() const;
    /// `__hash`: the digest of the values, taken when the sheet was loaded.
    std::string hash() const;
    /// The same digest, taken now.
    std::string currentHash() const;

    /// The sheet's columns, in order.
    const std::vector<std::string>& columns() const;
    /// The cells that are not absent, in column order.
    NamedCells cells() const;

    /// A private copy with these cells replaced or added.
    [[nodiscard]] Row with(const NamedCells& patch) const;
    [[nodiscard]] Row with(const Column& column, Cell value) const;

private:
    const Sheet& sheet() const;

    std::shared_ptr<const Sheet> sheet_;
    std::uint32_t index_ = 0;
};
