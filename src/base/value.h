#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

/// JSON-like data, for what really has no shape: configuration, storage, the host bridge. Keys keep their order.
///
/// Reading is forgiving: a missing key or index is null, and a value of another kind reads as the fallback.
class Value {
public:
    using Array = std::vector<Value>;
    using Member = std::pair<std::string, Value>;
    using Members = std::vector<Member>;

    Value();
    Value(std::nullptr_t);
    Value(const char* text);
    Value(std::string_view text);
    Value(std::string text);
    Value(Array items);

    template <std::same_as<bool> Bool> // a template, so that pointers do not convert
    Value(Bool flag) : data_(flag) {}
    template <std::integral Integer>
        requires(!std::same_as<Integer, bool>)
    Value(Integer number) : data_(static_cast<std::int64_t>(number)) {}
    template <std::floating_point Real>
    Value(Real number) : data_(static_cast<double>(number)) {}

    Value(const Value&);
    Value(Value&&) noexcept;
    Value& operator=(Value other) noexcept;
    ~Value();

    static Value array(std::initializer_list<Value> items = {});
    /// `Value::object({{"name", "Ada"}, {"level", 3}})`. Of two equal keys the last value holds.
    static Value object(Members members = {});

    bool isNull() const { return std::holds_alternative<std::monostate>(data_); }
    bool isBool() const { return std::holds_alternative<bool>(data_); }
    /// A number that was given or written without a fraction, and so is exact to 64 bits.
    bool isInteger() const { return std::holds_alternative<std::int64_t>(data_); }
    bool isNumber() const { return isInteger() || std::holds_alternative<double>(data_); }
    bool isText() const { return std::holds_alternative<std::string>(data_); }
    bool isArray() const { return std::holds_alternative<Array>(data_); }
    bool isObject() const { return std::holds_alternative<Members>(data_); }

    bool boolean(bool fallback = false) const;
    double number(double fallback = 0) const;
    /// A fraction is cut off; a number beyond 64 bits reads as the fallback.
    std::int64_t integer(std::int64_t fallback = 0) const;
    /// A text as it is, a number in its shortest form.
    std::string text(std::string_view fallback = {}) const;
    /// False for null and false only: 0 and "" count as set.
    bool isSet() const { return !isNull() && boolean(true); }

    /// Empty for any other kind.
    const Array& items() const;
    const Members& members() const;
    /// The number of items or members.
    std::size_t size() const;

    const Value& operator[](std::string_view key) const;
    /// Counted from 0.
    const Value& operator[](std::size_t index) const;
    bool has(std::string_view key) const;

    // Changing. Null becomes an object or an array as needed; any other wrong kind is an `Error`.

    /// The member `key`, added as null if it is new.
    Value& edit(std::string_view key);
    Array& editItems();
    void set(std::string_view key, Value value);
    void erase(std::string_view key);
    void push(Value item);

    /// Numbers compare by value; objects regardless of the order of their keys.
    bool operator==(const Value& other) const;

private:
    const Value* find(std::string_view key) const;

    std::variant<std::monostate, bool, std::int64_t, double, std::string, Array, Members> data_;
};
