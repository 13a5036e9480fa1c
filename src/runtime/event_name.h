#pragma once

#include <string>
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

/// A family of events, one for each id, named by the family's text, "_" and the id. Each carries a `T`, or nothing
/// for `void`. Whoever raises them declares the family in its header, and both sides name one by `eventFor`:
///
///     static constexpr EventFamily<BuffTimes> kBuffTimes{"buff_times"};
///     raise(eventFor(kBuffTimes, buff.id), BuffTimes{...});
template <class T = void>
struct EventFamily {
    using Type = T;

    constexpr explicit EventFamily(std::string_view text) : prefix(text) {}

    std::string_view prefix;
};

/// One event of a family. Unlike `EventName` it holds its text.
template <class T>
struct FamilyEvent {
    using Type = T;

    std::string name;
};

inline std::string familyMemberName(std::string_view prefix, std::string_view id) {
    std::string name(prefix);
    name += '_';
    name += id;
    return name;
}

template <class T>
FamilyEvent<T> eventFor(EventFamily<T> family, std::string_view id) {
    return {familyMemberName(family.prefix, id)};
}
template <class T>
FamilyEvent<T> eventFor(EventFamily<T> family, int id) {
    return {familyMemberName(family.prefix, std::to_string(id))};
}
/// For a signal that is raised both alone and for each id, as a cooldown is for any skill and for that one.
template <class T>
FamilyEvent<T> eventFor(Signal<T> family, int id) {
    return {familyMemberName(family.name.text(), std::to_string(id))};
}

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
