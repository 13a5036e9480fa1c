/*
 * Runs Lua scripts inside a sandbox with memory and step budgets, and carries values between them
 * and the game. One interpreter serves all scripts; it opens on first use, and `usage` counts its
 * memory. Nil, flags, numbers and texts are copied into a `ScriptValue`, while tables, functions
 * and objects stay in Lua and are held by a registry reference. Game code enters through
 * `ScriptValue::call`, which sets the budgets and makes a protected call; scripts come back
 * through `callFunction`, `callMethod`, `getField` and `setField`, where `serve` turns exceptions
 * into Lua errors. `ScriptStack` restores the stack's height around the work done from the game's
 * side.
 */
#include "engine/script.h"

#include "base/error.h"

#include <lua.hpp>

#include <cmath>
#include <cstdlib>
#include <unordered_map>

namespace engine {
namespace {

using NativeFunction = std::function<ScriptValue(const ScriptArgs&)>;

// Both names are also the registry keys of the metatables that `pushOwned` makes, so two C++ types
// must not share one: the second would get the first one's destructor.
constexpr const char* kObjectType = "object";
constexpr const char* kFunctionType = "native function";
/// What one call may allocate in all, freed or not: a single step can copy a long text.
constexpr std::size_t kTurnoverBudget = 8 * script::kMemoryBudget;

/// Takes away all that reaches outside, differs from run to run, or can work for long without taking steps: finalizers,
/// message handlers, patterns, and the library's loops over a length that a script can forge.
constexpr std::string_view kSandbox = R"(
    local function keep(library, names)
        local wanted = {}
        for name in names:gmatch("%S+") do wanted[name] = true end
        for name in pairs(library) do
            if not wanted[name] then library[name] = nil end
        end
    end
    math.random, math.randomseed = nil, nil
    keep(table, "concat pack sort unpack")
    keep(_G, "assert error ipairs math next pairs pcall select string table tonumber tostring type")
    keep(string, "byte char format len lower reverse sub upper")

    function table.insert(list, ...)
        local position, value = ...
        if select("#", ...) == 1 then position, value = #list + 1, position end
        assert(position >= 1 and position <= #list + 1, "position out of bounds")
        for i = #list, position, -1 do list[i + 1] = list[i] end
        list[position] = value
    end

    function table.remove(list, position)
        local last = #list
        position = position or last
        local value = list[position]
        for i = position, last do list[i] = list[i + 1] end
        return value
    end
)";

// Shared by `allocate`, which checks and updates the byte counts, and `Budget`, which counts the
// depth and resets the turnover.
struct Usage {
    /// How many calls into scripts are under way.
    int depth = 0;
    // Bytes allocated and not yet freed. It carries over from call to call.
    std::size_t held = 0;
    // Bytes of growth since the outermost call began; frees do not lower it.
    std::size_t turnover = 0;
};
Usage usage;

/// Only refuses while a script runs, when the failure has a protected call to end in.
void* allocate(void*, void* block, std::size_t oldSize, std::size_t newSize) {
    // For a new block Lua passes a kind of object here instead of a size, which would spoil the
    // count.
    if (!block) oldSize = 0;
    if (newSize == 0) {
        std::free(block);
        usage.held -= oldSize;
        return nullptr;
    }
    // Growing from 100 to 160 bytes counts 60; shrinking from 160 to 100 counts 0, and so is not
    // refused for the budget.
    const std::size_t growth = newSize > oldSize ? newSize - oldSize : 0;
    const bool overBudget = usage.held + growth > script::kMemoryBudget || usage.turnover + growth > kTurnoverBudget;
    void* moved = growth > 0 && usage.depth > 0 && overBudget ? nullptr : std::realloc(block, newSize);
    if (!moved) return nullptr;
    // When a block shrinks, the unsigned difference wraps round, and so does the sum: from 160 to
    // 100 bytes, `held` still ends up 60 lower.
    usage.held += newSize - oldSize;
    usage.turnover += growth;
    return moved;
}

/// From here on every step fails, so a script that catches the error cannot go on either.
void stopRunaway(lua_State* lua, lua_Debug* place) {
    // A count of 1 calls this hook again at the next instruction. It stays in force until the next
    // outermost `Budget` sets the full count.
    lua_sethook(lua, stopRunaway, LUA_MASKCOUNT, 1);
    lua_getinfo(lua, "Sl", place);
    lua_pushfstring(lua, "%s:%d: the script has run for too long", place->short_src, place->currentline);
    lua_error(lua);
}

// Loads the libraries first, since the sandbox text then strips and replaces parts of them. No
// `Budget` may be opened in here: its constructor asks for `state()`, which is still being
// initialised.
lua_State* openSandbox() {
    lua_State* lua = lua_newstate(allocate, nullptr);
    if (!lua) fail("cannot start the script engine");
    constexpr luaL_Reg kLibraries[] = {
        {LUA_GNAME, luaopen_base}, {"math", luaopen_math}, {"string", luaopen_string}, {"table", luaopen_table}};
    for (const luaL_Reg& library : kLibraries) luaL_requiref(lua, library.name, library.func, 1);
    if (luaL_dostring(lua, kSandbox.data())) fail("cannot set the script engine up: {}", lua_tostring(lua, -1));
    lua_settop(lua, 0);
    return lua;
}

// The interpreter is not closed, so handles that are destroyed as the program exits, such as those
// in the static proxy map, can still release their references.
lua_State* state() {
    static lua_State* const lua = openSandbox();
    return lua;
}

/// Gives the outermost call fresh budgets, which the calls inside it share.
class Budget {
public:
    // A script that calls the game, which calls a script again, finds the depth at 1 and goes on
    // with what is left. Otherwise such nesting would renew the budgets without end.
    Budget() {
        if (usage.depth++ > 0) return;
        usage.turnover = 0;
        lua_sethook(state(), stopRunaway, LUA_MASKCOUNT, script::kStepBudget);
    }
    ~Budget() { --usage.depth; }
    Budget(const Budget&) = delete;
};

/// What stands for a game object in scripts. The fields that they keep on it are its user value.
struct Proxy {
    Weak<Object> object;
    const ScriptClass* kind;

