/*
 * Copies, reads, sets and converts the fields of any record through its type's field table,
 * without knowing the struct. Data goes in through `assign` or `copyField`, which both reset a
 * field to present and then append its elements; it comes out through `fieldValue`. Nested records
 * make both ways recursive: `mergeValue` and `merge` fill them, `toValue` reads them. Absent
 * fields are skipped throughout, so callers check `has` before they touch a value.
 */
#include "base/wire/record.h"

#include "base/json.h"

#include <charconv>

namespace proto {

using wire::FieldInfo;
using wire::Kind;
using wire::RecordRef;
using wire::RecordView;

namespace {

// Nothing checks `T` here: both pointers must point to a living `T`, which the callers infer from
// the field's kind.
template <class T>
void copyAs(void* to, const void* from) {
    *static_cast<T*>(to) = *static_cast<const T*>(from);
}

void copyField(void* into, const FieldInfo& target, const void* from, const FieldInfo& source) {
    // The casts below rely on this check. Two nested records may still differ in type, as `merge`
    // then matches their fields by name.
    if (target.kind != source.kind || target.isArray != source.isArray) {
        fail("the field {} has different types in the two records", target.name);
    }
    target.reset(into, true);
    // A single value has size 1, so the same loop copies it and a list. An empty list runs zero
    // rounds and stays present and empty.
    for (std::size_t index = 0; index < source.size(from); ++index) {
        const void* element = source.at(from, index);
        void* copy = target.append(into);
        switch (target.kind) {
        case Kind::Integer: copyAs<std::int64_t>(copy, element); break;
        case Kind::String: copyAs<std::string>(copy, element); break;
        case Kind::Boolean: copyAs<bool>(copy, element); break;
        case Kind::Record: merge({*target.record, copy}, {*source.record, element}); break;
        }
    }
}

Value elementValue(const FieldInfo& field, const void* element) {
    switch (field.kind) {
    case Kind::Integer: return *static_cast<const std::int64_t*>(element);
    case Kind::String: return *static_cast<const std::string*>(element);
    case Kind::Boolean: return *static_cast<const bool*>(element);
    case Kind::Record: break;
    }
    return toValue({*field.record, element});
}

Value fieldValue(const void* owner, const FieldInfo& field) {
    if (!field.isArray) return elementValue(field, field.at(owner, 0));
    Value list = Value::array();
    for (std::size_t index = 0; index < field.size(owner); ++index)
        list.push(elementValue(field, field.at(owner, index)));
    return list;
}

[[noreturn]] void refuse(const FieldInfo& field, const Value& value) {
    fail("the field {} cannot hold {}", field.name, Json::encode(value));
}

std::int64_t integerOf(const FieldInfo& field, const Value& value) {
    if (value.isNumber()) return value.integer();
    const std::string text = value.text();
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be a number: "42" gives 42, while "42x" stops at the x and is refused,
    // as are an empty text and one beyond 64 bits.
    if (error != std::errc() || end != text.data() + text.size()) refuse(field, value);
    return number;
}

void setElement(const FieldInfo& field, void* element, const Value& value) {
    switch (field.kind) {
    case Kind::Integer: *static_cast<std::int64_t*>(element) = integerOf(field, value); break;
    case Kind::String:
        if (!value.isText() && !value.isNumber()) refuse(field, value);
        *static_cast<std::string*>(element) = value.text();
        break;
    case Kind::Boolean:
        if (!value.isBool()) refuse(field, value);
        *static_cast<bool*>(element) = value.boolean();
        break;
    // `assign` has just appended this element after a reset, so the object fills a new record
    // instead of mixing with an older one.
    case Kind::Record: mergeValue({*field.record, element}, value); break;
    }
}

/// Some JSON writers cannot tell an empty list from an empty object.
bool isEmptyCollection(const Value& value) {
    return (value.isArray() || value.isObject()) && value.size() == 0;
}

void assign(void* owner, const FieldInfo& field, const Value& value) {
    // The old value goes before the new one is checked, so a refused value leaves the field
    // changed. `setField` avoids this by assigning to a scratch record.
    field.reset(owner, !value.isNull());
    if (value.isNull()) return;
    if (!field.isArray) return setElement(field, field.append(owner), value);
    // An empty object passes for an empty list here, as an empty array passes for an empty record
    // in `mergeValue`.
    if (!value.isArray() && !isEmptyCollection(value)) refuse(field, value);
    for (const Value& item : value.items()) setElement(field, field.append(owner), item);
}

}

std::vector<std::string> merge(RecordRef into, RecordView from) {
    std::vector<std::string> names;
    for (const FieldInfo& source : from.type->fields) {
        if (!source.has(from.data)) continue;
        // With equal types the source's own description fits the target too, which saves the
        // search by name.
        const FieldInfo* target = into.type == from.type ? &source : into.type->find(source.name);
        if (!target) continue;
        // When a record is merged into itself, `copyField` would reset the field before reading
        // it. The copy is skipped, but the name is still returned.
        if (into.data != from.data) copyField(into.data, *target, from.data, source);
        names.emplace_back(source.name);
    }
    return names;
}

std::vector<std::string> presentFields(RecordView record) {
    std::vector<std::string> names;
    for (const FieldInfo& field : record.type->fields) {
        if (field.has(record.data)) names.emplace_back(field.name);
    }
    return names;
}

bool hasField(RecordView record, std::string_view name) {
    const FieldInfo* field = record.type->find(name);
    return field && field->has(record.data);
}

Value getField(RecordView record, std::string_view name) {
    const FieldInfo* field = record.type->find(name);
    return field && field->has(record.data) ? fieldValue(record.data, *field) : Value();
}

void setField(RecordRef record, std::string_view name, const Value& value) {
    const FieldInfo* field = record.type->find(name);
    if (!field) fail("{} has no field {}", record.type->name, name);
    // By way of a scratch record, so that a value that does not fit changes nothing.
    const wire::AnyRecord scratch(*record.type);
    assign(scratch.edit().data, *field, value);
    // Needed for null: the scratch field is then absent, `merge` copies nothing, and without this
    // reset the old value would stay.
    field->reset(record.data, false);
    merge(record, scratch);
}

// Members follow the order of the type's fields, and absent fields leave no member, so an absent
// integer and a present 0 give different objects.
Value toValue(RecordView record) {
    Value::Members members;
    for (const FieldInfo& field : record.type->fields) {
        if (field.has(record.data)) members.emplace_back(field.name, fieldValue(record.data, field));
    }
    return Value::object(std::move(members));
}

std::string toJson(RecordView record) {
    return Json::encode(toValue(record));
}

void mergeValue(RecordRef into, const Value& object) {
    if (!object.isObject() && !isEmptyCollection(object)) fail("a {} must be an object", into.type->name);
    // Members are applied one by one, so those before a refused one stay set. Names that the
    // record does not declare are ignored.
    for (const auto& [name, value] : object.members()) {
        if (const FieldInfo* field = into.type->find(name)) assign(into.data, *field, value);
    }
}

void mergeJson(RecordRef into, std::string_view json) {
    mergeValue(into, Json::decode(json, into.type->name));
}

}
