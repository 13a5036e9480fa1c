/*
 * Encodes records by a schema into a compact binary form, decodes them, and squeezes out zero
 * bytes in a separate packing step. An encoded record is a two-byte count, that many two-byte
 * slots, and then the blocks for values that do not fit a slot. A slot carries a small number, a
 * gap between tags, or a 0 that stands for the next block, so slots and blocks must be read in
 * step. Both directions need the schema's fields sorted by tag and recurse for nested records.
 * Reading goes through Reader, which checks bounds.
 */
#include "base/wire/codec.h"

#include <algorithm>
#include <utility>

namespace wire {

namespace {

// The outermost record counts as 1, so 64 levels pass and the 65th fails, when writing as when
// reading.
constexpr int kMaxDepth = 64;
// The largest number a slot can hold: (32766 + 1) * 2 is 65534, and the next would need 65536,
// which no longer fits two bytes.
constexpr std::int64_t kMaxInline = 32766;
constexpr std::size_t kSlotWidth = 2;
constexpr std::size_t kLengthWidth = 4;
constexpr std::size_t kNarrow = 4;
constexpr std::size_t kWide = 8;

constexpr std::size_t kGroup = 8;
constexpr std::uint64_t kRunMask = 0xff;
constexpr std::size_t kMaxRun = 256;
constexpr int kMaxZerosInRun = 2;

/// The struct's member for a field of the schema; null when it has none.
const FieldInfo* memberFor(const SchemaField& field, const RecordType& type) {
    const FieldInfo* member = type.find(field.name);
    // The kind decides how raw member pointers are cast further on, so a mismatch must stop here.
    if (member && (member->kind != field.kind || member->isArray != field.isArray)) {
        fail("the schema gives {}.{} another type than the program does", type.name, field.name);
    }
    return member;
}

void checkDepth(int depth) {
    if (depth > kMaxDepth) fail("records are nested deeper than {}", kMaxDepth);
}

// ---- Writing

void putNumber(std::string& out, std::uint64_t number, std::size_t width) {
    for (std::size_t byte = 0; byte < width; ++byte) out += static_cast<char>(number >> (8 * byte));
}

void putBlock(std::string& out, std::string_view bytes) {
    putNumber(out, bytes.size(), kLengthWidth);
    out += bytes;
}

std::int64_t numberOf(Kind kind, const void* element) {
    return kind == Kind::Boolean ? *static_cast<const bool*>(element) : *static_cast<const std::int64_t*>(element);
}

bool isNumeric(Kind kind) {
    return kind == Kind::Integer || kind == Kind::Boolean;
}

std::string encodeRecord(const SchemaRecord& schema, RecordView record, int depth);

std::string encodeNumbers(const FieldInfo& member, const void* owner) {
    std::vector<std::int64_t> numbers(member.size(owner));
    for (std::size_t index = 0; index < numbers.size(); ++index) {
        numbers[index] = numberOf(member.kind, member.at(owner, index));
    }
    std::string out;
    std::size_t width = 1;
    if (member.kind == Kind::Integer) {
        const auto isNarrow = [](std::int64_t number) { return std::in_range<std::int32_t>(number); };
        width = std::ranges::all_of(numbers, isNarrow) ? kNarrow : kWide;
        // A lone integer needs no width byte because its block length tells it. The array 1, 2
        // becomes 4, then 1 and 2 in four bytes each: nine bytes.
        if (member.isArray && !numbers.empty()) putNumber(out, width, 1);
    }
    for (const std::int64_t number : numbers) putNumber(out, static_cast<std::uint64_t>(number), width);
    return out;
}

std::string encodeBlock(const SchemaField& field, const FieldInfo& member, const void* owner, int depth) {
    if (isNumeric(field.kind)) return encodeNumbers(member, owner);
    const auto element = [&](std::size_t index) {
        const void* value = member.at(owner, index);
        if (field.kind == Kind::String) return *static_cast<const std::string*>(value);
        return encodeRecord(*field.record, {*member.record, value}, depth + 1);
    };
    if (!field.isArray) return element(0);
    std::string out;
    for (std::size_t index = 0; index < member.size(owner); ++index) putBlock(out, element(index));
    return out;
}

/// The slot that holds the field's value itself, or 0 when the value needs a block.
std::uint64_t valueSlot(const FieldInfo& member, const void* owner) {
    if (member.isArray || !isNumeric(member.kind)) return 0;
    const std::int64_t number = numberOf(member.kind, member.at(owner, 0));
    // Adding 1 keeps the number 0 apart from the slot 0 that announces a block, and doubling keeps
    // the slot even, as odd slots are gaps. So 5 gives 12 and true gives 4; negative numbers go to
    // a block.
    return number >= 0 && number <= kMaxInline ? static_cast<std::uint64_t>(number + 1) * 2 : 0;
}

std::string encodeRecord(const SchemaRecord& schema, RecordView record, int depth) {
    checkDepth(depth);
    std::string slots;
    std::string data;
    int nextTag = 0;
    for (const SchemaField& field : schema.fields) {
        const FieldInfo* member = memberFor(field, *record.type);
        if (!member || !member->has(record.data)) continue;
        // From next tag 1 to tag 3 the gap is 2 and its slot is 3. Absent fields end up in such
        // gaps; after the last field none is written.
        if (const int gap = field.tag - nextTag) putNumber(slots, static_cast<std::uint64_t>(gap) * 2 - 1, kSlotWidth);
        nextTag = field.tag + 1;
        const std::uint64_t slot = valueSlot(*member, record.data);
        putNumber(slots, slot, kSlotWidth);
        if (slot == 0) putBlock(data, encodeBlock(field, *member, record.data, depth));
    }
    std::string out;
    // Gap slots count too. With 5 under tag 0 and "hi" under tag 3, the slots are 12, 3, 0 and the
    // record takes 2 + 6 + 4 + 2 = 14 bytes.
    putNumber(out, slots.size() / kSlotWidth, kSlotWidth);
    return out + slots + data;
}

// ---- Reading

class Reader {
public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}

