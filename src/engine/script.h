#pragma once

#include "base/ref.h"

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class ScriptValue;
using ScriptArgs = std::vector<ScriptValue>;

/// How scripts see one kind of game object. It must outlive them: make it a static.
struct ScriptClass {
    std::string name;
    /// Called as `unit:walkTo(x, y)`; the arguments come without the object.
    std::map<std::string, std::function<ScriptValue(Object&, const ScriptArgs&)>, std::less<>> methods;
    std::map<std::string, std::function<ScriptValue(Object&)>, std::less<>> getters;
    std::map<std::string, std::function<void(Object&, const ScriptValue&)>, std::less<>> setters;
};

/// A value of the script engine (Lua). Tables, functions and objects are shared, not copied.
class ScriptValue {
public:
    /// Nil.
    ScriptValue() = default;
    ScriptValue(std::nullptr_t) {}
    ScriptValue(const char* text) : data_(std::string(text)) {}
    ScriptValue(std::string text) : data_(std::move(text)) {}
    template <std::same_as<bool> Bool>
    ScriptValue(Bool flag) : data_(flag) {}
    template <class Number>
        requires(std::is_arithmetic_v<Number> && !std::same_as<Number, bool>)
    ScriptValue(Number number) : data_(static_cast<double>(number)) {}

    static ScriptValue table(const std::vector<std::pair<std::string, ScriptValue>>& fields = {});
    static ScriptValue list(const ScriptArgs& items);
    /// An `Error` thrown by `body` stops the script that called it.
    static ScriptValue function(std::function<ScriptValue(const ScriptArgs&)> body);
    /// Nil for an absent object. One object is always the same value, and scripts may keep fields of their own on it.
    /// They do not keep it alive: once it has gone its getters give nil, and its methods and setters an error.
    static ScriptValue object(const Ref<Object>& object, const ScriptClass& kind);

    bool isNil() const { return std::holds_alternative<std::monostate>(data_); }
    bool isNumber() const { return std::holds_alternative<double>(data_); }
    bool isText() const { return std::holds_alternative<std::string>(data_); }
    bool isTable() const;
    bool isFunction() const;
    /// False for nil and false only.
    bool isSet() const;

    double number(double fallback = 0) const;
    int integer(int fallback = 0) const;
    /// A text as it is, a number in its shortest form.
    std::string text(std::string_view fallback = {}) const;
    /// The game object; absent if this is none, is of another class, or has gone.
    template <class T>
    Ref<T> as() const {
        return target().as<T>();
    }

    /// A table's field; nil for any other kind.
    ScriptValue operator[](std::string_view key) const;
    /// A table's items from 1 on.
    ScriptArgs items() const;
    /// An `Error` for anything but a table.
    void set(std::string_view key, const ScriptValue& value) const;

    /// Calls a function and returns its first result. An `Error`, with the script's name and line, when it fails or
    /// uses up its steps or its memory.
    ScriptValue call(const ScriptArgs& args = {}) const;

private:
    friend class ScriptStack;
    struct Handle;

    Ref<Object> target() const;

    std::variant<std::monostate, bool, double, std::string, std::shared_ptr<const Handle>> data_;
};

/// Scripts have arithmetic, tables and plain text functions. They have no files, loaders, clocks, random numbers or
/// metatables, and the globals that one sets are its own.
namespace script {

/// What one call from the game may use, with all that it calls in turn.
constexpr int kStepBudget = 1'000'000;
/// What all scripts together may hold.
constexpr std::size_t kMemoryBudget = std::size_t{32} << 20;
/// What all scripts together hold now, in bytes.
std::size_t memoryInUse();

/// The text as a function to `call`; absent when it does not compile. `name` shows in error messages.
std::optional<ScriptValue> compile(std::string_view text, std::string_view name);

/// Offers `value` to all scripts.
void setGlobal(std::string_view name, const ScriptValue& value);

/// The argument at `index`, counted from 0; nil when the script gave fewer.
ScriptValue argument(const ScriptArgs& args, std::size_t index);

}

}
