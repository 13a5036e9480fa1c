#include "model/drop/reward_info.h"

#include "base/checked_math.h"

// Every kind of record must be complete here, or `StoredRecord` below would quietly fail for it.
#include "proto/records/artifact.h"
#include "proto/records/card.h"
#include "proto/records/equip.h"
#include "proto/records/hero.h"
#include "proto/records/pet.h"
#include "proto/records/sigil.h"

namespace {

template <class Thing>
concept StoredRecord = requires(const Thing& thing) { thing->base_id; };

}

const ItemCount& rewardInfo::item() const {
    const auto* held = std::get_if<ItemCount>(&info);
    if (!held) fail("an entry of kind {} holds no item", type);
    return *held;
}

bool rewardInfo::hasInfo() const {
    return std::visit(
        []<class Thing>(const Thing& thing) {
            if constexpr (StoredRecord<Thing>) return static_cast<bool>(thing);
            return !std::same_as<Thing, std::monostate>;
        },
        info);
}

int rewardInfo::baseId() const {
    return std::visit(
        []<class Thing>(const Thing& thing) -> int {
            // A pushed row id that no int holds names no row: cut to an int, it would name another.
            if constexpr (StoredRecord<Thing>) return thing && fitsIntID(thing->base_id) ? *thing->base_id : 0;
            if constexpr (requires { thing.base_id; }) return thing.base_id;
            if constexpr (std::same_as<Thing, RowId>) return thing.id;
            return 0;
        },
        info);
}

std::int64_t rewardInfo::recordId() const {
    return std::visit(
        []<class Thing>(const Thing& thing) -> std::int64_t {
            if constexpr (StoredRecord<Thing>) return thing ? *thing->id : 0;
            return 0;
        },
        info);
}
