#include "devtools/bench/bench_helper.h"

#include "base/wire/record.h"
#include "engine/files.h"
#include "runtime/time.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <optional>

namespace BenchHelper {
namespace {

/// The titled record is the first level; a record at this one is not opened.
constexpr int kMaxNesting = 4;
constexpr int kIndent = 4;

struct Noted {
    std::string cmd;
    int code = 0;
    Value args;
    bool carriesSecret = false;
};

std::map<std::int64_t, Noted> sessions;

void appendTo(std::string_view name, const std::string& text) {
    // A log that cannot be written loses the text: the connection goes on as if nothing had happened.
    (void)engine::files::append(engine::files::writableFolder() + std::string(name), text);
}

bool isSecretKey(std::string_view key) {
    return key == "token" || key == "password";
}

std::string keyText(const std::string& key, bool isNumeric) {
    return isNumeric ? key : "\"" + key + "\"";
}

std::string valueText(const Value& value) {
    if (value.isText()) return "\"" + value.text() + "\"";
    if (value.isBool()) return value.boolean() ? "true" : "false";
    if (value.isNull()) return "nil";
    return value.text();
}

struct Entry {
    std::string key;
    bool isNumeric = false;
    const Value* value = nullptr;
};

/// Two numeric keys by value, any other pair by their text.
std::vector<Entry> sortedEntries(const Value& record) {
    std::vector<Entry> entries;
    if (record.isArray()) {
        for (std::size_t index = 0; index < record.items().size(); ++index)
            entries.push_back({std::to_string(index + 1), true, &record.items()[index]});
    } else {
        for (const auto& [key, value] : record.members()) entries.push_back({key, false, &value});
    }
    std::ranges::stable_sort(entries, [](const Entry& left, const Entry& right) {
        if (left.isNumeric && right.isNumeric) return std::stoll(left.key) < std::stoll(right.key);
        return left.key < right.key;
    });
    return entries;
}

/// A message is a tree of values: no record stands in it twice, so none is ever shown as a reference to an earlier one.
void dumpEntries(const Value& record, int level, std::string& out) {
    const std::vector<Entry> entries = sortedEntries(record);
    std::size_t longest = 0;
    for (const Entry& entry : entries) longest = std::max(longest, keyText(entry.key, entry.isNumeric).size());
    const std::string indent(static_cast<std::size_t>(level * kIndent), ' ');
    for (const Entry& entry : entries) {
        const std::string key = keyText(entry.key, entry.isNumeric);
        const Value& value = *entry.value;
        if (value.isObject() || value.isArray()) {
            if (level + 1 >= kMaxNesting) {
                out += "\n" + indent + entry.key + " = *MAX NESTING*";
                continue;
            }
            out += "\n" + indent + key + " = {";
            dumpEntries(value, level + 1, out);
            out += "\n" + indent + "}";
            continue;
        }
        out += "\n" + indent + key + std::string(longest - key.size(), ' ') + " = " + valueText(value);
    }
}

std::string titleOf(std::string_view direction, const Noted& noted) {
    return fmt::format("{}cmd:{} msgId:{}", direction, noted.cmd, noted.code);
}

}

std::string hexText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() * 3);
    for (const char byte : bytes) text += fmt::format("{:02X} ", static_cast<unsigned char>(byte));
    return text;
}

Value masked(const Value& record, bool* found) {
    if (record.isArray()) {
        Value list = Value::array();
        for (const Value& item : record.items()) list.push(masked(item, found));
        return list;
    }
    if (!record.isObject()) return record;
    Value copy = Value::object();
    for (const auto& [key, value] : record.members()) {
        if (isSecretKey(key)) {
            if (found) *found = true;
            copy.set(key, std::string(kMasked));
            continue;
        }
        copy.set(key, masked(value, found));
    }
    return copy;
}

std::string dump(const Value& record, std::string_view title) {
    std::string out = "\n\"" + std::string(title) + "\" = {";
    dumpEntries(record, 1, out);
    out += "\n}";
    return out;
}

void init() {
    appendTo(kPackageFile, "----- bench start ----- " + Time::showDate(Time::time()) + "\n");
}

void setSession(std::int64_t session, std::string_view cmd, int code, wire::RecordView args) {
    if (cmd.starts_with("auth_")) return;
    Noted noted{.cmd = std::string(cmd), .code = code};
    noted.args = masked(proto::toValue(args), &noted.carriesSecret);
    sessions[session] = std::move(noted);
}

void onSend(std::int64_t session, std::string_view package) {
    const auto found = sessions.find(session);
    if (found == sessions.end()) return;
    const Noted& noted = found->second;
    if (!noted.carriesSecret) {
        appendTo(kPackageFile, fmt::format("cmd:{} msgId:{} package:{}\n", noted.cmd, noted.code, hexText(package)));
    }
    appendTo(kRequestFile, dump(noted.args, titleOf("发包 ", noted)));
}

void onResponse(std::int64_t session, wire::RecordView data) {
    const auto found = sessions.find(session);
    if (found == sessions.end()) return;
    appendTo(kRequestFile, dump(masked(proto::toValue(data)), titleOf("返包 ", found->second)));
    sessions.erase(found);
}

}