    // The returned `Ref` holds the object until the caller's whole expression is done, even if the
    // method that it calls drops the last other one.
    Ref<Object> alive() const {
        auto target = object.lock();
        if (!target) fail("the {} has gone", kind->name);
        return target;
    }
};

}

// Keeps a Lua value from being collected through its registry reference. Copies of a `ScriptValue`
// share one handle, and the last to go frees the reference; a copied handle would free it twice.
// The type is kept so that `isTable` and the like need no stack.
struct ScriptValue::Handle {
    Handle(int reference, int type) : reference(reference), type(type) {}
    Handle(const Handle&) = delete;
    ~Handle() { luaL_unref(state(), LUA_REGISTRYINDEX, reference); }

    int reference;
    int type;
};

/// Carries values to and from the interpreter's stack, and leaves it as high as it found it.
class ScriptStack {
public:
    ScriptStack() : base_(lua_gettop(lua)) { reserve(LUA_MINSTACK); }
    ScriptStack(const ScriptStack&) = delete;
    ~ScriptStack() {
        if (std::uncaught_exceptions() == exceptions_) lua_settop(lua, base_); // else the top is the error under way
    }

    // Lua does not check for room on each push, so whoever pushes more than the constructor
    // reserved must call this first.
    static void reserve(std::size_t count) {
        if (!lua_checkstack(state(), static_cast<int>(count))) fail("scripts are nested too deeply");
    }

    static void push(const ScriptValue& value) {
        lua_State* lua = state();
        lua_Integer whole = 0;
        if (const auto* flag = std::get_if<bool>(&value.data_)) {
            lua_pushboolean(lua, *flag);
        } else if (const auto* number = std::get_if<double>(&value.data_)) {
            // Whole numbers go in as Lua integers, so 3.0 shows as "3" in a script, not as "3.0".
            // 2.5, infinity, NaN and whole numbers beyond the integer range stay floats.
            const bool isWhole = *number == std::floor(*number) && lua_numbertointeger(*number, &whole);
            isWhole ? lua_pushinteger(lua, whole) : lua_pushnumber(lua, *number);
        } else if (const auto* text = std::get_if<std::string>(&value.data_)) {
            lua_pushlstring(lua, text->data(), text->size());
        } else if (const auto* handle = handleOf(value)) {
            lua_rawgeti(lua, LUA_REGISTRYINDEX, handle->reference);
        } else {
            lua_pushnil(lua);
        }
    }

    // Leaves the stack as it was. Lua integers become doubles, so beyond 2^53 they may lose their
    // last digits.
    static ScriptValue read(int index) {
        lua_State* lua = state();
        const int type = lua_type(lua, index);
        if (type == LUA_TNIL || type == LUA_TNONE) return {};
        if (type == LUA_TBOOLEAN) return lua_toboolean(lua, index) != 0;
        if (type == LUA_TNUMBER) return lua_tonumber(lua, index);
        // The length is asked for separately because a Lua string may contain zero bytes.
        if (type == LUA_TSTRING) return std::string(lua_tostring(lua, index), lua_rawlen(lua, index));
        // `luaL_ref` pops what it stores, so it is given a copy.
        lua_pushvalue(lua, index);
        ScriptValue value;
        value.data_ = std::make_shared<const ScriptValue::Handle>(luaL_ref(lua, LUA_REGISTRYINDEX), type);
        return value;
    }

