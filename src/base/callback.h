#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

template <class Signature>
class Callback;

/// A function to call later. Unlike `std::function`:
/// - an absent one is safe to call, and returns its result type's default;
/// - it may be replaced or dropped while it runs;
/// - it can be made from a function without parameters, for a caller that has no use for the arguments.
template <class Result, class... Args>
class Callback<Result(Args...)> {
public:
    Callback() = default;
    Callback(std::nullptr_t) {}

    template <class F>
        requires(!std::same_as<F, Callback> && std::is_invocable_r_v<Result, F&, Args...>)
    Callback(F function) {
        if (!isAbsent(function)) hold(std::move(function));
    }

    template <class F>
        requires(!std::is_invocable_v<F&, Args...> && std::is_invocable_r_v<Result, F&>)
    Callback(F function) {
        if (!isAbsent(function)) hold([function = std::move(function)](Args...) mutable { return function(); });
    }

    Result operator()(Args... args) const {
        if (const auto running = function_) return (*running)(std::forward<Args>(args)...);
        if constexpr (std::is_void_v<Result> || std::is_default_constructible_v<Result>) {
            return Result();
        } else {
            throw std::bad_function_call();
        }
    }

    explicit operator bool() const { return function_ != nullptr; }

    /// Copies of one callback are equal, which lets a listener be found again.
    bool operator==(const Callback&) const = default;

private:
    using Function = std::function<Result(Args...)>;

    template <class F>
    static bool isAbsent(const F& function) {
        if constexpr (std::is_pointer_v<F> || requires { function.operator bool(); }) {
            return !function;
        } else {
            return false;
        }
    }

    void hold(Function function) { function_.reset(new Function(std::move(function))); }

    std::shared_ptr<const Function> function_;
};
