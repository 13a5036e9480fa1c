#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace detail {
[[noreturn]] void throwAbsent(const char* accessor);
}

template <class T>
class Weak;

/// A shared owner that may be absent. Using an absent one throws `Error`, which the game survives.
/// `T` may be incomplete wherever the `Ref` is only stored, copied or dropped.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    explicit Ref(std::shared_ptr<T> pointer) : pointer_(std::move(pointer)) {}

    template <class U>
        requires std::convertible_to<U*, T*>
    Ref(const Ref<U>& other) : pointer_(other.shared()) {}

    T& operator*() const { return *operator->(); }
    T* operator->() const {
        if (!pointer_) detail::throwAbsent(__PRETTY_FUNCTION__);
        return pointer_.get();
    }

    /// Null when absent.
    T* get() const { return pointer_.get(); }
    explicit operator bool() const { return pointer_ != nullptr; }
    void reset() { pointer_.reset(); }

    /// The same object as a `U`; absent if it is not one.
    template <class U>
    Ref<U> as() const {
        return Ref<U>(std::dynamic_pointer_cast<U>(pointer_));
    }

    /// A handle to something inside the object, which keeps the whole alive.
    template <class U>
    Ref<U> share(U& member) const {
        return Ref<U>(std::shared_ptr<U>(pointer_, &member));
    }

    const std::shared_ptr<T>& shared() const { return pointer_; }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return get() == other.get();
    }
    bool operator==(const T* other) const { return get() == other; }
    bool operator==(std::nullptr_t) const { return !pointer_; }

private:
    std::shared_ptr<T> pointer_;
};

/// A link that does not keep its target alive.
template <class T>
class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) {}

    template <class U>
        requires std::convertible_to<U*, T*>
    Weak(const Ref<U>& target) : pointer_(target.shared()) {}

    template <class U>
        requires std::convertible_to<U*, T*>
    Weak(const Weak<U>& other) : Weak(other.lock()) {}

    /// The target, or absent once it has gone.
    Ref<T> lock() const { return Ref<T>(pointer_.lock()); }

    /// Keeps the target alive for the whole expression. Throws `Error` if it has gone.
    Ref<T> operator->() const { return lock(); }

    explicit operator bool() const { return !pointer_.expired(); }
    void reset() { pointer_.reset(); }

private:
    std::weak_ptr<T> pointer_;
};

/// The base of whatever hands out references to itself or has a set-up that subclasses extend: nodes, screens, units.
class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

protected:
    /// Run by `make` after the constructor, when virtual calls and `refOf(this)` work. Overrides call their base's.
    virtual void setUp() {}

private:
    template <class T, class... Args>
    friend Ref<T> make(Args&&... args);
};

/// Makes a shared `T`: a record, or an `Object`, which is then set up.
template <class T, class... Args>
Ref<T> make(Args&&... args) {
    // Not make_shared: it instantiates several times as much code for each of our thousand classes.
    auto* made = new std::remove_const_t<T>(std::forward<Args>(args)...);
    if constexpr (std::derived_from<T, Object>) {
        const std::shared_ptr<Object> owner(static_cast<Object*>(made));
        owner->setUp();
        return Ref<T>(std::shared_ptr<T>(owner, made));
    } else {
        return Ref<T>(std::shared_ptr<T>(made));
    }
}

namespace detail {
/// Throws `Error` while the object is being constructed or destroyed, or if `make` did not make it.
std::shared_ptr<const Object> ownerOf(const Object& object);
}

/// A `Ref` to an object that `make` made; absent for null. Not in its constructor: use `setUp`.
template <class T>
Ref<T> refOf(T* object) {
    if (!object) return {};
    return Ref<T>(std::shared_ptr<T>(detail::ownerOf(*object), object));
}

template <class T>
Weak<T> weakOf(T* object) {
    return refOf(object);
}
