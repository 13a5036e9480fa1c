#pragma once

#include <fmt/format.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

/// What the game throws. It remembers where it was made, since it is usually caught far away, around a callback.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message);

    /// The calls that led here, innermost first, one a line. Slow: it reads the program's debug information.
    std::string traceback() const;

private:
    std::vector<void*> frames_;
};

namespace detail {
[[noreturn]] void throwFormatted(fmt::string_view format, fmt::format_args args);
}

/// Throws an `Error` with the formatted message.
template <class... Args>
[[noreturn]] void fail(fmt::format_string<Args...> format, Args&&... args) {
    detail::throwFormatted(format, fmt::make_format_args(args...));
}

/// The traceback of `error` if it is an `Error`; other exceptions carry none.
std::string tracebackOf(const std::exception& error);

/// Receives every error that was caught so that the game could play on.
using ErrorHook = std::function<void(const std::exception&)>;

/// Installs the hook and returns the one before it. Without a hook, errors are printed with their traceback.
ErrorHook setErrorHook(ErrorHook hook);

/// Hands `error` to the hook. An error raised by the hook itself is only printed.
void reportError(const std::exception& error);

/// Runs `action`. If it throws, reports the error and returns false.
template <class Action>
bool protect(Action&& action) {
    try {
        action();
        return true;
    } catch (const std::exception& error) {
        reportError(error);
        return false;
    }
}

/// `list[index]` for an index that comes from data: out of range is an `Error`, not a crash.
template <class List>
decltype(auto) checkedAt(List& list, long long index) {
    const auto size = static_cast<long long>(std::size(list));
    if (index < 0 || index >= size) fail("index {} is outside a list of {}", index, size);
    return list[static_cast<std::size_t>(index)];
}
