/*
 * Turns `Value` objects into big-endian bytes and back, led by the layouts given at construction.
 * `forSend` finds a layout by name and fills `bytes_` with the code and the fields, replacing the
 * previous message; `getPack` then adds the length, so it must come second. `forReceive` finds a
 * layout by code and reads from a view that shrinks with each field, without touching `bytes_`.
 * Groups nest, so both the writing and the reading of fields call themselves.
 */
#include "net/dataset.h"

#include "base/error.h"
#include "runtime/log.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace {

constexpr std::size_t kShort = 2;

std::size_t widthOf(std::string_view type) {
    if (type == "u8" || type == "8") return 1;
    if (type == "u16" || type == "16") return 2;
    if (type == "u32" || type == "32" || type == "f") return 4;
    if (type != "d") fail("there is no field type \"{}\"", type);
    return 8;
}

// Writes the highest byte first: 0x1234 at width 2 gives 0x12 and then 0x34. Bits above the width
// are dropped.
void put(std::string& out, std::uint64_t bits, std::size_t width) {
    while (width-- > 0) out += static_cast<char>(bits >> (8 * width));
}

// Counts of entries, text sizes and the length of a pack all pass through here: 65535 still fits,
// 65536 is an error.
void putCount(std::string& out, std::size_t count) {
    if (count > std::numeric_limits<std::uint16_t>::max()) fail("{} is more than a length can say", count);
    put(out, count, kShort);
}

std::uint64_t bitsOf(std::string_view type, const Value& value) {
    if (type == "f") return std::bit_cast<std::uint32_t>(static_cast<float>(value.number()));
    if (type == "d") return std::bit_cast<std::uint64_t>(value.number());
    // A negative number keeps its two's complement form, of which `put` writes the low bytes: -2
    // as "16" becomes FF FE.
    return static_cast<std::uint64_t>(value.integer());
}

// The layout sets the order of the bytes, not the data. A group is written as a count followed by
// the fields of each entry, and a text as its size in bytes followed by the bytes.
void putFields(std::string& out, std::string_view cmd, const std::vector<Dataset::Column>& fields, const Value& data) {
    for (const auto& field : fields) {
        const Value& value = data[field.name];
        if (value.isNull()) {
            Log::warn("缺少封包数据 协议:{} {}", cmd, field.name);
        } else if (field.type.empty()) {
            putCount(out, value.items().size());
            for (const Value& entry : value.items()) putFields(out, cmd, field.group, entry);
        } else if (field.type == "utf") {
            putCount(out, value.text().size());
            out += value.text();
        } else {
            put(out, bitsOf(field.type, value), widthOf(field.type));
        }
    }
}

std::string_view take(std::string_view& rest, std::size_t length) {
    if (length > rest.size()) fail("the message is cut off");
    // `exchange` moves `rest` past the piece and gives back the old view, which is then cut to the
    // piece: length 1 of "abcd" gives "a" and leaves "bcd".
    return std::exchange(rest, rest.substr(length)).substr(0, length);
}

std::uint64_t takeBits(std::string_view& rest, std::size_t width) {
    std::uint64_t bits = 0;
    // Without the cast to `unsigned char`, a byte from 0x80 up could be negative as a `char` and
    // would overwrite the higher bits with ones.
    for (const char byte : take(rest, width)) bits = bits << 8 | static_cast<unsigned char>(byte);
    return bits;
}

Value takeNumber(std::string_view& rest, std::string_view type) {
    const std::size_t width = widthOf(type);
    const std::uint64_t bits = takeBits(rest, width);
    if (type == "f") return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    if (type == "d") return std::bit_cast<double>(bits);
    if (type.starts_with('u')) return bits;
    const std::size_t unusedBits = 64 - 8 * width;
    // Moves the sign bit to the top and shifts back, which fills the upper bits with copies of it.
    // For "8", the byte 0xFE goes up and down by 56 bits and becomes -2.
    return static_cast<std::int64_t>(bits << unusedBits) >> unusedBits;
}

Value takeFields(std::string_view& rest, const std::vector<Dataset::Column>& fields) {
    Value data = Value::object();
    for (const auto& field : fields) {
        if (field.type.empty()) {
            Value entries = Value::array();
            for (auto left = takeBits(rest, kShort); left > 0; --left) entries.push(takeFields(rest, field.group));
            data.set(field.name, std::move(entries));
        } else if (field.type == "utf") {
            data.set(field.name, take(rest, takeBits(rest, kShort)));
        } else {
            data.set(field.name, takeNumber(rest, field.type));
        }
    }
    return data;
}

}

void Dataset::forSend(std::string_view cmd, const Value& data) {
    const auto layout = std::ranges::find(layouts_, cmd, &Layout::cmd);
    if (layout == layouts_.end()) fail("there is no layout for {}", cmd);
    bytes_.clear();
    put(bytes_, static_cast<std::uint64_t>(layout->code), kShort);
    // A message without fields still carries one zero byte after its code.
    if (layout->fields.empty()) put(bytes_, 0, 1);
    putFields(bytes_, cmd, layout->fields, data);
}

std::string Dataset::getPack() const {
    std::string pack;
    // The length covers the code and the fields but not itself: a message with a single "u8" has 3
    // bytes, and its pack has 5.
    putCount(pack, bytes_.size());
    return pack + bytes_;
}

Dataset::Message Dataset::forReceive(int code, std::string_view bytes) const {
    if (code != ERROR_CMD_CODE) return {layoutOf(code).cmd, takeFields(bytes, layoutOf(code).fields)};
    // An error answer holds the code of the failed message in two bytes and then the error in one:
    // 00 07 05 is error 5 for the message with code 7. That code needs a layout too, or the
    // look-up fails.
    const Layout& failed = layoutOf(static_cast<int>(takeBits(bytes, kShort)));
    const Value error = takeNumber(bytes, "u8");
    return {failed.cmd, Value::object({{"cmdCode", failed.code}, {"cmdName", failed.cmd}, {"error", error}})};
}

const Dataset::Layout& Dataset::layoutOf(int code) const {
    const auto layout = std::ranges::find(layouts_, code, &Layout::code);
    if (layout == layouts_.end()) fail("there is no layout with the code {}", code);
    return *layout;
}
