/*
 * Turns a server's reward into an entry: its type says which id field counts, and the id is looked
 * up in the model of that kind. An entry carries what the model holds at the time of the call, so
 * the models have to be updated first. Names and detail pop-ups are then worked out from entries.
 * Apart from that, the code sums item counts and rolls loot, handing the rules this player's
 * parameters, item counts and limits.
 */
#include "model/drop/drop_manager.h"

#include "base/checked_math.h"
#include "model/artifact/info_artifact.h"
#include "model/card/info_card.h"
#include "model/drop/reward_info.h"
#include "model/equip/info_equip.h"
#include "model/item/info_item.h"
#include "model/item/info_item_limit.h"
#include "model/params/info_params.h"
#include "model/sigil/info_sigil.h"
#include "proto/records/hero.h"
#include "proto/records/pet.h"
#include "runtime/csv_parser.h"
#include "runtime/ports/screens.h"

namespace DropManager {
namespace {

/// Whatever its stars.
constexpr int kArtifactQuality = 4;

/// Without `quality`, the row's own.
std::optional<Name> nameOfRow(std::string_view sheet, int id, std::optional<int> quality = {}) {
    const Row row = CsvParser::getCsvData(sheet, id);
    if (!row) return std::nullopt;
    return Name{row.text("name"), quality.value_or(row.integer("quality"))};
}

/// Whether a record that a model holds names a row of this pack. A server newer than the pack may push others, whose
/// details would have nothing to show.
bool namesARow(const rewardInfo& entry) {
    const int id = entry.baseId();
    if (id == 0) return false;
    switch (entry.type) {
    case TYPE::CARD: return static_cast<bool>(CsvParser::findCsvData("card", id));
    case TYPE::SIGIL: return static_cast<bool>(CsvParser::findCsvData("sigil", id));
    case TYPE::ARTIFACT: return static_cast<bool>(CsvParser::findCsvData("artifact", id));
    // The other kinds are accepted without a look at their sheets.
    default: return true;
    }
}

}

std::optional<rewardInfo> getRewardInfo(const proto::serverReward& reward) {
    // A type or an item id that no int holds names none: cut to an int, it would name another.
    if (!fitsIntID(reward.type)) return std::nullopt;
    const auto type = static_cast<int>(*reward.type);
    switch (type) {
    case TYPE::EQUIP: return convertDrop(type, InfoEquip::getInfo(reward.equip_id));
    case TYPE::ITEM:
    case TYPE::ITEM_GROWTH:
        // Nor does a reward take anything away: a count below 0 is none.
        if (!fitsIntID(reward.item_id) || reward.item_num < 0) return std::nullopt;
        return convertDrop(type, ItemCount{static_cast<int>(*reward.item_id), reward.item_num});
    case TYPE::CARD: return convertDrop(type, InfoCard::getCardInfo(reward.card_id));
    case TYPE::SIGIL: return convertDrop(type, InfoSigil::getInfo(reward.sigil_id));
    case TYPE::ARTIFACT: return convertDrop(type, InfoArtifact::getInfo(reward.artifact_id));
    default: return std::nullopt;
    }
}

std::vector<rewardInfo> getRewardInfos(const std::vector<proto::serverReward>& rewards) {
    std::vector<rewardInfo> entries;
    for (const auto& reward : rewards) {
        // Rewards without an entry are left out, so positions here need not match those in
        // `rewards`.
        if (const auto entry = getRewardInfo(reward)) entries.push_back(*entry);
    }
    return entries;
}

std::vector<ItemCount> combineItems(const std::vector<std::vector<ItemCount>>& lists) {
    std::vector<ItemCount> totals = InfoItem::mixItemArr(lists);
    // Taken out only after summing, so a negative count still lowers its item: 5 and -2 leave 3,
    // while 5 and -5 leave no row.
    std::erase_if(totals, [](const ItemCount& total) { return total.num <= 0; });
    return totals;
}

void addToTotal(ItemTotals& totals, std::int64_t itemID, std::int64_t num) {
    if (!fitsIntID(itemID)) return;
    std::int64_t& total = totals[static_cast<int>(itemID)];
    // A new id starts at 0. At the largest 64-bit value, adding 1 leaves the total there instead
    // of wrapping round to a negative one.
    total = saturatingAdd(total, num);
}

std::optional<Name> getName(const rewardInfo& entry) {
    // A hero's name and quality lie in its record, so it is answered before the test for a base
    // id.
    if (entry.type == TYPE::HERO) {
        const HeroRef hero = entry.record<proto::heroInfo>();
        return Name{hero->name, countWithinInt(hero->quality)};
    }
    const int id = entry.baseId();
    if (id == 0) return std::nullopt;
    switch (entry.type) {
    case TYPE::ITEM: return nameOfRow("item", id);
    case TYPE::EQUIP: {
        const auto display = InfoEquip::getNameDisplay(*entry.equip());
        return Name{display.name, display.quality};
    }
    case TYPE::CARD: return nameOfRow("card", id);
    // A sigil's quality, like a pet's, is that of the piece itself and takes the place of the
    // row's.
    case TYPE::SIGIL: return nameOfRow("sigil", id, *entry.record<proto::sigilInfo>()->quality);
    case TYPE::ARTIFACT: return nameOfRow("artifact", id, kArtifactQuality);
    case TYPE::SKILL: return nameOfRow("skill", id, 0);
    case TYPE::PET: return nameOfRow("pet", id, *entry.record<proto::petInfo>()->quality);
    case TYPE::MONSTER: return nameOfRow("monster", id, 0);
    default: return std::nullopt;
    }
}

void popDetail(const rewardInfo& entry) {
    if (entry.hasInfo() && namesARow(entry)) ports::openRewardDetail(entry);
}

std::vector<itemStack> drop(int dropID, int level, double rarity, double seed, bool isAbyss) {
    // A parameter counts as open at exactly the value 1. The limit is filled in only for the abyss
    // or under the developer's switch; otherwise the finder keeps its default.
    Loot::Finder player{.isOpen = [](std::string_view parameter) { return InfoParams::getValue(parameter) == 1; },
                        .held = InfoItem::getNum};
    if (isAbyss || gmDropLimit) player.limit = InfoItemLimit::getAbyssLimit;
    return Loot::drop(dropID, level, rarity, seed, player);
}

}
