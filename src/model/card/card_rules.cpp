/*
 * Works out what a card can do from the "card", "card_base_exp" and "card_base_star" sheets, going
 * from its kind to its quality and from there to the growth rows. The limits are indexed once into
 * shared tables, and a missing entry falls back to 1. Only `getAuraBuff` looks at the player's
 * collection; the rest depends on the records passed in.
 */
#include "model/card/info_card.h"
#include "model/hero/info_hero.h"
#include "runtime/csv_parser.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"

#include <algorithm>

namespace InfoCard {
namespace {

using Pair = std::pair<int, int>;

struct Tables {
    /// By quality and tier.
    std::map<Pair, int> maxLevel;
    /// By quality and level.
    std::map<Pair, int> limitOfLevel;
    // By quality.
    std::map<int, int> maxLimit;
    std::map<int, int> maxStar;
};

// A new map entry starts at 0, so the first positive value always replaces it.
void raise(int& highest, int value) {
    highest = std::max(highest, value);
}

Tables readTables() {
    Tables tables;
    for (const Row& row : CsvParser::getCsvList("card_base_exp", {.sortKey = "limit"})) {
        const int quality = row.integer("quality");
        raise(tables.maxLevel[{quality, row.integer("limit")}], row.integer("level"));
        raise(tables.maxLimit[quality], row.integer("limit"));
        // Rows come by rising tier and `try_emplace` keeps the first, so a level found in tiers 1
        // and 2 stays with tier 1. Without the sort the lowest tier would not be certain.
        tables.limitOfLevel.try_emplace({quality, row.integer("level")}, row.integer("limit"));
    }
    for (const Row& row : CsvParser::getCsvRaw("card_base_star")) {
        raise(tables.maxStar[row.integer("quality")], row.integer("star"));
    }
    return tables;
}

// Read on the first call and kept for the whole run, so the sheets have to be loaded by then.
const Tables& tables() {
    static const Tables read = readTables();
    return read;
}

template <class Key>
std::optional<int> lookUp(const std::map<Key, int>& table, const Key& key) {
    const auto found = table.find(key);
    return found != table.end() ? std::optional(found->second) : std::nullopt;
}

/// The pieces of "1,2,3"; one that is no number is absent.
std::vector<std::optional<double>> commaList(const Cell& cell) {
    // A bad piece keeps its place, because `appendAuras` matches three lists by position.
    std::vector<std::optional<double>> numbers;
    for (const auto& piece : StringUtil::split(cell.text(), ",")) numbers.push_back(toNumber(piece));
    return numbers;
}

// Ids "11,12", targets "1,3" and times "5" give one aura, 11 on target 1 for 5: the shortest list
// sets the length. An entry with a bad piece in any list is left out whole.
void appendAuras(const cardInfo& card, std::vector<Aura>& auras) {
    const Row kind = getKind(card);
    if (!kind) return;
    const auto ids = commaList(kind[{"aura_buff_", card.star}]);
    const auto targets = commaList(kind[{"aura_target_", card.star}]);
    const auto times = commaList(kind[{"aura_time_", card.star}]);
    for (std::size_t i = 0; i < std::min({ids.size(), targets.size(), times.size()}); ++i) {
        if (ids[i] && targets[i] && times[i]) auras.push_back({toInteger(*ids[i]), toInteger(*targets[i]), *times[i]});
    }
}

}

Row getKind(const cardInfo& card) {
    return CsvParser::getCsvData("card", card.base_id);
}

int getQuality(const cardInfo& card) {
    const Row kind = getKind(card);
    return kind ? kind.integer("quality") : 0;
}

std::string getNameDisplay(const cardInfo& card) {
    return getKind(card).text("name");
}

int getMaxLevel(const cardInfo& card) {
    return lookUp(tables().maxLevel, Pair(getQuality(card), card.level_limit)).value_or(1);
}

int getMaxLimit(const cardInfo& card) {
    return lookUp(tables().maxLimit, getQuality(card)).value_or(1);
}

int getMaxStar(const cardInfo& card) {
    return lookUp(tables().maxStar, getQuality(card)).value_or(1);
}

Row getBase(const cardInfo& card, std::optional<int> level) {
    return CsvParser::getFilteredData(
        "card_base_exp",
        {{"quality", getQuality(card)}, {"limit", card.level_limit}, {"level", level.value_or(*card.level)}});
}

Row getBaseStar(const cardInfo& card, std::optional<int> star) {
    return CsvParser::getFilteredData("card_base_star",
                                      {{"quality", getQuality(card)}, {"star", star.value_or(*card.star)}});
}

std::optional<int> getLimitByLevel(const cardInfo& card) {
    return lookUp(tables().limitOfLevel, Pair(getQuality(card), card.level));
}

// Each level's row holds the cost of leaving it. At level 3 with 50, adding 200 with costs of 100
// and 120 leads to level 5 with 30 left, and `expNeeded` is then the cost of level 5. The card
// itself is not changed.
Experience getExpAdded(const cardInfo& card, std::int64_t exp) {
    const int maxLevel = getMaxLevel(card);
    Experience result{static_cast<int>(card.level), card.exp + exp, getBase(card).integer64("exp")};
    while (result.level < maxLevel && result.expNeeded <= result.exp) {
        result.exp -= result.expNeeded;
        // At the last level no further cost is read, so `expNeeded` keeps that of the step just
        // made.
        if (++result.level < maxLevel) result.expNeeded = getBase(card, result.level).integer64("exp");
    }
    result.isMax = result.level >= maxLevel;
    if (result.isMax) result.exp = 0;
    return result;
}

// A star beyond the last column uses the last one: with 3 columns, star 5 reads the third. Star 0
// gives no buffs. Auras differ, as they read the column of the exact star.
std::vector<int> getCardBuff(const cardInfo& card) {
    const Row kind = getKind(card);
    const auto byStar = kind ? SheetUtil::getColumnValueList(kind, "buff_id_") : std::vector<Cell>();
    const int column = std::min<int>(byStar.size(), card.star);
    if (column < 1) return {};
    std::vector<int> buffs;
    for (const auto id : commaList(byStar[column - 1])) {
        if (id) buffs.push_back(toInteger(*id));
    }
    return buffs;
}

std::vector<Aura> getAuraBuff(HeroId heroID) {
    std::vector<Aura> auras;
    for (const CardRef& card : getCardListOnHero(heroID)) appendAuras(*card, auras);
    return auras;
}

// Takes the cards in the order of the copy's own list, whatever their `pos`, while `getAuraBuff`
// goes by slot and skips cards without one.
std::vector<Aura> getAuraBuffCopy(const proto::heroInfo& copy) {
    std::vector<Aura> auras;
    for (const cardInfo& card : copy.cards) appendAuras(card, auras);
    return auras;
}

// The kind's `class` cell is a comma list of class numbers. An unknown kind fits no hero.
bool checkCardForHero(const proto::heroInfo& hero, const cardInfo& card) {
    const Row kind = getKind(card);
    return kind && std::ranges::count(commaList(kind["class"]), InfoHero::getJob(hero).number("class")) > 0;
}

}
