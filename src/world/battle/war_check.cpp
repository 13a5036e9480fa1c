// The integrity record: a running digest of what decides a battle's outcome, which the report of the battle carries.
#include "world/battle/proxy_casters.h"
#include "world/battle/war_internal.h"
#include "world/unit/combat_unit.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cstdint>

namespace WarMachine {
namespace {

constexpr std::uint64_t kOffsetBasis = 0xcbf29ce484222325;
constexpr std::uint64_t kPrime = 0x100000001b3;
constexpr int kBitsPerByte = 8;
constexpr int kBytesPerWord = 8;
constexpr std::uint64_t kByteMask = 0xff;

// The kinds of entries, so that no two of them read alike.
constexpr char kFighter = 'u';
constexpr char kHealth = 'h';
constexpr char kSupportCaster = 'm';

struct Record {
    std::uint64_t digest = kOffsetBasis;
    int entries = 0;
} record;

void mix(std::uint64_t word) {
    for (int byte = 0; byte < kBytesPerWord; ++byte) {
        record.digest ^= (word >> (byte * kBitsPerByte)) & kByteMask;
        record.digest *= kPrime;
    }
}

/// Bit for bit: the figures come out the same in every build.
void mix(double number) {
    mix(std::bit_cast<std::uint64_t>(number));
}

void mix(std::string_view text) {
    mix(static_cast<std::uint64_t>(text.size()));
    for (const char letter : text) {
        record.digest ^= static_cast<unsigned char>(letter);
        record.digest *= kPrime;
    }
}

void begin(char kind) {
    ++record.entries;
    mix(static_cast<std::uint64_t>(kind));
}

/// By name, since the order of attribute ids is that of their first use.
void mix(const AttrSet& attrs) {
    std::vector<AttrValue> entries = attrs.entries();
    std::ranges::sort(entries, {}, [](const AttrValue& entry) -> const std::string& { return entry.attr.name(); });
    mix(static_cast<std::uint64_t>(entries.size()));
    for (const AttrValue& entry : entries) {
        mix(entry.attr.name());
        mix(entry.value);
    }
}

}

void internal::resetCheckSum() {
    record = {};
}

void addCheckSum(const CombatUnit& unit) {
    begin(kFighter);
    mix(unit.type);
    // By its place in the battle, not its own number, which counts every clip made before it.
    mix(static_cast<std::uint64_t>(unit.battleData.allIndex));
    mix(static_cast<std::uint64_t>(unit.battleData.camp));
    mix(unit.battleData.hp.valueOr(0));
    mix(unit.attrs);
}

void addCheckSum(const CombatUnit& unit, double hp, double offset) {
    begin(kHealth);
    mix(static_cast<std::uint64_t>(unit.battleData.allIndex));
    mix(hp);
    mix(offset);
}

void addCheckSum(const SupportCaster& caster) {
    begin(kSupportCaster);
    mix(caster.id.value_or(""));
    mix(static_cast<std::uint64_t>(caster.info.level));
    mix(caster.casterAttrs());
}

std::string getCheckSum() {
    return fmt::format("{:016x}.{}", record.digest, record.entries);
}

}
