/*
 * Builds a ready-made team of heroes and pets from one sheet row and keeps it in file-level state
 * until the next build. `initFixed` empties that state, then turns each filled slot into a record
 * through `makeHero` or `makePet`. One generator runs through all these draws in a fixed order, so
 * a seed repeats the result only while that order stays the same. The gear rolls use generators of
 * their own and leave that sequence alone. The other functions read or change the team last built.
 */
#include "model/dungeon/stage_utils.h"

#include "model/card/info_card.h"
#include "proto/records/hero.h"
#include "proto/records/pet.h"
#include "rules/gear_loot.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"

namespace StageUtils {
namespace {

constexpr int kEquipColumns = 4;
constexpr int kSkillChoices = 5;

std::vector<Ref<proto::heroInfo>> heroes;
std::vector<Ref<const proto::petInfo>> pets;
int petIndex = 1;

/// The columns of one slot of a team's row: "hero2" and "_level".
struct Slot {
    Row team;
    std::string prefix;

    Cell operator[](std::string_view suffix) const { return team[prefix + std::string(suffix)]; }
    Cell equip(int number) const { return team[{prefix + "_equip", number}]; }
};

/// The entries of "1,2,3", counted from 1.
class Entries {
public:
    explicit Entries(const std::string& text) : entries_(StringUtil::split(text, ",")) {}

