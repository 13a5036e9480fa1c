#pragma once

#include "base/wire/record_type.h"

/// What the generated sources build their tables from.
namespace wire::table {

template <class T, bool IsArray>
struct AccessTo {
    static const Field<T>& read(const void* member) { return *static_cast<const Field<T>*>(member); }
    static Field<T>& write(void* member) { return *static_cast<Field<T>*>(member); }

    static bool has(const void* member, const FieldInfo&) { return read(member).has(); }

    static std::size_t size(const void* member) {
        if constexpr (IsArray) return read(member).size();
        return 1;
    }

    static const void* at(const void* member, const FieldInfo&, std::size_t index) {
        if constexpr (IsArray) return &read(member).get()[index];
        return &read(member).get();
    }

    static void reset(void* member, const FieldInfo&, bool present) {
        write(member).clear();
        if (present) write(member).edit();
    }

    static void* append(void* member, const FieldInfo&) {
        if constexpr (IsArray) return &write(member).edit().emplace_back();
        return &write(member).edit();
    }

    static constexpr Access kAccess = {has, size, at, reset, append};
};

template <class T>
constexpr const Access* kSingle = &AccessTo<T, false>::kAccess;
template <class List>
constexpr const Access* kArray = &AccessTo<List, true>::kAccess;

// Nearly every table uses these; they are compiled once.
extern template struct AccessTo<std::int64_t, false>;
extern template struct AccessTo<std::string, false>;
extern template struct AccessTo<std::vector<std::int64_t>, true>;
extern template struct AccessTo<std::vector<std::string>, true>;

template <class T>
constexpr RecordType describe(std::string_view name, std::span<const FieldInfo> fields) {
    return {name, fields, []() -> void* { return new T(); }, [](void* record) { delete static_cast<T*>(record); }};
}

}
