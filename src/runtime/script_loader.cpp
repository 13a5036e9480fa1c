/*
 * Finds a script's text, in the loaded packages first and among the resources otherwise, then
 * compiles and calls it. The packages share one map, so a later package replaces the scripts of an
 * earlier one path by path.
 */
#include "runtime/script_loader.h"

#include "base/json.h"
#include "runtime/log.h"
#include "runtime/resources.h"

namespace ScriptLoader {
namespace {

std::map<std::string, std::string, std::less<>> packagedScripts;

std::string sourceOf(std::string_view path) {
    // Package paths lack the prefix: "res/a/b" is looked up as "a/b".
    const auto packaged = packagedScripts.find(path.starts_with("res/") ? path.substr(path.find('/') + 1) : path);
    return packaged != packagedScripts.end() ? packaged->second : Resources::getFileString(path).value_or("");
}

}

void loadPackage(std::string_view bytes) {
    const Value package = Json::tryDecode(bytes).value_or(Value());
    if (!package.isObject()) Log::warn("a code package is not a JSON object");
    for (const auto& [path, text] : package.members()) packagedScripts[path] = text.text();
}

void forgetPackages() {
    packagedScripts.clear();
}

engine::ScriptValue load(std::string_view path) {
    std::string text = sourceOf(path);
    if (text.empty()) return {};
    // A bare expression such as `{1, 2}` becomes `return {1, 2}`, so that the call yields its
    // value.
    if (!text.starts_with("return")) text.insert(0, "return ");
    const auto script = engine::script::compile(text, path);
    return script ? script->call() : engine::ScriptValue();
}

}
