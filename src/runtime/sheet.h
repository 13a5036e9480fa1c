#pragma once

#include "base/callback.h"
#include "runtime/row.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/// Lets a map with text keys be searched by a view.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

template <class T>
using TextMap = std::unordered_map<std::string, T, TextHash, std::equal_to<>>;

/// The storage behind `Row`: a table that never changes, whose text cells point into one buffer.
class Sheet {
public:
    struct Slot {
        enum class Kind : std::uint8_t { Absent, Number, Text };

        double number = 0;
        std::uint32_t offset = 0;
        std::uint32_t length : 24 = 0;
        Kind kind : 8 = Kind::Absent;
    };

    struct Record {
        Slot key;
        int line = 0;
        std::uint64_t digest = 0;
    };

    struct Reading {
        bool castToNumber = true;
        /// Gives the text that takes a cell's place, if any.
        Callback<std::optional<std::string>(std::string_view key, std::string_view column)> translate;
    };

    /// Parses the text of a sheet file.
    Sheet(std::string_view name, std::string text, const Reading& reading);
    /// A sheet of one row. Of two cells of one column the later holds.
    Sheet(std::string_view name, const NamedCells& cells, std::string_view key, int line);

    const std::string& name() const { return name_; }
    const std::vector<std::string>& columns() const { return columns_; }
    std::uint32_t size() const { return static_cast<std::uint32_t>(records_.size()); }
    const Record& record(std::uint32_t row) const { return records_[row]; }

    /// An absent slot for an unknown column.
    const Slot& slot(std::uint32_t row, std::string_view column) const;
    std::string_view textOf(const Slot& slot) const { return {text_.data() + slot.offset, slot.length}; }
    Cell cellOf(const Slot& slot) const;
    std::uint64_t digestOf(std::uint32_t row) const;

private:
    class Parser;

    Slot textSlot(std::size_t offset, std::size_t length) const;
    Slot append(std::string_view text);

    std::string name_;
    std::string text_;
    std::vector<std::string> columns_;
    TextMap<std::size_t> columnIndex_;
    std::vector<Record> records_;
    /// Row after row.
    std::vector<Slot> slots_;
};
