/*
 * Answers the game's calls to its host platform on a desktop, and keeps a record of them that can
 * be read and cleared. `callStatic` takes texts and `callController` a record; both make a `Call`
 * of it for `perform`, which looks among the deferred operations and then the plain ones. Answers,
 * and events from `raise`, reach their listener through `deliver`, by way of the scheduler. The
 * record, the registered listeners and the deferred operations are shared state, which `reset`
 * restores.
 */
#include "engine/desktop_host.h"

#include "base/json.h"
#include "engine/desktop_operations.h"
#include "engine/desktop_store.h"
#include "engine/scheduler.h"

#include <memory>
#include <utility>

namespace engine {
namespace {

constexpr std::size_t kCallsKept = 1000;

std::deque<desktop_host::Call> callRecord;
std::map<std::string, host::Listener, std::less<>> registered;

std::string withoutPrefix(std::string_view name) {
    if (name.starts_with(host::kMethodPrefix)) name.remove_prefix(host::kMethodPrefix.size());
    return std::string(name);
}

void deliver(const host::Listener& listener, const Value& record) {
    // Captures copies, as the caller's listener and record may be gone when this runs.
    Scheduler::after(0, [=] { listener(record); });
}

std::map<std::string, desktop_host::DeferredOperation, std::less<>> standardDeferred() {
    return {{"Order", desktop_store::pay}, {"OrderConsume", desktop_store::consume}};
}

std::map<std::string, desktop_host::DeferredOperation, std::less<>> deferredOperations = standardDeferred();

void record(const desktop_host::Call& call) {
    if (callRecord.size() == kCallsKept) callRecord.pop_front();
    callRecord.push_back(call);
}

host::Status performDeferred(const desktop_host::Call& call, const host::Listener& listener) {
    record(call);
    // Shared, so that every copy the operation makes of its callback sees the same flag. The first
    // answer uses it up, even a null one, which delivers nothing.
    auto answered = std::make_shared<bool>(false);
    // The lookup needs no check: `perform` comes here only for a name that the map contains.
    deferredOperations.find(call.operation)->second(call.argument, [listener, answered](const Value& answer) {
        if (!std::exchange(*answered, true) && !answer.isNull()) deliver(listener, answer);
    });
    return host::Status::Ok;
}

host::Status perform(desktop_host::Call call, const host::Listener& listener) {
    // Deferred operations come first, so one set under the name of a plain operation hides it
    // until it is forgotten.
    if (deferredOperations.contains(call.operation)) return performDeferred(call, listener);
    const auto operation = desktop_host::operations().find(call.operation);
    // Returns before `record`, so calls to unknown operations leave no trace.
    if (operation == desktop_host::operations().end()) return host::Status::MethodNotFound;
    record(call);
    const Value answer = operation->second(call.argument);
    // With a null answer the status is still `Ok`, but the listener hears nothing.
    if (!answer.isNull()) deliver(listener, answer);
    return host::Status::Ok;
}

/// Two texts are an event's name and its properties.
Value argumentOf(std::string_view operation, const std::vector<std::string>& texts) {
    if (texts.empty()) return Value::object();
    // These two get their text untouched, even if it happens to be valid JSON.
    const bool takesText = operation == "SetClipBoard" || operation == "OpenURL";
    Value argument = takesText ? Value() : Json::tryDecode(texts.back()).value_or(Value());
    // Anything but a JSON object is passed on as the text it was: "42" stays a text.
    if (!argument.isObject()) return texts.back();
    if (texts.size() > 1) argument.set("trackName", texts.front());
    return argument;
}

}

host::Status host::callStatic(std::string_view className, std::string_view method,
                              const std::vector<std::string>& arguments, TextHandle handle) {
    if (className != kBridgeClass && className != kBasicClass && className != kVideoClass) return Status::ClassNotFound;
    const std::string operation = withoutPrefix(method);
    const Listener listener = [handle](const Value& record) {
        handle(record.isText() ? record.text() : Json::encode(record));
    };
    if (operation == "Register" && !arguments.empty()) {
        // Registering a name again replaces its listener. The call ends here and is not recorded.
        registered[withoutPrefix(arguments.front())] = listener;
        return Status::Ok;
    }
    return perform({operation, argumentOf(operation, arguments), Value::Array(arguments.begin(), arguments.end())},
                   listener);
}

host::Status host::callController(std::string_view method, const Value& record, Listener listener) {
    if (method == kRegisterHandler) {
        registered[withoutPrefix(record["event"].text())] = std::move(listener);
        return Status::Ok;
    }
    Value argument = record.isObject() ? record : Value::object();
    // Erased from the copy only; the call below still carries the whole record.
    argument.erase("event");
    // A "param" entry, when present, is the argument by itself, and the record's other entries are
    // left out of it.
    return perform({withoutPrefix(method), record.has("param") ? record["param"] : argument, record}, listener);
}

const std::deque<desktop_host::Call>& desktop_host::calls() {
    return callRecord;
}

Value::Array desktop_host::callsTo(std::string_view operation) {
    Value::Array arguments;
    for (const Call& call : callRecord) {
        if (call.operation == operation) arguments.push_back(call.argument);
    }
    return arguments;
}

void desktop_host::forgetCalls() {
    callRecord.clear();
}

void desktop_host::forgetDeferred(const std::string& operation) {
    deferredOperations.erase(operation);
}

void desktop_host::setDeferredOperation(const std::string& operation, DeferredOperation body) {
    deferredOperations[operation] = std::move(body);
}

void desktop_host::reset() {
    setPlatformName("android");
    resetOperations();
    deferredOperations = standardDeferred();
    desktop_store::reset();
    setConfig(Value::object());
    callRecord.clear();
    registered.clear();
}

bool desktop_host::raise(std::string_view callback, const Value& record) {
    // The name is looked up as given, so it must come without the prefix that registration strips.
    const auto listener = registered.find(callback);
    if (listener != registered.end()) deliver(listener->second, record);
    return listener != registered.end();
}

}
