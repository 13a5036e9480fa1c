#pragma once

#include "base/field.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// What the generated structs are made of, and the tables that describe them to the code that is written only once.
namespace wire {

enum class Kind { Integer, String, Boolean, Record };

struct FieldInfo;
struct RecordType;

/// How to reach into a member without knowing its type. A single value counts as a list of one.
struct Access {
    bool (*has)(const void* member, const FieldInfo&);
    std::size_t (*size)(const void* member);
    const void* (*at)(const void* member, const FieldInfo&, std::size_t index);
    /// Drops the value, and leaves the field absent or present and empty.
    void (*reset)(void* member, const FieldInfo&, bool present);
    /// After a `reset` to present: the next element, to be filled.
    void* (*append)(void* member, const FieldInfo&);
};

struct FieldInfo {
    std::string_view name;
    Kind kind;
    bool isArray;
    std::size_t offset;
    const Access* access;
    const RecordType* record = nullptr;

    bool has(const void* owner) const { return access->has(in(owner), *this); }
    std::size_t size(const void* owner) const { return access->size(in(owner)); }
    const void* at(const void* owner, std::size_t index) const { return access->at(in(owner), *this, index); }
    void reset(void* owner, bool present) const { access->reset(in(owner), *this, present); }
    void* append(void* owner) const { return access->append(in(owner), *this); }

private:
    const void* in(const void* owner) const { return static_cast<const char*>(owner) + offset; }
    void* in(void* owner) const { return static_cast<char*>(owner) + offset; }
};

struct RecordType {
    std::string_view name;
    std::span<const FieldInfo> fields;
    void* (*create)();
    void (*destroy)(void*);

    /// Null when the record has no such field.
    const FieldInfo* find(std::string_view field) const;
};

/// A generated struct.
template <class T>
concept Record = requires { T::kType.fields; };

/// A generated struct that the client sends; `T::Reply` answers it.
template <class T>
concept Request = Record<T> && requires { typename T::Reply; };

/// A generated struct that the server sends unasked.
template <class T>
concept Push = Record<T> && requires { T::kName; } && !Request<T>;

/// Any record, borrowed for reading.
struct RecordView {
    RecordView(const RecordType& type, const void* data) : type(&type), data(data) {}
    template <Record T>
    RecordView(const T& record) : RecordView(T::kType, &record) {}

    const RecordType* type;
    const void* data;
};

/// Any record, borrowed for changing.
struct RecordRef {
    RecordRef(const RecordType& type, void* data) : type(&type), data(data) {}
    template <Record T>
    RecordRef(T& record) : RecordRef(T::kType, &record) {}

    operator RecordView() const { return {*type, data}; }

    const RecordType* type;
    void* data;
};

/// Any record, owned. Copies share it.
class AnyRecord {
public:
    /// A new record with no field present.
    explicit AnyRecord(const RecordType& type);

    operator RecordView() const { return {*type_, data_.get()}; }
    RecordRef edit() const { return {*type_, data_.get()}; }

    /// An `Error` if the record is not a `T`.
    template <Record T>
    T& as() const {
        return *static_cast<T*>(checked(T::kType));
    }

private:
    void* checked(const RecordType& wanted) const;

    const RecordType* type_;
    std::shared_ptr<void> data_;
};

/// Fields that differ only in a number: `gem1` to `gem3` are `gem[1]` to `gem[3]`.
template <class T, int First, int Last>
class Family {
public:
    static constexpr int kFirst = First;
    static constexpr int kLast = Last;

    Family() = default;
    /// From the first number on.
    Family(std::initializer_list<Field<T>> values) {
        long long number = First;
        for (const auto& value : values) (*this)[number++] = value;
    }

    static bool contains(long long number) { return number >= First && number <= Last; }

    /// A number outside the bounds is an `Error`.
    Field<T>& operator[](long long number) { return checkedAt(fields_, number - First); }
    const Field<T>& operator[](long long number) const { return checkedAt(fields_, number - First); }
    /// A number outside the bounds reads as absent.
    Field<T> get(long long number) const { return contains(number) ? (*this)[number] : Field<T>(); }

    auto begin() const { return fields_.begin(); }
    auto end() const { return fields_.end(); }

private:
    std::array<Field<T>, Last - First + 1> fields_;
};

/// The sub-records of a batch reply, each the reply of one query. The batch's struct need not know their types, so a
/// feature joins a batch without changing its header.
class Parts {
public:
    /// Null when the batch lacks it.
    template <Request Query>
    const typename Query::Reply* find() const {
        const auto found = parts_.find(Query::kName);
        return found == parts_.end() ? nullptr : &found->second.template as<typename Query::Reply>();
    }

    /// When the batch lacks it: an `Error` whose text is the query's name.
    template <Request Query>
    const typename Query::Reply& get() const {
        if (const auto* part = find<Query>()) return *part;
        fail("{}", Query::kName);
    }

    static const Access kAccess;

private:
    std::map<std::string_view, AnyRecord> parts_;
};

}
