#pragma once

#include "base/ref.h"
#include "base/value.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

/// Operations on shapeless records and on sorted lists. Positions count from 1.
namespace ObjUtil {

/// A whole number as an integer.
Value numberValue(double number);
/// The number that the text spells, or else the text.
Value numberOrText(std::string_view text);

/// A shared record that nobody can write to, at any depth.
Ref<const Value> readonly(Value record);

/// `destination` with every field of `source` set in it. A `Value` shares nothing, so nested records are copied too.
Value copy(const Value& source, Value destination = Value::object());
inline Value clone(const Value& source, Value destination = Value::object()) {
    return copy(source, std::move(destination));
}

/// Whether every field of `first` has an equal value in `second`, which may hold more.
bool compare(const Value& first, const Value& second);

/// Overwrites, at every depth, the values that `destination` already has; texts that read as numbers become numbers.
void deepCoverValue(const Value& source, Value& destination);

/// `into` with every leaf of `record` under its path of field names, joined by `separator` and led by `prefix`.
Value deepObjToKV(const Value& record, std::string_view separator = "_", std::string_view prefix = {},
                  Value into = Value::object());

/// Inserts into a sorted list, after any equal elements, and returns the position.
template <class T, class Less = std::less<>>
int binInsert(std::vector<T>& list, T value, Less less = {}) {
    const auto place = std::upper_bound(list.begin(), list.end(), value, less);
    const int position = static_cast<int>(place - list.begin()) + 1;
    list.insert(place, std::move(value));
    return position;
}

struct Run {
    int first = 0;
    int last = 0;

    bool operator==(const Run&) const = default;
};

/// The elements whose key is `value`, in a list sorted by that key.
template <class T, class Key, class KeyOf = std::identity>
std::optional<Run> binSearch(const std::vector<T>& list, const Key& value, KeyOf keyOf = {}, bool reversed = false) {
    const auto before = [reversed](const auto& a, const auto& b) { return reversed ? b < a : a < b; };
    const auto first = std::ranges::lower_bound(list, value, before, keyOf);
    const auto end = std::ranges::upper_bound(list, value, before, keyOf);
    if (first == end) return std::nullopt;
    return Run{static_cast<int>(first - list.begin()) + 1, static_cast<int>(end - list.begin())};
}

/// The position of the last element whose key is at most `value`, in an ascending list; 0 when there is none.
template <class T, class KeyOf = std::identity>
int getIndexUpFrom(double value, const std::vector<T>& list, KeyOf keyOf = {}) {
    return static_cast<int>(std::ranges::upper_bound(list, value, std::less<>(), keyOf) - list.begin());
}

}