    // A position past the end gives an unset cell, so short recipes fall back on the caller's
    // defaults. Positions start at 1; 0 would index before the first entry.
    Cell operator[](int position) const {
        return position <= std::ssize(entries_) ? Cell::parse(entries_[position - 1]) : Cell();
    }

private:
    std::vector<std::string> entries_;
};

std::string drawText(const Cell& cell, Random& random) {
    return SheetUtil::getString(cell, random).value_or("");
}

int unseededSeed() {
    return Unseeded::nextInt(1, Loot::kMaxSeed);
}

// The four seeds are drawn in this order from the team's generator. Another order, or one draw
// more, would change everything drawn after it for the same team seed.
template <class Record>
void drawSeeds(Record& record, Random& random) {
    for (auto* seed : {&record.seed, &record.hp_seed, &record.atk_seed, &record.def_seed}) {
        *seed = random.getInt(1, Loot::kMaxSeed);
    }
}

// The generator is new for each roll, so the number of draws that a library needs cannot shift the
// team's own sequence. An unset library gives empty gear, which the callers skip.
Loot::Gear rollGear(const Cell& library, int level) {
    if (!library.isSet()) return {};
    Random random(unseededSeed());
    return Loot::dropLibLocal(library.integer(), level, 0, random);
}

/// `recipe` is a library, a drop level, an enhancement and a gem.
void addEquip(proto::heroInfo& hero, const Entries& recipe) {
    // For example, "301,20,5,7" rolls from library 301 at level 20, enhances the piece to 5 and
    // puts gem 7 into each of its sockets. Without a level, 1 is used; without a gem, the sockets
    // are left as rolled.
    const Loot::Gear gear = rollGear(recipe[1], recipe[2].integer(1));
    if (gear.equips.empty()) return;
    proto::equipInfo piece = gear.equips.front();
    piece.enhance_level = recipe[3].integer();
    for (int socket = 1; recipe[4].isSet() && socket <= piece.slot; ++socket) piece.gem[socket] = recipe[4].integer();
    // A hero wears one piece per position, so a later equip column replaces an earlier one that
    // rolled the same position.
    std::erase_if(hero.equips.edit(), [&](const auto& worn) { return worn.equip_pos == piece.equip_pos; });
    hero.equips.edit().push_back(piece);
}

/// `recipe` is a library, a level and a star count.
void addCard(proto::heroInfo& hero, const Entries& recipe) {
    // The card is rolled at level 1 and then given the recipe's level. Level and star are set
    // before the limit, which is worked out from the card itself.
    const Loot::Gear gear = rollGear(recipe[1], 1);
    if (gear.cards.empty()) return;
    proto::cardInfo card = gear.cards.front();
    card.level = recipe[2].integer(1);
    card.star = recipe[3].integer();
    card.level_limit = InfoCard::getLimitByLevel(card);
    card.pos = 1;
    hero.cards.edit().push_back(card);
}

// Each `drawText` may take from the generator, so the order of these lines is part of what a seed
// means. Slot columns hold plain values; those of the pattern may hold choices.
proto::heroInfo makeHero(const Slot& slot, Random& random) {
    const Row pattern = CsvParser::getCsvData("hero_templete", slot["_id"]);
    const auto drawNumber = [&](const char* column) { return Cell(drawText(pattern[column], random)).integer(); };
    proto::heroInfo hero{.level = slot["_level"].integer(1), .exp = 0, .quality = slot["_quality"].integer()};
    hero.templeteID = pattern.id();
    hero.name = drawText(pattern["name"], random);
    hero.base_id = drawNumber("base_id");
    hero.gender = drawNumber("gender");
    hero.body = drawText(pattern["body"], random);
    hero.hair = drawText(pattern["hair"], random);
    hero.affix = drawNumber("affix");
    drawSeeds(hero, random);
    hero.auto_skill = 1;
    const Entries choices(pattern.text("skill_choice"));
    // A tier that the pattern leaves out gets choice 1.
    for (int tier = 1; tier <= kSkillChoices; ++tier) hero.skill_enc[tier] = choices[tier].integer(1);

    // Present even when empty: gear is otherwise looked up by the hero's id.
    hero.equips.edit();
    hero.cards.edit();
    // The seed still decides which recipe text is drawn from the cell; only the piece rolled from
    // that recipe differs between builds.
    for (int number = 1; number <= kEquipColumns; ++number)
        addEquip(hero, Entries(drawText(slot.equip(number), random)));
    addCard(hero, Entries(drawText(slot["_card1"], random)));
    return hero;
}

// The bare column, such as "pet1", holds the pet's base id, hence the empty suffix. An empty equip
// column leaves its place unset.
proto::petInfo makePet(const Slot& slot, Random& random) {
    proto::petInfo pet;
    pet.base_id = slot[""].integer();
    pet.level = slot["_level"].integer(1);
    pet.quality = slot["_quality"].integer();
    pet.exp = 0;
    drawSeeds(pet, random);
    for (int number = 1; number <= GameConfig::max_pet_equip; ++number) {
        if (slot.equip(number).isSet()) pet.equip[number] = slot.equip(number).integer();
    }
    return pet;
}

}

void initFixed(int teamID, std::optional<int> seed) {
    petIndex = 1;
    heroes.clear();
    pets.clear();
    const Row team = CsvParser::getCsvData("stage_team", teamID);
    // A seed of 0 counts as given, because the optional is tested and not its value.
    Random random(seed ? *seed : unseededSeed());
    for (int number = 1; number <= GameConfig::hero_team_num; ++number) {
        const Slot slot{team, fmt::format("hero{}", number)};
        if (!slot["_id"].isSet()) continue;
        const auto hero = make<proto::heroInfo>(makeHero(slot, random));
        hero->id = number;
        // The id keeps the column's number while the position counts filled slots. With only hero1
        // and hero3 filled, the second hero has id 3 and position 2.
        hero->pos = heroes.size() + 1;
        heroes.push_back(hero);
    }
    for (int number = 1; number <= GameConfig::pet_team_num; ++number) {
        const Slot slot{team, fmt::format("pet{}", number)};
        if (!slot[""].isSet()) continue;
        const auto pet = make<proto::petInfo>(makePet(slot, random));
        pet->id = number;
        pets.push_back(pet);
    }
}

// The list is copied but the heroes are shared, so `setFixedAutoSkill` shows through lists handed
// out earlier.
std::vector<HeroRef> getFixedHero() {
    return {heroes.begin(), heroes.end()};
}

std::vector<Ref<const proto::petInfo>> getFixedPet() {
    return pets;
}

int getFixedIndex() {
    return petIndex;
}

// Expects the position that `initFixed` assigned, from 1, and not the hero's id.
void setFixedAutoSkill(int pos, bool isOn) {
    checkedAt(heroes, pos - 1)->auto_skill = isOn;
}

void setFixedIndex(int index) {
    petIndex = index;
}

}