    std::size_t left() const { return rest_.size(); }

    std::string_view take(std::size_t length) {
        // Each read ends up here, so a length beyond the input throws before any byte is touched.
        if (length > left()) fail("{} bytes are wanted where {} are left", length, left());
        const std::string_view taken = rest_.substr(0, length);
        rest_.remove_prefix(length);
        return taken;
    }

    std::uint64_t number(std::size_t width) {
        const std::string_view bytes = take(width);
        std::uint64_t value = 0;
        for (std::size_t byte = width; byte-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[byte]);
        return value;
    }

    std::int64_t integer(std::size_t width) {
        // The cast through int32_t restores the sign: four bytes of 0xff read as -1.
        if (width == kNarrow) return static_cast<std::int32_t>(number(kNarrow));
        // This also stops an array whose width byte is 0, which would otherwise consume nothing in
        // readArray's loop.
        if (width != kWide) fail("an integer cannot be {} bytes wide", width);
        return static_cast<std::int64_t>(number(kWide));
    }

    std::string_view block() { return take(number(kLengthWidth)); }

private:
    std::string_view rest_;
};

std::size_t decodeRecord(const SchemaRecord& schema, std::string_view bytes, RecordRef into, int depth);

/// One field being read into its member.
struct Target {
    const SchemaField& field;
    const FieldInfo& member;
    void* owner;
    int depth;

    void readSlot(std::int64_t value) const {
        if (field.isArray || !isNumeric(field.kind)) refuse();
        addNumber(value);
    }

    void readBlock(std::string_view block) const {
        if (field.isArray) return readArray(Reader(block));
        // A lone boolean always fits its slot, so a block for one is refused.
        if (field.kind == Kind::Boolean) refuse();
        if (field.kind == Kind::Integer) return addNumber(Reader(block).integer(block.size()));
        addBytes(block);
    }

private:
    void readArray(Reader in) const {
        const std::size_t width = field.kind == Kind::Integer && in.left() > 0 ? in.number(1) : 0;
        while (in.left() > 0) {
            switch (field.kind) {
            case Kind::Integer: addNumber(in.integer(width)); break;
            case Kind::Boolean: addNumber(static_cast<std::int64_t>(in.number(1))); break;
            case Kind::String:
            case Kind::Record: addBytes(in.block()); break;
            }
        }
    }

    void addNumber(std::int64_t value) const {
        if (field.kind == Kind::Boolean) {
            *static_cast<bool*>(member.append(owner)) = value != 0;
        } else {
            *static_cast<std::int64_t*>(member.append(owner)) = value;
        }
    }

    void addBytes(std::string_view bytes) const {
        if (field.kind == Kind::String) {
            *static_cast<std::string*>(member.append(owner)) = bytes;
        } else {
            decodeRecord(*field.record, bytes, {*member.record, member.append(owner)}, depth + 1);
        }
    }

