/*
 * Turns key=value text into a nested object. parse cuts the text into lines, skips those it cannot
 * use, converts each value and hands it to store, which walks the dotted key and creates maps on
 * the way. getLocalData feeds a file through the same path.
 */
#include "runtime/conf_parser.h"

#include "engine/files.h"
#include "runtime/obj_util.h"
#include "runtime/string_util.h"

namespace ConfParser {
namespace {

Value valueOf(std::string_view text) {
    if (text == "true") return true;
    if (text == "false") return false;
    return ObjUtil::numberOrText(text);
}

/// A plain value that the path passes through gives way to a map.
void store(Value& root, std::string_view path, Value value) {
    // Later lines win: "a=1" followed by "a.b=2" leaves a as a map that holds only b.
    Value* place = &root;
    for (const std::string_view key : StringUtil::splitViews(path, ".")) {
        if (!place->isObject()) *place = Value::object();
        place = &place->edit(key);
    }
    *place = std::move(value);
}

std::vector<std::string> linesOf(std::string_view contents, std::string_view separator) {
    if (!separator.empty()) return StringUtil::split(contents, separator);
    // A "\r\n" becomes two breaks; the empty line between them has no "=" and is skipped by parse.
    return StringUtil::split(StringUtil::replaceAll(contents, "\r", "\n"), "\n");
}

}

Value parse(std::string_view contents, std::string_view separator) {
    Value entries = Value::object();
    for (const std::string& line : linesOf(contents, separator)) {
        const auto sides = StringUtil::splitViews(line, "=");
        // Only a line with exactly one "=" counts, so a value cannot contain that sign.
        if (line.starts_with("//") || sides.size() != 2) continue;
        const std::string_view value = StringUtil::trimmedView(sides[1]);
        if (!value.empty()) store(entries, StringUtil::trimmedView(sides[0]), valueOf(value));
    }
    return entries;
}

std::optional<Value> getLocalData(const std::string& path) {
    const auto text = engine::files::read(path);
    if (!text) return std::nullopt;
    return parse(*text);
}

}
