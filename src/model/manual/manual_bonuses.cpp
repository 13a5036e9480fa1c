/*
 * Adds up the attribute bonuses that manual entries give, alone and through the links they
 * complete. The adders take a source of entries as a callback, so the same rules serve the
 * player's own record and a list handed to attrOf. sumOf runs them in a fixed order and can leave
 * one type out. getAttr passes it the shared lockAttrType, which getAttrUp sets for a moment to
 * measure what one type is worth; the getters for a single type do not look at that lock.
 */
#include "model/manual/info_manual.h"

#include "model/hero/info_hero.h"
#include "runtime/csv_parser.h"
#include "runtime/sheet_util.h"
#include "runtime/sheets_kept.h"

#include <algorithm>

namespace InfoManual {
namespace {

/// An entry without a row adds nothing.
void addBonuses(const Row& row, AttrSet& sum) {
    if (!row) return;
    for (const Row& bonus : SheetUtil::getColumnList(row, {"attr_", "attr_value_"}, {"attr", "value"})) {
        sum.add(bonus.text("attr"), bonus.number("value"));
    }
}

/// Whose entries the bonuses are worked out from: the player's own, or those of a list.
using EntriesOf = Callback<std::vector<EntryRef>(int type)>;

std::vector<EntryRef> ownEntries(int type) {
    return getEntries(type);
}

void addEntries(int type, const EntriesOf& entriesOf, AttrSet& sum) {
    for (const EntryRef& entry : entriesOf(type)) {
        // A pet species can have several rows, one for each quality, so its row is found by both.
        // For the other types base_id alone is the row's id.
        addBonuses(type == TYPE::PET ? getPetCSV(entry->base_id, entry->quality)
                                     : CsvParser::findCsvData(sheetOf(type), entry->base_id),
                   sum);
    }
}

// Each id of the link must be the base_id of some recorded entry; quality plays no part. A link
// that lists no id counts as complete.
bool isSpLinkComplete(const Row& link, const EntriesOf& entriesOf) {
    const std::vector<EntryRef> recorded = entriesOf(TYPE::SP);
    return std::ranges::all_of(SheetUtil::getColumnValueList(link, "sp_"), [&](const Cell& id) {
        return std::ranges::any_of(recorded, [&](const EntryRef& entry) { return entry->base_id == id.integer(); });
    });
}

int petTypeCount(int type, const EntriesOf& entriesOf) {
    return static_cast<int>(std::ranges::count_if(entriesOf(TYPE::PET), [&](const EntryRef& entry) {
        const Row species = CsvParser::findCsvData("pet", entry->base_id);
        // An entry whose species has no row is not counted, and that test comes first so that no
        // column is read from an absent row.
        return species && species.integer("food_item") == type;
    }));
}

void addSp(const EntriesOf& entriesOf, AttrSet& sum) {
    addEntries(TYPE::SP, entriesOf, sum);
    for (const Row& link : CsvParser::getCsvList("manual_sp_link")) {
        if (isSpLinkComplete(link, entriesOf)) addBonuses(link, sum);
    }
}

void addPet(const EntriesOf& entriesOf, AttrSet& sum) {
    addEntries(TYPE::PET, entriesOf, sum);
    for (const Row& food : CsvParser::getCsvList("manual_pet_link_type")) {
        // Only the one tier found is added, not the lower tiers beneath it. If the count reaches
        // none, the absent row adds nothing.
        addBonuses(getPetLink(food.id(), petTypeCount(food.id(), entriesOf)), sum);
    }
}

using AddOf = void (*)(const EntriesOf&, AttrSet&);

// clang-format off
void addWeapon(const EntriesOf& entriesOf, AttrSet& sum) { addEntries(TYPE::WEAPON, entriesOf, sum); }
void addAvatar(const EntriesOf& entriesOf, AttrSet& sum) { addEntries(TYPE::AVATAR, entriesOf, sum); }
void addArtifact(const EntriesOf& entriesOf, AttrSet& sum) { addEntries(TYPE::ARTIFACT, entriesOf, sum); }
// clang-format on

/// Every type's, in the order of their sums, which are of fractions, so that the order counts; but the one left out.
AttrSet sumOf(const EntriesOf& entriesOf, std::optional<int> leftOut) {
    constexpr std::pair<int, AddOf> kTypes[] = {{TYPE::SP, addSp},
                                                {TYPE::PET, addPet},
                                                {TYPE::WEAPON, addWeapon},
                                                {TYPE::AVATAR, addAvatar},
                                                {TYPE::ARTIFACT, addArtifact}};
    AttrSet sum;
    for (const auto& [type, add] : kTypes) {
        // An empty optional is unequal to every int, so without a type to leave out all of them
        // are added.
        if (type != leftOut) add(entriesOf, sum);
    }
    return sum;
}

using AddType = void (*)(AttrSet&);

std::vector<AttrValue> sortedBonuses(AddType addType) {
    AttrSet sum;
    addType(sum);
    std::vector<AttrValue> bonuses = sum.entries();
    std::ranges::sort(bonuses, {},
                      [](const AttrValue& bonus) { return CsvParser::getCsvData("attr", bonus.attr.name()).line(); });
    return bonuses;
}

}

void lockAttr(int type) {
    lockAttrType = type;
}

void clearAttrLock() {
    lockAttrType.reset();
}

AttrSet getAttr() {
    return sumOf(ownEntries, lockAttrType);
}

AttrSet attrOf(const std::vector<proto::manualInfo>& entries) {
    std::map<int, std::vector<EntryRef>> byType;
    for (const proto::manualInfo& entry : entries) byType[*entry.type].push_back(make<proto::manualInfo>(entry));
    // A type with no entries gets an empty list from the map. The empty optional keeps
    // lockAttrType out of this sum.
    return sumOf([&](int type) { return byType[type]; }, {});
}

std::int64_t getAttrUp(int type) {
    struct Lock {
        explicit Lock(int type) { lockAttr(type); }
        ~Lock() { clearAttrLock(); }
    };
    const std::int64_t withAll = InfoHero::getTeamScore();
    const Lock lock(type);
    // The second score is worked out before the lock is destroyed, so it is taken with the type
    // left out. The destructor clears the lock even if the score throws. Scores of 1200 and then
    // 1150 give 50.
    return withAll - InfoHero::getTeamScore();
}

// clang-format off
void getAttrSp(AttrSet& sum) { addSp(ownEntries, sum); }
void getAttrPet(AttrSet& sum) { addPet(ownEntries, sum); }
void getAttrWeapon(AttrSet& sum) { addWeapon(ownEntries, sum); }
void getAttrAvatar(AttrSet& sum) { addAvatar(ownEntries, sum); }
void getAttrArtifact(AttrSet& sum) { addArtifact(ownEntries, sum); }

std::vector<AttrValue> getAttrSp() { return sortedBonuses(getAttrSp); }
std::vector<AttrValue> getAttrPet() { return sortedBonuses(getAttrPet); }
std::vector<AttrValue> getAttrWeapon() { return sortedBonuses(getAttrWeapon); }
std::vector<AttrValue> getAttrAvatar() { return sortedBonuses(getAttrAvatar); }
std::vector<AttrValue> getAttrArtifact() { return sortedBonuses(getAttrArtifact); }
// clang-format on

bool isSpLinkComplete(const Row& link) {
    return isSpLinkComplete(link, ownEntries);
}

int getPetTypeCount(int type) {
    return petTypeCount(type, ownEntries);
}

Row getPetLink(int type, int count) {
    const auto& tiersByType = CsvParser::kept([] {
        std::map<int, std::map<int, Row, std::greater<>>> tiers;
        for (const Row& tier : CsvParser::getCsvList("manual_pet_link")) {
            tiers[tier.integer("type")].emplace(tier.integer("count"), tier);
        }
        return tiers;
    });
    const auto tiers = tiersByType.find(type);
    if (tiers == tiersByType.end()) return {};
    // The tiers run from the highest count down, so lower_bound stops at the first one not above
    // the given count. With tiers at 6, 4 and 2, a count of 5 gives the tier of 4, and a count of
    // 1 gives none.
    const auto reached = tiers->second.lower_bound(count);
    return reached != tiers->second.end() ? reached->second : nullptr;
}

}
