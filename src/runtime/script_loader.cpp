#include "runtime/script_loader.h"

#include "runtime/resources.h"

namespace ScriptLoader {

engine::ScriptValue load(std::string_view path) {
    std::string text = Resources::getFileString(path).value_or("");
    if (text.empty()) return {};
    if (!text.starts_with("return")) text.insert(0, "return ");
    const auto script = engine::script::compile(text, path);
    return script ? script->call() : engine::ScriptValue();
}

}
