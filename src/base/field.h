#pragma once

#include "base/error.h"

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace detail {
template <class T>
concept Sequence = requires { typename T::const_iterator; };
}

/// A member of a record. Absent is not zero: an absent field reads as 0, "" or an empty list, and `has` tells.
template <class T>
class Field {
public:
    using Type = T;

    Field() = default;
    Field(std::nullopt_t) {}
    Field(T value) : value_(std::move(value)), present_(true) {}

    /// A number field takes any number or enumerator.
    template <class U>
        requires(std::is_arithmetic_v<T> && (std::is_arithmetic_v<U> || std::is_enum_v<U>))
    Field(U value) : Field(static_cast<T>(value)) {}

    Field(const char* text)
        requires std::same_as<T, std::string>
        : Field(T(text)) {}
    Field(std::string_view text)
        requires std::same_as<T, std::string>
        : Field(T(text)) {}

    template <class U>
    Field(const std::optional<U>& value) : Field(value ? Field(*value) : Field()) {}

    bool has() const { return present_; }
    const T& get() const { return value_; }
    const T& operator*() const { return value_; }
    const T* operator->() const { return &value_; }
    operator const T&() const { return value_; }

    T valueOr(T fallback) const { return present_ ? value_ : std::move(fallback); }
    std::optional<T> optional() const { return present_ ? std::optional<T>(value_) : std::nullopt; }

    /// Makes the field present and returns its value for changing in place.
    T& edit() {
        present_ = true;
        return value_;
    }
    void clear() { *this = Field(); }

    Field& operator+=(const T& amount) { return *this = T(value_ + amount); }
    Field& operator-=(const T& amount) { return *this = T(value_ - amount); }

    // Lists and texts.
    auto begin() const
        requires detail::Sequence<T>
    {
        return value_.begin();
    }
    auto end() const
        requires detail::Sequence<T>
    {
        return value_.end();
    }
    auto size() const
        requires detail::Sequence<T>
    {
        return value_.size();
    }
    bool empty() const { return value_.empty(); }
    /// The element at `index`, counted from 0; an `Error` when there is none.
    decltype(auto) at(long long index) const { return checkedAt(value_, index); }

    // Comparisons see the value that is read, so an absent text equals "". Numbers compare through the conversion.
    template <std::same_as<T> Text>
        requires std::same_as<Text, std::string>
    bool operator==(const Field<Text>& other) const {
        return value_ == other.get();
    }
    template <std::convertible_to<std::string_view> Text>
        requires std::same_as<T, std::string>
    bool operator==(const Text& text) const {
        return value_ == text;
    }

private:
    T value_{};
    bool present_ = false;
};

template <class T>
    requires(std::is_arithmetic_v<T> || std::same_as<T, std::string>)
struct fmt::formatter<Field<T>> : fmt::formatter<T> {
    auto format(const Field<T>& field, format_context& context) const {
        return fmt::formatter<T>::format(field.get(), context);
    }
};
