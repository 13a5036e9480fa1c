#pragma once

#include "base/callback.h"
#include "base/error.h"
#include "model/equip/equip_ref.h"
#include "model/hero/hero_ref.h"
#include "model/item/item_count.h"
#include "rules/drop_type.h"

#include <optional>
#include <string>
#include <variant>

namespace proto {
struct artifactInfo;
struct cardInfo;
struct petInfo;
struct sigilInfo;
}

/// What is shown from its sheet alone: a skill, a support caster's or mirror skill, a buff of any kind, an emoji.
struct RowId {
    int id = 0;
};

/// A monster in a slot or its detail pop-up. What is absent comes from its row.
struct ShownMonster {
    int base_id = 0;
    std::optional<int> class_;
    std::optional<int> level;
    std::optional<std::string> name;
    std::optional<std::string> desc;
};

using RewardThing =
    std::variant<std::monostate, ItemCount, EquipRef, Ref<const proto::cardInfo>, Ref<const proto::sigilInfo>,
                 Ref<const proto::artifactInfo>, HeroRef, Ref<const proto::petInfo>, RowId, ShownMonster>;

/// Anything that the player can receive, carry or see in a slot: `{DropType::ITEM, ItemCount{100100, 5}}`.
struct rewardInfo {
    int type = DropType::NONE;
    RewardThing info;

    /// In the bag's lists: the slot, and whether it is not open yet.
    int bagIndex = 0;
    bool locked = false;
    /// In the equipment lists: who wears the piece. Of a copy's artifact: the copy, whose skill it is matched with.
    HeroRef heroInfo;
    /// The thing belongs to `heroInfo`, another player's hero or a template, not to the player.
    bool isCopy = false;
    /// Of loot on a map: the event whose monster dropped it.
    std::optional<int> eventIndex;
    /// In previews: what stands in place of an item's count, such as "1~3".
    std::string numText;

    /// An `Error` for an entry that is no item.
    const ItemCount& item() const;
    /// Absent when the entry holds no such record.
    template <class Record>
    Ref<const Record> record() const {
        const auto* held = std::get_if<Ref<const Record>>(&info);
        return held ? *held : nullptr;
    }
    EquipRef equip() const { return record<proto::equipInfo>(); }

    /// False for an empty slot, and for a record that its model did not hold.
    bool hasInfo() const;
    /// The row of the thing in the sheet of its kind; 0 without one.
    int baseId() const;
    /// The id that the server gave the record; 0 for a thing that it has not stored.
    std::int64_t recordId() const;
};

using RewardFilter = Callback<bool(const rewardInfo&)>;
/// A less-than.
using RewardOrder = Callback<bool(const rewardInfo&, const rewardInfo&)>;