    /// The arguments of the native function that is running.
    static ScriptArgs arguments(int first) {
        ScriptArgs args;
        for (int index = first; index <= lua_gettop(state()); ++index) args.push_back(read(index));
        return args;
    }

    static const ScriptValue::Handle* handleOf(const ScriptValue& value) {
        const auto* handle = std::get_if<std::shared_ptr<const ScriptValue::Handle>>(&value.data_);
        return handle ? handle->get() : nullptr;
    }

    static bool hasType(const ScriptValue& value, int type) { return handleOf(value) && handleOf(value)->type == type; }

    // Must stay above `base_`: members are initialised in the order of their declaration, and
    // `base_` is read from this stack.
    lua_State* const lua = state();

private:
    int base_;
    // A count, not a yes or no, so that a stack opened while an earlier exception is unwinding
    // still restores its height.
    int exceptions_ = std::uncaught_exceptions();
};

namespace {

/// Runs the game's code for a script. What it throws becomes the script's error.
int serve(lua_State* lua, const auto& body) {
    try {
        ScriptStack::push(body());
        return 1;
    } catch (const std::exception& error) {
        // The message goes through "%s" because a percent sign in it would otherwise be read as a
        // format.
        return luaL_error(lua, "%s", error.what());
    }
}

template <class T>
int destroy(lua_State* lua) {
    // Ends the value's life but frees nothing: the block belongs to Lua, which reclaims it after
    // this finalizer.
    std::destroy_at(static_cast<T*>(lua_touserdata(lua, 1)));
    return 0;
}

/// Pushes a block of the interpreter's memory that holds `value` until it is collected.
template <class T>
void pushOwned(lua_State* lua, T value, const char* type, std::initializer_list<luaL_Reg> metamethods = {}) {
    // True only the first time for a type name, so the metatable is filled once and later values
    // share it.
    if (luaL_newmetatable(lua, type)) {
        lua_pushcfunction(lua, destroy<T>);
        lua_setfield(lua, -2, "__gc");
        for (const luaL_Reg& method : metamethods) {
            lua_pushcfunction(lua, method.func);
            lua_setfield(lua, -2, method.name);
        }
    }
    lua_pop(lua, 1);
    new (lua_newuserdatauv(lua, sizeof(T), 1)) T(std::move(value));
    // Comes after the construction: with the metatable in place, a collection may run `destroy` on
    // the block, which must hold a real `T` by then.
    luaL_setmetatable(lua, type);
}

// Raises a Lua error when the first argument is no proxy, as when a script writes `unit.walkTo()`
// with a dot instead of a colon.
const Proxy& self(lua_State* lua) {
    return *static_cast<const Proxy*>(luaL_checkudata(lua, 1, kObjectType));
}

// The closure's first upvalue is the block that holds the body, so the body lives as long as the
// closure.
int callFunction(lua_State* lua) {
    const auto& body = *static_cast<const NativeFunction*>(lua_touserdata(lua, lua_upvalueindex(1)));
    return serve(lua, [&] { return body(ScriptStack::arguments(1)); });
}

/// The method is looked up in the class of the object that it is called on, which a script is free to swap.
int callMethod(lua_State* lua) {
    const Proxy& proxy = self(lua);
    return serve(lua, [&] {
        const std::string_view name = lua_tostring(lua, lua_upvalueindex(1));
        const auto method = proxy.kind->methods.find(name);
        if (method == proxy.kind->methods.end()) fail("a {} has no method {}", proxy.kind->name, name);
        return method->second(*proxy.alive(), ScriptStack::arguments(2));
    });
}

// Checks the type because `lua_tostring` would turn a number key into text in place: 5 would
// become "5", and the raw access that follows would look in another slot.
std::string_view fieldName(lua_State* lua) {
    return lua_type(lua, 2) == LUA_TSTRING ? lua_tostring(lua, 2) : "";
}

// Looks among the getters, then the methods, then the fields that scripts have put on the object.
int getField(lua_State* lua) {
    const Proxy& proxy = self(lua);
    if (const auto getter = proxy.kind->getters.find(fieldName(lua)); getter != proxy.kind->getters.end()) {
        // Asks whether the object lives before `alive`, which would fail where a getter has to
        // give nil.
        return serve(lua, [&] { return proxy.object ? getter->second(*proxy.alive()) : ScriptValue(); });
    }
    if (proxy.kind->methods.contains(fieldName(lua))) {
        // Takes the key from the top of the stack as the upvalue in which `callMethod` finds the
        // method's name.
        lua_pushcclosure(lua, callMethod, 1);
        return 1;
    }
    lua_getiuservalue(lua, 1, 1);
    // Turns object, key, table into object, table, key, the order that the raw read expects.
    lua_insert(lua, 2);
    lua_rawget(lua, 2);
    return 1;
}

int setField(lua_State* lua) {
    const Proxy& proxy = self(lua);
    if (const auto setter = proxy.kind->setters.find(fieldName(lua)); setter != proxy.kind->setters.end()) {
        return serve(lua, [&] {
            setter->second(*proxy.alive(), ScriptStack::read(3));
            return ScriptValue();
        });
    }
    // `getField` looks at getters and methods first, so a script's field of that name could be
    // written but not read back.
    if (proxy.kind->getters.contains(fieldName(lua)) || proxy.kind->methods.contains(fieldName(lua))) {
        return luaL_error(lua, "the field %s of a %s cannot be set", lua_tostring(lua, 2), proxy.kind->name.c_str());
    }
    lua_getiuservalue(lua, 1, 1);
    lua_insert(lua, 2);
    lua_rawset(lua, 2);
    return 0;
}

/// The proxies of living objects. Those of the dead are swept out whenever the map has doubled.
class Proxies {
public:
    // The slot is nil for an object not seen before, and the caller fills it. The reference holds
    // until a later call sweeps that entry out.
    ScriptValue& of(const Object* object) {
        if (proxies_.size() >= sweepAt_) {
            std::erase_if(proxies_, [](const auto& entry) { return !entry.second.template as<Object>(); });
            // The first sweep comes at 16 entries. If 10 survive it, the next comes at 2 * 10 + 16
            // = 36, so the cost of sweeping stays small per new object.
            sweepAt_ = 2 * proxies_.size() + kFewest;
        }
        return proxies_[object];
    }

private:
    static constexpr std::size_t kFewest = 16;