    [[noreturn]] void refuse() const { fail("the field {} has a value of the wrong kind", field.name); }
};

std::size_t decodeRecord(const SchemaRecord& schema, std::string_view bytes, RecordRef into, int depth) {
    checkDepth(depth);
    Reader data(bytes);
    Reader slots(data.take(data.number(kSlotWidth) * kSlotWidth));
    std::int64_t nextTag = 0;
    while (slots.left() > 0) {
        const auto slot = static_cast<std::int64_t>(slots.number(kSlotWidth));
        if (slot % 2 == 1) {
            // Slot 3 skips (3 + 1) / 2 = 2 tags, undoing the writer's gap * 2 - 1.
            nextTag += (slot + 1) / 2;
            continue;
        }
        const std::int64_t tag = nextTag++;
        // Taken before the field is looked up: a tag or member unknown here must still use up its
        // block, or later fields would read the wrong one.
        const std::string_view block = slot == 0 ? data.block() : std::string_view();
        const auto field = std::ranges::lower_bound(schema.fields, tag, {}, &SchemaField::tag);
        if (field == schema.fields.end() || field->tag != tag) continue;
        const FieldInfo* member = memberFor(*field, *into.type);
        if (!member) continue;

        // For an empty array nothing is appended later, so this is the only call that touches the
        // member. Fields without a slot are not reset and stay as the caller left them.
        member->reset(into.data, true);
        const Target target{*field, *member, into.data, depth};
        if (slot == 0) {
            target.readBlock(block);
        } else {
            target.readSlot(slot / 2 - 1);
        }
    }
    // The bytes used, which can be fewer than given, for example with the zero padding that pack
    // adds.
    return bytes.size() - data.left();
}

// ---- Packing

/// The number of groups at the front of `groups` that go verbatim; 0 when the first has a zero.
std::size_t runLength(std::string_view groups) {
    std::size_t length = 0;
    while (length < kMaxRun && length * kGroup < groups.size()) {
        const auto zeros = std::ranges::count(groups.substr(length * kGroup, kGroup), '\0');
        // The first group must be free of zeros, but up to two in a later group do not end the
        // run.
        if (zeros > (length == 0 ? 0 : kMaxZerosInRun)) break;
        ++length;
    }
    return length;
}

// Only the first eight bytes of group are read. They must include a zero, since a mask of 0xff
// marks a run. For example 5, 0, 3 and five zeros become 5, 5, 3.
void putMasked(std::string& out, std::string_view group) {
    std::uint64_t mask = 0;
    std::string set;
    for (std::size_t byte = 0; byte < kGroup; ++byte) {
        if (group[byte] == '\0') continue;
        mask |= 1U << byte;
        set += group[byte];
    }
    putNumber(out, mask, 1);
    out += set;
}

}

std::string encode(const SchemaRecord& schema, RecordView record) {
    return encodeRecord(schema, record, 1);
}

std::size_t decode(const SchemaRecord& schema, std::string_view bytes, RecordRef into) {
    return decodeRecord(schema, bytes, into, 1);
}

std::string pack(std::string_view bytes) {
    std::string padded(bytes);
    // Rounds up to whole groups with zero bytes: 14 becomes 16. unpack returns the padded length.
    padded.resize((bytes.size() + kGroup - 1) / kGroup * kGroup);
    std::string out;
    for (std::string_view rest = padded; !rest.empty();) {
        const std::size_t run = runLength(rest);
        if (run == 0) {
            putMasked(out, rest);
        } else {
            putNumber(out, kRunMask, 1);
            // Stored less one, so that 1 to 256 groups fit one byte.
            putNumber(out, run - 1, 1);
            out += rest.substr(0, run * kGroup);
        }
        rest.remove_prefix(std::max<std::size_t>(run, 1) * kGroup);
    }
    return out;
}

std::string unpack(std::string_view packed) {
    std::string out;
    for (Reader in(packed); in.left() > 0;) {
        const std::uint64_t mask = in.number(1);
        if (mask == kRunMask) {
            out += in.take((in.number(1) + 1) * kGroup);
            continue;
        }
        // Clear bits yield zeros without using up input.
        for (std::size_t byte = 0; byte < kGroup; ++byte) out += (mask >> byte & 1) != 0 ? in.take(1).front() : '\0';
    }
    return out;
}

}
