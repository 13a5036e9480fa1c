#pragma once

#include "base/callback.h"
#include "runtime/row.h"

#include <bit>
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
    /// A cell in eight bytes: a double, or the place of a text packed into the bits that a NaN leaves free.
    class Slot {
    public:
        /// Absent.
        constexpr Slot() = default;
        static Slot ofNumber(double number);
        /// An `Error` when the text is too long, or lies too far back.
        static Slot ofText(std::size_t offset, std::size_t length);

        bool isAbsent() const { return bits_ == kAbsent; }
        bool isNumber() const { return bits_ < kAbsent; }
        /// Each is 0 for a slot of another kind.
        double number() const { return isNumber() ? std::bit_cast<double>(bits_) : 0; }
        std::size_t offset() const { return place() >> kLengthBits; }
        std::size_t length() const { return place() & ((1 << kLengthBits) - 1); }

    private:
        /// The bits of a negative NaN. Texts count up from just above it.
        static constexpr std::uint64_t kAbsent = 0xFFF8'0000'0000'0000;
        static constexpr int kLengthBits = 22;
        static constexpr int kOffsetBits = 28;

        explicit Slot(std::uint64_t bits) : bits_(bits) {}
        std::uint64_t place() const { return bits_ > kAbsent ? bits_ - kAbsent - 1 : 0; }

        std::uint64_t bits_ = kAbsent;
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
    std::string_view textOf(const Slot& slot) const { return {text_.data() + slot.offset(), slot.length()}; }
    Cell cellOf(const Slot& slot) const;
    std::uint64_t digestOf(std::uint32_t row) const;

private:
    class Parser;

    Slot append(std::string_view text);
    /// A later column of the same name takes the place of an earlier one.
    void indexColumn(std::size_t index);
    std::optional<std::size_t> columnOf(std::string_view name) const;

    std::string name_;
    std::string text_;
    std::vector<std::string> columns_;
    /// A column's name as whole numbers, which tell two names of up to 16 bytes apart without comparing texts.
    struct ColumnKey {
        std::uint64_t head = 0; ///< the first eight bytes
        std::uint64_t tail = 0; ///< the bytes from the ninth to the sixteenth, or the last eight of a longer name
        std::uint32_t length = 0;
        std::uint32_t column = 0; ///< its index plus one; 0 in a free entry

        bool sameName(const ColumnKey& other) const {
            return head == other.head && tail == other.tail && length == other.length;
        }
    };
    static ColumnKey keyOf(std::string_view name);

    /// The columns by name, as cells are read by column name at each use: an open table whose size is a power of two,
    /// at most half full.
    std::vector<ColumnKey> columnTable_;
    std::vector<Record> records_;
    /// Row after row.
    std::vector<Slot> slots_;
};
