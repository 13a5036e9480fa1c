/*
 * Copies, compares, overlays and flattens records whose shape is known only at run time.
 * Overlaying and flattening walk members by name and list items by position, and recurse into
 * nested values; texts laid over existing plain values go through the number conversion.
 */
#include "runtime/obj_util.h"

#include "runtime/cell.h"

#include <cmath>

namespace ObjUtil {
namespace {

bool isNested(const Value& value) {
    return value.isObject() || value.isArray();
}

void cover(const Value& source, Value& target) {
    if (isNested(source)) return deepCoverValue(source, target);
    // A null never erases a value, and a plain value never replaces a record or list.
    if (source.isNull() || isNested(target) || !target.isSet()) return;
    target = source.isText() ? numberOrText(source.text()) : source;
}

// With "_" and no prefix, {a: {b: [5, 6]}} becomes a_b_1 = 5 and a_b_2 = 6. An empty record or
// list leaves no entry.
void flatten(const Value& record, std::string_view separator, std::string_view prefix, Value& into) {
    const auto visit = [&](std::string_view key, const Value& value) {
        const std::string path = prefix.empty() ? std::string(key) : fmt::format("{}{}{}", prefix, separator, key);
        isNested(value) ? flatten(value, separator, path, into) : into.set(path, value);
    };
    for (const auto& [key, value] : record.members()) visit(key, value);
    int position = 0;
    for (const Value& item : record.items()) visit(std::to_string(++position), item);
}

}

Value numberValue(double number) {
    // Up to 2^53 a double holds whole numbers exactly: 3.0 becomes the integer 3, while 2.5,
    // larger magnitudes and NaN stay doubles.
    constexpr double kExactLimit = 9007199254740992.0;
    const bool whole = std::abs(number) <= kExactLimit && number == std::trunc(number);
    return whole ? Value(toInteger64(number)) : Value(number);
}

Value numberOrText(std::string_view text) {
    const auto number = toNumber(text);
    return number ? numberValue(*number) : Value(text);
}

Ref<const Value> readonly(Value record) {
    return make<const Value>(std::move(record));
}

Value copy(const Value& source, Value destination) {
    // A list is returned in place of the destination, not merged into it.
    if (source.isArray()) return source;
    for (const auto& [key, value] : source.members()) destination.set(key, value);
    return destination;
}

bool compare(const Value& first, const Value& second) {
    return std::ranges::all_of(first.members(), [&](const auto& field) { return second[field.first] == field.second; });
}

void deepCoverValue(const Value& source, Value& destination) {
    for (const auto& [key, value] : source.members()) {
        if (destination.has(key)) cover(value, destination.edit(key));
    }
    // The destination list keeps its length: [1, 2, 3] laid over [9, 8] gives [1, 2].
    const std::size_t shared = std::min(source.items().size(), destination.items().size());
    for (std::size_t index = 0; index < shared; ++index) cover(source[index], destination.editItems()[index]);
}

Value deepObjToKV(const Value& record, std::string_view separator, std::string_view prefix, Value into) {
    flatten(record, separator, prefix, into);
    return into;
}

}
