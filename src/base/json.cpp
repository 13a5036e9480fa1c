/*
 * Turns JSON text into Value trees and back. Whole texts go through simdjson's DOM parser and are
 * copied element by element, so a result keeps no tie to the input. Reading the members of one
 * object uses the on-demand parser instead, which hands out views without building trees. The
 * parsing helpers return simdjson error codes, and the outer functions turn those into an Error or
 * an absent result. Writing walks the tree recursively and appends to one string.
 */
#include "base/json.h"

#include "base/error.h"
#include "base/utf8.h"

#include <simdjson.h>

#include <cmath>

namespace Json {
namespace {

// Bounds the nesting of a decoded text, and with it the recursion of toValue, which goes one call
// deeper for each level.
constexpr std::size_t kMaxDepth = 128;

Value toValue(simdjson::dom::element element) {
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
    case Type::BOOL: return bool(element);
    case Type::INT64: return std::int64_t(element);
    // The parser reports this kind only for whole numbers above the range of int64_t, such as
    // 2^63. As doubles they may be rounded.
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
    // Reached only on success, so a failed parse leaves result as it was.
    result = toValue(root);
    return simdjson::SUCCESS;
}

/// The text of a value, consumed undecoded: a view into the parsed text.
simdjson::error_code rawText(simdjson::ondemand::value& value, std::string_view& raw) {
    using Type = simdjson::ondemand::json_type;
    Type type{};
    if (const auto error = value.type().get(type)) return error;
    if (type == Type::object) {
        simdjson::ondemand::object object;
        if (const auto error = value.get_object().get(object)) return error;
        return object.raw_json().get(raw);
    }
    if (type == Type::array) {
        simdjson::ondemand::array array;
        if (const auto error = value.get_array().get(array)) return error;
        return array.raw_json().get(raw);
    }
    // A scalar's token can bring the white space after it along: in {"a": 1 , "b": 2} the text for
    // a is "1 ".
    raw = value.raw_json_token();
    return simdjson::SUCCESS;
}

/// Views into `padded`.
simdjson::error_code split(const simdjson::padded_string& padded,
                           std::vector<std::pair<std::string, std::string_view>>& found) {
    simdjson::ondemand::parser parser;
    simdjson::ondemand::document document;
    simdjson::ondemand::object object;
    if (const auto error = parser.iterate(padded).get(document)) return error;
    if (const auto error = document.get_object().get(object)) return error;
    for (auto member : object) {
        simdjson::ondemand::field field;
        std::string_view key;
        std::string_view raw;
        if (const auto error = std::move(member).get(field)) return error;
        // The key is read before the value because the on-demand parser only moves forward. Its
        // view ends with the parser, so found gets a copy.
        if (const auto error = field.unescaped_key().get(key)) return error;
        if (const auto error = rawText(field.value(), raw)) return error;
        found.emplace_back(key, raw);
    }
    // Past the end there is no location.
    const char* rest = nullptr;
    // Asking for the location fails once the whole document is consumed, so an error here is the
    // good outcome. A location means text after the closing brace, as in {} 1.
    return document.current_location().get(rest) ? simdjson::SUCCESS : simdjson::TRAILING_CONTENT;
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
            // char may be signed, and without the cast the bytes of a multi-byte character would
            // then be negative and count as control characters.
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
        // Null ends up here too, as do infinities and NaN, for which JSON has no notation.
        out += value.isNumber() && std::isfinite(value.number()) ? value.text() : "null";
    }
}

}

Value decode(std::string_view text, std::string_view source) {
    Value result;
    if (const auto error = parse(text, result)) fail("{} is not JSON: {}", source, simdjson::error_message(error));
    return result;
}

std::vector<std::pair<std::string, std::string_view>> members(std::string_view text, std::string_view source) {
    const simdjson::padded_string padded(text);
    std::vector<std::pair<std::string, std::string_view>> found;
    if (const auto error = split(padded, found))
        fail("{} is not a JSON object: {}", source, simdjson::error_message(error));
    // The views point into padded, which dies on return, so each is moved to the same offset in
    // text.
    for (auto& [key, raw] : found) raw = text.substr(raw.data() - padded.data(), raw.size());
    return found;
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