    std::unordered_map<const Object*, ScriptValue> proxies_;
    std::size_t sweepAt_ = kFewest;
};

}

ScriptValue ScriptValue::table(const std::vector<std::pair<std::string, ScriptValue>>& fields) {
    const ScriptValue table = list({});
    for (const auto& [key, value] : fields) table.set(key, value);
    return table;
}

// A nil item leaves a gap, at which `items` stops: a list of 1, nil and 3 reads back as just 1.
ScriptValue ScriptValue::list(const ScriptArgs& items) {
    const ScriptStack stack;
    lua_newtable(stack.lua);
    lua_Integer position = 0;
    for (const ScriptValue& item : items) {
        stack.push(item);
        lua_rawseti(stack.lua, -2, ++position);
    }
    return stack.read(-1);
}

ScriptValue ScriptValue::function(NativeFunction body) {
    const ScriptStack stack;
    pushOwned(stack.lua, std::move(body), kFunctionType);
    lua_pushcclosure(stack.lua, callFunction, 1);
    return stack.read(-1);
}

ScriptValue ScriptValue::object(const Ref<Object>& object, const ScriptClass& kind) {
    static Proxies proxies;
    if (!object) return {};
    ScriptValue& proxy = proxies.of(object.get());
    // Besides a new slot, this catches an object created at the address of a dead one: the old
    // proxy's weak reference is empty, so a new proxy replaces it.
    if (proxy.target()) return proxy;

    const ScriptStack stack;
    pushOwned(stack.lua, Proxy{object, &kind}, kObjectType, {{"__index", getField}, {"__newindex", setField}});
    lua_newtable(stack.lua);
    lua_setiuservalue(stack.lua, -2, 1);
    // The map's handle keeps the proxy, and with it the scripts' own fields, even while no script
    // refers to the object.
    return proxy = stack.read(-1);
}

bool ScriptValue::isTable() const {
    return ScriptStack::hasType(*this, LUA_TTABLE);
}

bool ScriptValue::isFunction() const {
    return ScriptStack::hasType(*this, LUA_TFUNCTION);
}

// As in Lua, 0 and an empty text count as set.
bool ScriptValue::isSet() const {
    const bool* flag = std::get_if<bool>(&data_);
    return flag ? *flag : !isNil();
}

double ScriptValue::number(double fallback) const {
    return isNumber() ? std::get<double>(data_) : fallback;
}

int ScriptValue::integer(int fallback) const {
    const double value = number(fallback);
    // The range is tested before the cast, which is undefined for values that do not fit. NaN
    // fails the comparison and gives the fallback. Fractions are cut towards zero: 2.9 gives 2 and
    // -2.9 gives -2.
    return std::abs(value) <= std::numeric_limits<int>::max() ? static_cast<int>(value) : fallback;
}

std::string ScriptValue::text(std::string_view fallback) const {
    if (isNumber()) return fmt::format("{}", number());
    return isText() ? std::get<std::string>(data_) : std::string(fallback);
}

Ref<Object> ScriptValue::target() const {
    if (!ScriptStack::hasType(*this, LUA_TUSERDATA)) return {};
    const ScriptStack stack;
    stack.push(*this);
    return static_cast<const Proxy*>(luaL_checkudata(stack.lua, -1, kObjectType))->object.lock();
}

ScriptValue ScriptValue::operator[](std::string_view key) const {
    if (!isTable()) return {};
    const ScriptStack stack;
    stack.push(*this);
    stack.push(std::string(key));
    // A raw read runs no metamethod, and so no script code outside a protected call.
    lua_rawget(stack.lua, -2);
    return stack.read(-1);
}

ScriptArgs ScriptValue::items() const {
    ScriptArgs items;
    if (!isTable()) return items;
    const ScriptStack stack;
    stack.push(*this);
    // Ends at the first nil, which stays on the stack until `stack` restores the height.
    for (lua_Integer position = 1; lua_rawgeti(stack.lua, -1, position) != LUA_TNIL; ++position) {
        items.push_back(stack.read(-1));
        lua_pop(stack.lua, 1);
    }
    return items;
}

void ScriptValue::set(std::string_view key, const ScriptValue& value) const {
    if (!isTable()) fail("only a script's table has a field {}", key);
    const ScriptStack stack;
    stack.push(*this);
    stack.push(std::string(key));
    stack.push(value);
    // Takes the key and the value off the stack. A nil value removes the field.
    lua_rawset(stack.lua, -3);
}

ScriptValue ScriptValue::call(const ScriptArgs& args) const {
    int status = LUA_OK;
    ScriptValue result;
    {
        const ScriptStack stack;
        // One slot for the function and one for each argument, which may be more than the
        // constructor reserved.
        stack.reserve(args.size() + 1);
        stack.push(*this);
        for (const ScriptValue& arg : args) stack.push(arg);
        {
            // Covers the protected call alone. Once an outermost call has ended, storing its
            // result cannot be refused for the budget.
            const Budget budget;
            // Leaves exactly one value on top either way: the first result, nil if there was none,
            // or the error.
            status = lua_pcall(stack.lua, static_cast<int>(args.size()), 1, 0);
        }
        result = stack.read(-1);
    }
    // Thrown after the inner block, because a `ScriptStack` that an exception passes through does
    // not restore its height. An error value that is neither text nor a number gives the general
    // message.
    if (status != LUA_OK) fail("{}", result.text("a script failed"));
    return result;
}

namespace script {

std::optional<ScriptValue> compile(std::string_view text, std::string_view name) {
    const ScriptStack stack;
    lua_State* lua = stack.lua;
    // The "@" tells Lua that the name is a file's, so messages begin with the plain name and the
    // line.
    const std::string chunkName = fmt::format("@{}", name);
    // Mode "t" accepts source text and refuses precompiled chunks.
    if (luaL_loadbufferx(lua, text.data(), text.size(), chunkName.c_str(), "t") != LUA_OK) return std::nullopt;

    // Its globals are a table of its own, through which the shared ones show.
    lua_newtable(lua);
    lua_newtable(lua);
    lua_pushglobaltable(lua);
    lua_setfield(lua, -2, "__index");
    lua_setmetatable(lua, -2);
    // The first upvalue of a loaded chunk is its table of globals. What the script sets lands in
    // its own table; what it lacks is looked up in the shared one.
    lua_setupvalue(lua, -2, 1);
    return stack.read(-1);
}

// Also reaches scripts that are already compiled, as they look the name up when they use it. A
// global of their own with that name hides it.
void setGlobal(std::string_view name, const ScriptValue& value) {
    const ScriptStack stack;
    stack.push(value);
    lua_setglobal(stack.lua, std::string(name).c_str());
}

ScriptValue argument(const ScriptArgs& args, std::size_t index) {
    return index < args.size() ? args[index] : ScriptValue();
}

// Includes what the interpreter itself takes up, libraries and all.
std::size_t memoryInUse() {
    return usage.held;
}

}

}
