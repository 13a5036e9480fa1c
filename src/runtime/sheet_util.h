#pragma once

#include "runtime/random.h"
#include "runtime/row.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Readers of cells that hold ranges ("3~5"), choices ("a;b") and weighted choices ("a:1;b:3"), and of numbered column
/// families. The server repeats them: the number and the order of the draws are part of the contract.
namespace SheetUtil {

/// One draw for a list, one for a range. Absent when nothing can be chosen or the chosen item is no number.
std::optional<double> getNumber(const Cell& value, const RandomSource& random = {});
/// `getNumber` for counts and ids; 0 when that is absent.
int getInteger(const Cell& value, const RandomSource& random = {});
/// As `getNumber`, with the weights of the values above 0 raised by `upValue` percent.
std::optional<double> getNumberUp(const Cell& value, const RandomSource& random, double upValue);
/// As `getNumber` without a draw: `ratio`, in [0, 1), stands for both.
std::optional<double> getLinearNumber(const Cell& value, double ratio);

/// One item as a text, never one of `except`. Absent when nothing is left to choose; empty when the cell's only value
/// is left out. A number cell is left out only by that number, an item of a list only by its text.
std::optional<std::string> getString(const Cell& value, const RandomSource& random = {},
                                     const std::vector<Cell>& except = {});

struct Bounds {
    double min = 0;
    double max = 0;

    bool operator==(const Bounds&) const = default;
};

/// The least and the greatest number that the cell can yield.
std::optional<Bounds> getMinMax(const Cell& value);
/// The plain numbers of a list, the two ends of a range; (0) for a cell that names none.
std::vector<double> getNumberArr(const Cell& value);
/// The items between ";".
std::vector<Cell> getArray(const Cell& value);
/// `getArray` for lists of ids.
std::vector<int> getIntegers(const Cell& value);
/// "a,1,2;b,3" gives a: (1, 2) and b: (3).
std::map<std::string, std::vector<Cell>> getTableArray(const Cell& value);
/// "a,1;b,3" gives a: 1 and b: 3.
std::map<std::string, Cell> getTableValue(const Cell& value);

/// The chosen position, COUNTED FROM 1. Always one draw; absent when the weights add up to 0.
std::optional<int> getPowerRandomIndex(const std::vector<double>& weights, const RandomSource& random = {});
std::optional<int> getPowerRandomIndex(const std::vector<Row>& rows, const RandomSource& random,
                                       std::string_view keyName);
/// The row that `getPowerRandomIndex` chooses, or an absent one.
Row getPowerRandomRow(const std::vector<Row>& rows, const RandomSource& random, std::string_view keyName);

using Names = std::initializer_list<std::string_view>;

/// The cells of `prefix`1, `prefix`2 ... up to the first empty one.
std::vector<Cell> getColumnValueList(const Row& row, std::string_view prefix);
/// One small row for each group, up to the first that is all empty. Its columns are `keys`, or else the prefixes:
/// `getColumnList(row, {"reward_id_", "reward_num_"}, {"base_id", "num"})`.
std::vector<Row> getColumnList(const Row& row, Names prefixes, Names keys = {});
/// As `getColumnList`, up to the first group with any empty cell.
std::vector<Row> getColumnListFull(const Row& row, Names prefixes, Names keys = {});

}
