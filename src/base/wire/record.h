#pragma once

#include "base/value.h"
#include "base/wire/record_type.h"

/// What can be done with any generated struct. Fields go by their names in the schema ("gem2", "class").
namespace proto {

/// Copies the fields that are present in `from` and returns their names. A list or a nested record is replaced whole.
/// The two may be of different types: a field that `into` does not declare is passed over.
std::vector<std::string> merge(wire::RecordRef into, wire::RecordView from);

/// A `T` with those fields of `from` that it declares.
template <wire::Record T>
T convert(wire::RecordView from) {
    T record;
    merge(record, from);
    return record;
}

std::vector<std::string> presentFields(wire::RecordView record);

/// False, too, for a field that the record does not declare.
bool hasField(wire::RecordView record, std::string_view name);

/// Null when the field is absent or not declared: `getField(hero, key + "_seed").integer()`.
Value getField(wire::RecordView record, std::string_view name);

/// Null makes the field absent. A field that is not declared, or a value that does not fit it, is an `Error`.
void setField(wire::RecordRef record, std::string_view name, const Value& value);

/// An object of the fields that are present.
Value toValue(wire::RecordView record);
std::string toJson(wire::RecordView record);

/// Sets the fields that `object` has and the record declares. Numbers and their texts stand for each other; any other
/// value of the wrong kind is an `Error`.
void mergeValue(wire::RecordRef into, const Value& object);
void mergeJson(wire::RecordRef into, std::string_view json);

template <wire::Record T>
T fromValue(const Value& object) {
    T record;
    mergeValue(record, object);
    return record;
}

template <wire::Record T>
T fromJson(std::string_view json) {
    T record;
    mergeJson(record, json);
    return record;
}

/// The same fields are present, with the same values.
template <wire::Record T>
bool operator==(const T& left, const T& right) {
    return toValue(left) == toValue(right);
}

}
