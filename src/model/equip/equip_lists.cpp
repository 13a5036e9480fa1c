/*
 * Builds and sorts the equipment lists of the warehouse and the forge. entriesOf turns the stored
 * pieces that pass a predicate into entries with their wearers, a key function ranks an entry, and
 * sortedBy orders entries by those keys. The public functions combine these steps with different
 * predicates and keys. Nothing is kept between calls except the class places, which getClassSort
 * works out on its first call.
 */
#include "model/equip/info_equip.h"

#include "base/checked_math.h"
#include "model/item/info_item.h"
#include "proto/records/hero.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"

#include <algorithm>
#include <tuple>

namespace InfoEquip {
namespace {

using Entries = std::vector<rewardInfo>;
using Passes = Callback<bool(const equipInfo&)>;

constexpr GameConfig::IdList kClassOrder{1, 2, 3, 6, 5, 4, 7, 8, 10, 11, 12, 9, 13, 14, 15, 16, 17, 18, 19, 20};
/// What a suit, and each excellent grade, adds to a quality in the warehouse.
constexpr double kGradeStep = 0.1;
// Stands in for a hero position in the keys of items and spare pieces. It is the same for all of
// them, so within those groups the worth decides.
constexpr int kNoWearerPos = 1000;

/// In the order of the forge's lists.
enum ForgeGroup { kOnTeam, kOnBench, kItem, kSpare };

// `passes` sees the bare record, while `filter` sees the finished entry with its wearer. An empty
// filter lets everything through.
Entries entriesOf(const Passes& passes, const RewardFilter& filter = {}) {
    Entries entries;
    for (const EquipRef& piece : select(passes)) {
        rewardInfo entry{.type = DropType::EQUIP, .info = piece, .heroInfo = getEquipedHero(*piece)};
        if (!filter || filter(entry)) entries.push_back(std::move(entry));
    }
    return entries;
}

/// Works each key out once, and with it each score.
template <class KeyOf>
Entries sortedBy(Entries entries, KeyOf keyOf) {
    // The index beside the key breaks ties, so entries with equal keys keep their input order
    // although the sort itself is not stable. It also leads back to the entry, and as each index
    // occurs once, no entry is moved from twice.
    std::vector<std::pair<std::invoke_result_t<KeyOf, const rewardInfo&>, std::size_t>> keys;
    for (const rewardInfo& entry : entries) keys.emplace_back(keyOf(entry), keys.size());
    std::ranges::sort(keys);
    Entries sorted;
    for (const auto& [key, index] : keys) sorted.push_back(std::move(entries[index]));
    return sorted;
}

auto wareKey(const rewardInfo& entry) {
    const equipInfo& piece = *entry.equip();
    const Row equip = getRow(piece);
    // Quality 4 with a suit and excellent grade 2 gives 4 + 0.1 + 0.2 = 4.3, ahead of a plain 4
    // and behind a plain 5. The key takes it negated, so that the higher grade comes first.
    const double grade = *piece.quality + (equip.isSet("suit_id") ? kGradeStep : 0) + kGradeStep * *piece.excellent;
    return std::tuple(kClassOrder.positionOf(equip.integer("class")), -grade, Descending(getScore(piece)),
                      *piece.base_id, *piece.id);
}

/// The pieces that the player has put the most into come first.
auto worthKey(const equipInfo& piece) {
    return std::tuple(Descending(*piece.locked), Descending(*piece.enhance_level), Descending(*piece.quality),
                      Descending(getScore(piece)), *piece.id);
}

auto forgeKey(const rewardInfo& entry) {
    using Worth = decltype(worthKey({}));
    if (entry.type == DropType::ITEM) {
        const int quality = CsvParser::getCsvData("item", entry.baseId()).integer("quality");
        const Descending<std::int64_t> none(0);
        // The quality takes the slot that the lock has in a piece's worth, so better items come
        // first. The zeros fill up the tuple, because all returns here must have one type for the
        // keys to be comparable.
        return std::tuple(kItem, kNoWearerPos, Worth{Descending<std::int64_t>(quality), none, none, none, 0});
    }
    const HeroRef& wearer = entry.heroInfo;
    if (!wearer) return std::tuple(kSpare, kNoWearerPos, worthKey(*entry.equip()));
    return std::tuple(wearer->pos > 0 ? kOnTeam : kOnBench, static_cast<int>(wearer->pos), worthKey(*entry.equip()));
}

bool isForgable(const equipInfo& piece) {
    return getRow(piece).integer("is_avatar") != 1;
}

bool hasAffix(const equipInfo& piece) {
    for (int index = 1; index <= GameConfig::equip_affix_max; ++index) {
        if (piece.prefix[index] != 0 || piece.suffix[index] != 0) return true;
    }
    return false;
}

}

Entries getWareList(const RewardFilter& filterFunc, const RewardOrder& sortFunc) {
    Entries entries = entriesOf([](const equipInfo& piece) { return !getEquipedHero(piece); }, filterFunc);
    if (!sortFunc) return sortWareList(std::move(entries));
    // A caller's order may ask for scores at each comparison, so the window has to be open during
    // the sort. The default order above needs none, since sortedBy computes a key once per entry.
    const ScoreWindow window;
    std::ranges::stable_sort(entries, sortFunc);
    return entries;
}

Entries sortWareList(Entries entries) {
    return sortedBy(std::move(entries), wareKey);
}

Entries getShowList() {
    // False sorts before true, so the negated wearer puts worn pieces first.
    return sortedBy(entriesOf({}),
                    [](const rewardInfo& entry) { return std::pair(!entry.heroInfo, worthKey(*entry.equip())); });
}

Entries getNeedSaveList() {
    return sortedBy(entriesOf([](const equipInfo& piece) { return piece.saved != 1; }), [](const rewardInfo& entry) {
        const equipInfo& piece = *entry.equip();
        return std::tuple(!entry.heroInfo, Descending(*piece.enhance_level), Descending(*piece.quality), *piece.id);
    });
}

const std::map<int, int>& getClassSort() {
    static const auto places = [] {
        std::map<int, int> byClass;
        // Class 6 stands fourth in the order and so gets place 4.
        for (const int equipClass : kClassOrder) byClass[equipClass] = *kClassOrder.positionOf(equipClass);
        return byClass;
    }();
    return places;
}

Entries sortForgableList(Entries entries) {
    return sortedBy(std::move(entries), forgeKey);
}

Entries getSelectList(const RewardFilter& filterFunc) {
    return sortForgableList(
        entriesOf([](const equipInfo& piece) { return isForgable(piece) && hasAffix(piece); }, filterFunc));
}

Entries getEnhanceList() {
    Entries entries = entriesOf(isForgable);
    // The stones are appended without a wearer; the sort then moves them between the worn and the
    // spare pieces.
    for (const auto& stone : InfoItem::getList({kStoneType}, kStoneSubtype))
        entries.push_back({DropType::ITEM, ItemCount{static_cast<int>(stone->base_id), stone->num}});
    return sortForgableList(std::move(entries));
}

Entries getGemableList() {
    return sortForgableList(entriesOf([](const equipInfo& piece) { return isForgable(piece) && piece.slot > 0; }));
}

Entries getReformList() {
    return getSelectList();
}

// The row's own flag decides here, so isForgable is not asked and looks may be listed too.
Entries getIllutionList() {
    return sortForgableList(
        entriesOf([](const equipInfo& piece) { return getRow(piece).integer("can_illusion") == 1; }));
}

}
