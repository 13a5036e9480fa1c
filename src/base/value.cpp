/*
 * Implements a JSON-like value as a variant, with readers that fall back when the kind does not
 * match. A failed lookup yields a shared null or an empty list, so lookups can be chained. Objects
 * are vectors of members searched from the front, and both building and editing keep their keys
 * unique, which the comparison relies on.
 */
#include "base/value.h"

#include "base/error.h"

#include <algorithm>
#include <unordered_map>

namespace {

const Value& null() {
    static const Value value;
    return value;
}

/// Keeps each key at its first place, with its last value. Not quadratic: the members may come from the network.
Value::Members withoutRepeatedKeys(Value::Members members) {
    Value::Members unique;
    unique.reserve(members.size()); // the keys below point into it
    std::unordered_map<std::string_view, Value*> seen;
    for (auto& member : members) {
        // With a: 1, b: 2, a: 3 the result is a: 3, b: 2.
        if (const auto earlier = seen.find(member.first); earlier != seen.end()) {
            *earlier->second = std::move(member.second);
        } else {
            auto& kept = unique.emplace_back(std::move(member));
            // The key must be viewed in unique, since member has just been moved from.
            seen.emplace(kept.first, &kept.second);
        }
    }
    return unique;
}

}

Value::Value() = default;
Value::Value(std::nullptr_t) {}
Value::Value(const char* text) : data_(std::string(text)) {}
Value::Value(std::string_view text) : data_(std::string(text)) {}
Value::Value(std::string text) : data_(std::move(text)) {}
Value::Value(Array items) : data_(std::move(items)) {}
Value::Value(const Value&) = default;
Value::Value(Value&&) noexcept = default;
Value::~Value() = default;

// Taking the argument by value makes the copy before the old data goes, so a value can be assigned
// from a part of itself.
Value& Value::operator=(Value other) noexcept {
    data_ = std::move(other.data_);
    return *this;
}

Value Value::array(std::initializer_list<Value> items) {
    return Array(items);
}

Value Value::object(Members members) {
    Value result;
    result.data_ = withoutRepeatedKeys(std::move(members));
    return result;
}

bool Value::boolean(bool fallback) const {
    return isBool() ? std::get<bool>(data_) : fallback;
}

double Value::number(double fallback) const {
    // Beyond 2^53 the double may be rounded.
    if (isInteger()) return static_cast<double>(std::get<std::int64_t>(data_));
    return isNumber() ? std::get<double>(data_) : fallback;
}

std::int64_t Value::integer(std::int64_t fallback) const {
    if (isInteger()) return std::get<std::int64_t>(data_);
    // 2^63 itself is excluded because the largest int64_t is one less, while -2^63 fits. NaN fails
    // both comparisons and yields the fallback.
    const bool fits = isNumber() && number() >= -0x1p63 && number() < 0x1p63;
    return fits ? static_cast<std::int64_t>(number()) : fallback;
}

std::string Value::text(std::string_view fallback) const {
    if (isText()) return std::get<std::string>(data_);
    if (isInteger()) return std::to_string(integer());
    return isNumber() ? fmt::format("{}", number()) : std::string(fallback);
}

const Value::Array& Value::items() const {
    static const Array none;
    return isArray() ? std::get<Array>(data_) : none;
}

const Value::Members& Value::members() const {
    static const Members none;
    return isObject() ? std::get<Members>(data_) : none;
}

std::size_t Value::size() const {
    return isArray() ? items().size() : members().size();
}

const Value* Value::find(std::string_view key) const {
    for (const auto& [name, value] : members()) {
        if (name == key) return &value;
    }
    return nullptr;
}

const Value& Value::operator[](std::string_view key) const {
    const Value* found = find(key);
    return found ? *found : null();
}

const Value& Value::operator[](std::size_t index) const {
    return index < items().size() ? items()[index] : null();
}

bool Value::has(std::string_view key) const {
    return find(key) != nullptr;
}

// The returned reference lasts until members are added or removed, since they live in a vector.
Value& Value::edit(std::string_view key) {
    if (isNull()) data_ = Members();
    if (!isObject()) fail("cannot set \"{}\" in a value that is not an object", key);
    auto& all = std::get<Members>(data_);
    const auto found = std::ranges::find(all, key, &Member::first);
    return found != all.end() ? found->second : all.emplace_back(key, Value()).second;
}

Value::Array& Value::editItems() {
    if (isNull()) data_ = Array();
    if (!isArray()) fail("cannot change the items of a value that is not an array");
    return std::get<Array>(data_);
}

// The parameter is a copy of its own, so it stays intact if edit makes the vector grow.
void Value::set(std::string_view key, Value value) {
    edit(key) = std::move(value);
}

void Value::erase(std::string_view key) {
    // Null and other kinds are left alone here, where edit would convert or throw.
    if (!isObject()) return;
    auto& all = std::get<Members>(data_);
    if (const auto found = std::ranges::find(all, key, &Member::first); found != all.end()) all.erase(found);
}

void Value::push(Value item) {
    editItems().push_back(std::move(item));
}

bool Value::operator==(const Value& other) const {
    // An integer meets a double as a double, so 3 equals 3.0. Two integers skip this and compare
    // exactly, with no rounding.
    if (isNumber() && other.isNumber() && isInteger() != other.isInteger()) return number() == other.number();
    if (!isObject() || !other.isObject()) return data_ == other.data_;
    // With equal sizes and unique keys, finding each member on the other side is enough; no second
    // pass is needed.
    return size() == other.size() && std::ranges::all_of(members(), [&](const Member& member) {
               const Value* theirs = other.find(member.first);
               return theirs && *theirs == member.second;
           });
}
