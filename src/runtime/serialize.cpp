/*
 * Writes values as literal text and parses such text back. Writing recurses between `serialize`
 * and `writeRecord`; reading is a recursive descent over one shrinking view of the text, in which
 * each step cuts off what it has consumed. Anything unexpected throws `NoLiteral`, which
 * `unserialize` turns into null.
 */
#include "runtime/serialize.h"

#include "runtime/cell.h"
#include "runtime/obj_util.h"
#include "runtime/string_util.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace Serialize {
namespace {

constexpr int kIndentWidth = 4;
// The outermost value has depth 0; a value at depth 101 makes the whole text no literal. This
// bounds the recursion.
constexpr int kDeepestNesting = 100;

std::string inQuotes(std::string_view text) {
    std::string result = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            result += {'\\', c};
        } else if (c == '\n') {
            result += "\\n";
        } else if (std::iscntrl(static_cast<unsigned char>(c))) {
            // Padded to three decimal digits, the most that `readEscape` takes, so that a digit
            // after it stays separate: a tab before "5" is written `\0095`.
            result += fmt::format("\\{:03}", static_cast<int>(c));
        } else {
            result += c;
        }
    }
    return result + '"';
}

// The level is -1 for the closing brace when `nest` is 0, hence the clamp.
std::string indentation(int level) {
    return std::string(static_cast<std::size_t>(std::max(level, 0) * kIndentWidth), ' ');
}

// Fields come out in the text order of their keys, so a list of ten items is written 1, 10, 2 and
// so on; the explicit keys keep the positions. List keys are bare, `[1]=`, and record keys quoted,
// `["1"]=`, which is how the reader tells a list from a record with digits for names. A null item
// leaves a gap in the numbers.
std::string writeRecord(const Value& record, int nest) {
    std::map<std::string, const Value*> fields;
    for (const auto& [key, value] : record.members()) fields[key] = &value;
    for (const Value& item : record.items()) fields.emplace(std::to_string(fields.size() + 1), &item);

    std::string result = "{\n";
    for (const auto& [key, value] : fields) {
        if (const auto text = serialize(*value, nest + 1)) {
            result += fmt::format("{}[{}]={},\n", indentation(nest), record.isArray() ? key : inQuotes(key), *text);
        }
    }
    return result + indentation(nest - 1) + "}";
}

/// Reads one literal. It knows no names and no operators, so nothing that it reads can run.
class Reader {
public:
    struct NoLiteral {};

    explicit Reader(std::string_view text) : rest_(text) {}

    Value readAll() {
        if (peekWord() == "return") takeWord();
        Value value = read(0);
        // Text left over after the value, even a semicolon, spoils the whole literal.
        if (!StringUtil::trimmedView(rest_).empty()) throw NoLiteral();
        return value;
    }

private:
    Value read(int depth) {
        if (depth > kDeepestNesting) throw NoLiteral();
        if (accept('{')) return readRecord(depth);
        if (accept('"')) return readText('"');
        if (accept('\'')) return readText('\'');
        const std::string_view word = takeWord();
        if (word == "nil") return {};
        if (word == "true" || word == "false") return word == "true";
        const auto number = toNumber(word);
        if (!number) throw NoLiteral();
        return ObjUtil::numberValue(*number);
    }

    // Fields without a key are numbered from 1, and a nil one uses up its number: `{7, nil, 9}`
    // gets the keys 1 and 3 and so stays a record. A separator may also stand before the closing
    // brace.
    Value readRecord(int depth) {
        Value record = Value::object();
        bool onlyNumberKeys = true;
        int nextPosition = 1;
        while (!accept('}')) {
            Value key = readKey(depth);
            if (key.isNull()) key = nextPosition++;
            onlyNumberKeys = onlyNumberKeys && key.isNumber();
            if (Value value = read(depth + 1); !value.isNull()) record.set(key.text(), std::move(value));
            if (!accept(',') && !accept(';') && !rest_.starts_with('}')) throw NoLiteral();
        }
        return onlyNumberKeys ? asListIfDense(std::move(record)) : record;
    }

