#pragma once

#include <string_view>

/// The name of an event on the bus. Whoever raises it declares it in its header; a name that comes from data, such as
/// a script's, is made explicitly, so that a bare text never passes for an event:
///
///     inline constexpr EventName kPopClear{"pop_clear"};
///     notify::dispatch(EventName(code.param(0)));
///
/// It borrows its text, which must outlive the call that it is given to.
class EventName {
public:
    constexpr explicit EventName(std::string_view text) : text_(text) {}

    constexpr std::string_view text() const { return text_; }
    constexpr bool operator==(const EventName&) const = default;

private:
    std::string_view text_;
};

/// The name of an event that carries a `T`; several values are a struct. Whoever raises it declares it in its header:
///
///     inline constexpr Signal<int> kManaChanged{"modao_mana"};
template <class T>
struct Signal {
    using Type = T;

    constexpr explicit Signal(std::string_view text) : name(text) {}

    /// Any event can be heard without what it carries.
    constexpr explicit operator EventName() const { return name; }

    EventName name;
};

/// What a model's changes are told under. Each model declares its own in its header, and scripts hear
/// "<topic>_change" by its text:
///
///     inline constexpr DataTopic kTopic{"hero"};
class DataTopic {
public:
    constexpr explicit DataTopic(std::string_view text) : text_(text) {}

    constexpr std::string_view text() const { return text_; }
    constexpr bool operator==(const DataTopic&) const = default;

private:
    std::string_view text_;
};
