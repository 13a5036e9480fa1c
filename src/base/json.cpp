#include "base/json.h"

#include "base/error.h"
#include "base/utf8.h"

#include <simdjson.h>

#include <cmath>

namespace Json {
namespace {

constexpr std::size_t kMaxDepth = 128;

Value toValue(simdjson::dom::element element) {
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
    case Type::BOOL: return bool(element);
    case Type::INT64: return std::int64_t(element);
    case Type::UINT64:
    case Type::DOUBLE: return double(element);
    case Type::STRING: return std::string_view(element);
    case Type::ARRAY: {
        Value::Array items;
        for (const auto item : simdjson::dom::array(element)) items.push_back(toValue(item));
        return items;
    }
    case Type::OBJECT: {
        Value::Members members;
        for (const auto [key, value] : simdjson::dom::object(element)) members.emplace_back(key, toValue(value));
        return Value::object(std::move(members));
    }
    default: return {};
    }
}

simdjson::error_code parse(std::string_view text, Value& result) {
    if (text.empty()) return simdjson::EMPTY;
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (const auto error = parser.allocate(text.size(), kMaxDepth)) return error;
    if (const auto error = parser.parse(text.data(), text.size()).get(root)) return error;
    result = toValue(root);
    return simdjson::SUCCESS;
}

void writeText(std::string_view text, std::string& out) {
    out += '"';
    for (const char c : Utf8::repaired(text)) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < ' ') {
                out += fmt::format("\\u{:04x}", static_cast<int>(c));
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void write(const Value& value, std::string& out) {
    if (value.isArray()) {
        out += '[';
        for (const char* separator = ""; const auto& item : value.items()) {
            out += std::exchange(separator, ",");
            write(item, out);
        }
        out += ']';
    } else if (value.isObject()) {
        out += '{';
        for (const char* separator = ""; const auto& [key, member] : value.members()) {
            out += std::exchange(separator, ",");
            writeText(key, out);
            out += ':';
            write(member, out);
        }
        out += '}';
    } else if (value.isText()) {
        writeText(value.text(), out);
    } else if (value.isBool()) {
        out += value.boolean() ? "true" : "false";
    } else {
        out += value.isNumber() && std::isfinite(value.number()) ? value.text() : "null";
    }
}

}

Value decode(std::string_view text, std::string_view source) {
    Value result;
    if (const auto error = parse(text, result)) fail("{} is not JSON: {}", source, simdjson::error_message(error));
    return result;
}

std::optional<Value> tryDecode(std::string_view text) {
    Value result;
    if (parse(text, result)) return std::nullopt;
    return result;
}

std::string encode(const Value& value) {
    std::string out;
    write(value, out);
    return out;
}

}