    /// Reads `[literal]=` or `name=`; null when the field has no key.
    Value readKey(int depth) {
        if (accept('[')) {
            Value key = read(depth + 1);
            if (!(key.isText() || key.isNumber()) || !accept(']') || !accept('=')) throw NoLiteral();
            return key;
        }
        const std::string_view start = rest_;
        const std::string_view name = takeWord();
        if (!name.empty() && accept('=')) return name;
        // The word was no key but the value itself, as in `{true}`, so it is put back for `read`.
        rest_ = start;
        return {};
    }

    // The record has n distinct keys, so finding each of 1 to n proves that there is no other. An
    // empty one stays a record, because nothing tells `{}` the list from `{}` the record.
    static Value asListIfDense(Value record) {
        Value list;
        for (std::size_t position = 1; position <= record.size(); ++position) {
            const Value& item = record[std::to_string(position)];
            if (item.isNull()) return record;
            list.push(item);
        }
        return list.isNull() ? record : list;
    }

    // An escaped quote is consumed by `readEscape` and so does not end the text. If the closing
    // quote is missing, `takeCharacter` throws at the end of the input.
    std::string readText(char quote) {
        std::string text;
        for (char c = takeCharacter(); c != quote; c = takeCharacter()) text += c == '\\' ? readEscape() : c;
        return text;
    }

    // Takes one to three decimal digits, so `\065` is "A" and `\300` is refused as more than a
    // byte. A character that is not among the letters stands for itself, which covers quotes and
    // the backslash.
    char readEscape() {
        constexpr std::string_view kLetters = "abfnrtv";
        constexpr std::string_view kMeanings = "\a\b\f\n\r\t\v";
        const std::size_t digits = std::min({rest_.find_first_not_of("0123456789"), rest_.size(), std::size_t{3}});
        if (digits > 0) {
            const int code = std::stoi(std::string(rest_.substr(0, digits)));
            rest_.remove_prefix(digits);
            if (code > 255) throw NoLiteral();
            return static_cast<char>(code);
        }
        const char letter = takeCharacter();
        const std::size_t index = kLetters.find(letter);
        return index == std::string_view::npos ? letter : kMeanings[index];
    }

    char takeCharacter() {
        if (rest_.empty()) throw NoLiteral();
        const char c = rest_.front();
        rest_.remove_prefix(1);
        return c;
    }

    bool accept(char sign) {
        skipBlanks();
        if (!rest_.starts_with(sign)) return false;
        rest_.remove_prefix(1);
        return true;
    }

    /// A name or a number.
    std::string_view peekWord() {
        skipBlanks();
        // Signs and dots belong to a word so that `-1.5e+3` is read in one piece.
        const auto belongs = [](unsigned char c) {
            return std::isalnum(c) || c == '_' || c == '.' || c == '+' || c == '-';
        };
        return {rest_.begin(), std::ranges::find_if_not(rest_, belongs)};
    }

    // The word can be cut off by its length only because `peekWord` has already skipped the blanks
    // in front of it.
    std::string_view takeWord() {
        const std::string_view word = peekWord();
        rest_.remove_prefix(word.size());
        return word;
    }

    void skipBlanks() {
        while (!rest_.empty() && std::isspace(static_cast<unsigned char>(rest_.front()))) rest_.remove_prefix(1);
    }

    std::string_view rest_;
};

}

std::optional<std::string> serialize(const Value& value, int nest) {
    if (value.isNull()) return std::nullopt;
    if (value.isBool()) return value.boolean() ? "true" : "false";
    if (value.isNumber()) return numberText(value.number());
    if (value.isText()) return inQuotes(value.text());
    return writeRecord(value, nest);
}

// The text `nil` gives null too, so a caller cannot tell it from a failure.
Value unserialize(std::string_view text) {
    try {
        return Reader(text).readAll();
    } catch (const Reader::NoLiteral&) {
        return {};
    }
}

}
