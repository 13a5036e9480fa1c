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

void addEntries(int type, AttrSet& sum) {
    for (const EntryRef& entry : getEntries(type)) {
        addBonuses(type == TYPE::PET ? getPetCSV(entry->base_id, entry->quality)
                                     : CsvParser::findCsvData(sheetOf(type), entry->base_id),
                   sum);
    }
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
    // The sums are of fractions, so the order counts.
    constexpr std::pair<int, AddType> kTypes[] = {{TYPE::SP, getAttrSp},
                                                  {TYPE::PET, getAttrPet},
                                                  {TYPE::WEAPON, getAttrWeapon},
                                                  {TYPE::AVATAR, getAttrAvatar},
                                                  {TYPE::ARTIFACT, getAttrArtifact}};
    AttrSet sum;
    for (const auto& [type, addType] : kTypes) {
        if (type != lockAttrType) addType(sum);
    }
    return sum;
}

std::int64_t getAttrUp(int type) {
    struct Lock {
        explicit Lock(int type) { lockAttr(type); }
        ~Lock() { clearAttrLock(); }
    };
    const std::int64_t withAll = InfoHero::getTeamScore();
    const Lock lock(type);
    return withAll - InfoHero::getTeamScore();
}

void getAttrSp(AttrSet& sum) {
    addEntries(TYPE::SP, sum);
    for (const Row& link : CsvParser::getCsvList("manual_sp_link")) {
        if (isSpLinkComplete(link)) addBonuses(link, sum);
    }
}

void getAttrPet(AttrSet& sum) {
    addEntries(TYPE::PET, sum);
    for (const Row& food : CsvParser::getCsvList("manual_pet_link_type")) {
        addBonuses(getPetLink(food.id(), getPetTypeCount(food.id())), sum);
    }
}

// clang-format off
void getAttrWeapon(AttrSet& sum) { addEntries(TYPE::WEAPON, sum); }
void getAttrAvatar(AttrSet& sum) { addEntries(TYPE::AVATAR, sum); }
void getAttrArtifact(AttrSet& sum) { addEntries(TYPE::ARTIFACT, sum); }

std::vector<AttrValue> getAttrSp() { return sortedBonuses(getAttrSp); }
std::vector<AttrValue> getAttrPet() { return sortedBonuses(getAttrPet); }
std::vector<AttrValue> getAttrWeapon() { return sortedBonuses(getAttrWeapon); }
std::vector<AttrValue> getAttrAvatar() { return sortedBonuses(getAttrAvatar); }
std::vector<AttrValue> getAttrArtifact() { return sortedBonuses(getAttrArtifact); }
// clang-format on

bool isSpLinkComplete(const Row& link) {
    return std::ranges::all_of(SheetUtil::getColumnValueList(link, "sp_"),
                               [](const Cell& id) { return static_cast<bool>(getDataSp(id.integer())); });
}

int getPetTypeCount(int type) {
    return static_cast<int>(std::ranges::count_if(getEntries(TYPE::PET), [&](const EntryRef& entry) {
        const Row species = CsvParser::findCsvData("pet", entry->base_id);
        return species && species.integer("food_item") == type;
    }));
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
    const auto reached = tiers->second.lower_bound(count);
    return reached != tiers->second.end() ? reached->second : nullptr;
}

}
