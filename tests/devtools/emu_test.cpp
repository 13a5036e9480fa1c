/*
 * Checks how the emulator prepares its battles: choosing gems and pet gear, searching and caching
 * equipment, building a hero team for a pay tier, listing a level's monster battles and generating
 * single pieces. Most tests put small sheets in place first, so the expected ids follow from the
 * rows they show. Equipment searches go through init and a cache file, and a running counter of
 * searched drops tells whether a result was found anew or taken from the cache.
 */
#include "base/error.h"
#include "base/json.h"
#include "devtools/emu/emu.h"
#include "driver/runtime_fixture.h"
#include "engine/files.h"
#include "proto/records/card.h"
#include "proto/records/hero.h"
#include "proto/records/pet.h"
#include "runtime/csv_parser.h"
#include "runtime/random.h"

#include <gmock/gmock.h>

namespace {

class EmuGear : public RuntimeFixture {};

TEST_F(EmuGear, TheBestGemFollowsTheWantedTypesAndTiesGoToTheSmallerId) {
    // The arguments are the wanted types in order of preference, the gem level and the allowed
    // classes. At level 2, classes 1 and 2 leave gems 9 and 7: type 2 wanted first gives 9, type 1
    // first gives 7, and type 4 fits neither, so the smaller id wins.
    provideSheet("gem", "id,level,class,type\n9,2,1,2\n7,2,1,1\n5,2,3,2\n11,3,1,2\n");
    EXPECT_EQ(Emu::getBestGem({2, 1}, 2, "1,2"), 9);
    EXPECT_EQ(Emu::getBestGem({1, 2}, 2, "1"), 7);
    EXPECT_EQ(Emu::getBestGem({4}, 2, "1"), 7) << "no wanted type: the smaller id";
    EXPECT_EQ(Emu::getBestGem({2}, 2, "3"), 5);
    EXPECT_EQ(Emu::getBestGem({2}, 4, "1"), std::nullopt) << "no gem of that level";
    EXPECT_EQ(Emu::getBestGem({2}, 2, "8"), std::nullopt) << "no gem of that class";
}

TEST_F(EmuGear, ConditionsCompareWithAnyValueAndFailAnEmptyCell) {
    provideSheet("affix_gen", "id,quality,level\n1,1,5\n2,3,\n3,,2\n");
    const auto row = [](int id) { return CsvParser::getCsvData("affix_gen", id); };
    // One matching value is enough: a quality of 1 fails against 1 but differs from 2, so the
    // condition holds. Blanks around the operator and after the comma do no harm.
    EXPECT_TRUE(Emu::checkCond(row(1), "quality != 1, 2")) << "!= with two values passes every filled cell";
    EXPECT_TRUE(Emu::checkCond(row(2), "quality!=1,2"));
    // Row 3 has no quality and row 2 no level. An empty cell fails whatever the operator, even
    // though it differs from both values.
    EXPECT_FALSE(Emu::checkCond(row(3), "quality!=1,2")) << "an empty cell fails";
    EXPECT_FALSE(Emu::checkCond(row(2), "level>=1")) << "an empty level fails";
    EXPECT_TRUE(Emu::checkCond(row(1), "level>=5"));
    EXPECT_FALSE(Emu::checkCond(row(1), "level 5")) << "a text without an operator fails";
}

TEST_F(EmuGear, PetGearIsFoundBySlotAndLevel) {
    provideSheet("pet_equip", "id,class,level\n530011,1,1\n530012,1,2\n530021,2,1\n");
    EXPECT_EQ(Emu::getPetEquip(1, 2), 530012);
    EXPECT_EQ(Emu::getPetEquip(2, 1), 530021);
    // A slot and level without a row gives nullopt; the search does not fall back to a lower
    // level.
    EXPECT_EQ(Emu::getPetEquip(2, 2), std::nullopt);
    EXPECT_EQ(Emu::getPetEquip(4, 1), std::nullopt);
}

TEST_F(EmuGear, ACachedLevelIsNotSearchedAgainUntilTheCacheIsCleared) {
    const std::string file = engine::files::writableFolder() + std::string(Emu::kEquipFile);
    // The file has to be there before init, which is followed by a lookup that must find it. Its
    // outer key is the level, the inner one the class number.
    ASSERT_TRUE(engine::files::write(file, R"({"7":{"1":{"base_id":211001,"equip_pos":1}}})"));
    Emu::init({});
    // The counter keeps running over the whole process, so tests compare it with a value taken
    // just before.
    const long before = Emu::searchedDrops();
    const Emu::GearSet& gear = Emu::getEquipMap(7);
    ASSERT_TRUE(gear.contains(1));
    EXPECT_EQ(*gear.at(1).base_id, 211001) << "read back from the file, by class number";
    EXPECT_EQ(Emu::searchedDrops(), before);
    // Gear is a reference, so it is read before this call. Clearing also rewrites the file, as an
    // empty object, so the next start does not bring the old level back.
    Emu::clearEquipCache();
    EXPECT_EQ(engine::files::read(file).value_or(""), "{}");
}

TEST_F(EmuGear, ASearchWaitsOnlyForTheClassesThatTheEquipmentHas) {
    // Two weapons of classes 1 and 2, one of each in every drop, and an armour of a class that no search waits for.
    provideSheet("equip", "id,class,equip_pos,rare,slot_max,attr_1,value_1,gem_class\n"
                          "211001,1,1,1,1,atk,14~18,1\n212001,2,1,1,1,atk,16~20,1\n220001,11,2,1,1,hp,90~126,2\n");
    provideSheet("drop_lib", "id,num,base_1\n901,1,class=1\n902,1,class=2\n");
    // A comma inside a cell is spelled out, because a bare one would end the cell. The drop names
    // both libraries, so a single drop can bring both weapon classes.
    provideSheet("drop", "id,lib_id1,lib_id2\n10003,901&comma;1,902&comma;1\n");
    Emu::init({});
    const long before = Emu::searchedDrops();
    const Emu::GearSet& gear = Emu::getEquipMap(5);
    // Both classes turn up at once, so the search ends at its minimum number of drops. Waiting for
    // a class that has no equipment would drive the count higher.
    EXPECT_EQ(Emu::searchedDrops() - before, Emu::kLeastDrops) << "no class of 3 to 8 is waited for, as none exists";
    ASSERT_EQ(gear.size(), 2U);
    EXPECT_EQ(*gear.at(1).base_id, 211001);
    EXPECT_EQ(*gear.at(2).base_id, 212001);
    const std::optional<Value> file = Json::tryDecode(
        engine::files::read(engine::files::writableFolder() + std::string(Emu::kEquipFile)).value_or(""));
    ASSERT_TRUE(file);
    EXPECT_EQ((*file)["5"]["2"]["base_id"].integer(), 212001) << "the search is stored under its level";
}

}

namespace {

/// A test team of the emulator, made from the pack's heroes and pets with a tier sheet of the test's own.
class EmuTeams : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // The team consists of classes 1, 2 and 1, and its pay_index of 1 goes with the tier
        // columns that end in _1.
        provideSheet("emu_hero_team", "id,name,pay_index,hero_1,hero_2,hero_3,pet_1,pet_2,pet_3\n"
                                      "1,T,1,1,2,1,200010,200020,200010\n");
        // At 10 everything; at 20 no pets and no gems, whatever the counts say.
        provideSheet("emu_pay_index", "id,pet_num_1,pet_level_1,pet_quality_1,pet_equip_level_1,enhance_level_1,"
                                      "gem_level_1,card_star_1,card_level_1\n"
                                      "10,5,10,2,1,3,2,99,10\n20,5,0,2,1,4,0,1,1\n");
    }

    static proto::equipInfo piece(int baseID, int pos, int sockets) {
        proto::equipInfo made;
        made.base_id = baseID;
        made.equip_pos = pos;
        made.slot = sockets;
        // The three sockets start out empty, so a test can read the ones that a piece lacks and
        // expect 0.
        for (int n = 1; n <= 3; ++n) made.gem[n] = 0;
        return made;
    }

    /// A sword and a bow for the first position, and an armour of two sockets.
    static Emu::GearSet gear() {
        // The set is keyed by class and not by position: the sword and the bow share position 1,
        // and a hero's class decides between them.
        return {{1, piece(211001, 1, 2)}, {2, piece(212001, 1, 1)}, {11, piece(220001, 2, 2)}};
    }

    // The result refers to a piece inside the hero, so the team that holds the hero must outlive
    // it. A position without a piece ends in fail, not in an empty piece.
    static const proto::equipInfo& worn(const proto::heroInfo& hero, int pos) {
        for (const proto::equipInfo& each : *hero.equips) {
            if (*each.equip_pos == pos) return each;
        }
        fail("nothing is worn at {}", pos);
    }
};

TEST_F(EmuTeams, ATierGivesItsPetsGearGemsAndCardAndTheHeroesTheirWantedGems) {
    const Emu::Team team = Emu::createHeroTeam(1, 10, gear());
    ASSERT_EQ(team.copy->pet.size(), 3U) << "five pets ask for more than a team takes";
    for (const auto& pet : team.copy->pet) {
        EXPECT_EQ(*pet->level, 10);
        EXPECT_EQ(*pet->quality, 2);
        EXPECT_EQ(*pet->hp_seed, 32762);
        // The expected id is looked up and not written out, so the check follows the pack's own
        // pet sheet.
        EXPECT_EQ(pet->equip[1], Emu::getPetEquip(1, 1).value_or(0));
    }
    EXPECT_FALSE(team.petIndex) << "the first pet fights";

    ASSERT_EQ(team.copy->hero.size(), 3U);
    const proto::heroInfo& warrior = *team.copy->hero[0];
    const proto::heroInfo& ranger = *team.copy->hero[1];
    EXPECT_EQ(*warrior.level, 10);
    EXPECT_EQ(*warrior.hair, std::string("hair_f4"));
    EXPECT_EQ(*warrior.atk_seed, 32762);
    EXPECT_FALSE(warrior.id.has()) << "the stage gives a hero its id";
    EXPECT_EQ(*worn(warrior, 1).base_id, 211001) << "the warrior's class is that of the sword";
    EXPECT_EQ(*worn(ranger, 1).base_id, 212001);
    EXPECT_EQ(*worn(warrior, 1).enhance_level, 3);
    // Every socket takes the same gem of the tier's level: attack in a weapon, and in armour what the hero wants most.
    EXPECT_EQ(worn(warrior, 1).gem[2], 430012);
    EXPECT_EQ(worn(ranger, 1).gem[2], 0) << "the bow has one socket";
    EXPECT_EQ(worn(warrior, 2).gem[1], 430032) << "the warrior wants defence";
    EXPECT_EQ(worn(warrior, 2).gem[2], 430032);
    EXPECT_EQ(worn(ranger, 2).gem[1], 430022) << "the ranger wants health";
    EXPECT_EQ(worn(ranger, 2).gem[3], 0);

    ASSERT_EQ(warrior.cards->size(), 1U);
    const proto::cardInfo& card = warrior.cards->front();
    EXPECT_EQ(*card.base_id, 5001);
    EXPECT_LT(*card.star, 99) << "held to the card's highest star";
    EXPECT_EQ(*card.level, 10);
    // Growth is drawn at random, so only its range of 400 to 700 is checked; the limit is fixed.
    EXPECT_GE(card.growth[1], 400);
    EXPECT_LE(card.growth[1], 700);
    EXPECT_EQ(card.limit[1], 800);
}

TEST_F(EmuTeams, ATierWithoutPetLevelOrGemLevelGivesNeitherAndLevelsAreHeldToTheSheets) {
    const Emu::Team team = Emu::createHeroTeam(1, 20, gear());
    // The tier still asks for five pets, so it is the level of 0 that keeps them out.
    EXPECT_TRUE(team.copy->pet.empty()) << "a pet level of 0 gives no pet";
    const proto::heroInfo& warrior = *team.copy->hero[0];
    EXPECT_EQ(worn(warrior, 1).gem[1], 0) << "a gem level of 0 leaves the sockets empty";
    EXPECT_EQ(*worn(warrior, 1).enhance_level, 4);

    // An index far above the sheet shows two limits at once: the hero level stops at the highest
    // id of hero_base_num, and the gear uses the last tier row, 20, whose enhancement of 4 differs
    // from the 3 of row 10.
    const Emu::Team top = Emu::createHeroTeam(1, 100000, gear());
    EXPECT_EQ(*top.copy->hero[0]->level, *CsvParser::getMaxID("hero_base_num"));
    EXPECT_EQ(*worn(*top.copy->hero[0], 1).enhance_level, 4) << "above the tier sheet, its last row";
}

}

namespace {

class EmuLevels : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // Level 5: an entrance, a floor with a normal and an elite battle, and the last floor with its boss; level 6
        // ends in a chest.
        provideSheet("abyss", "id,entrance,level,next,battle1_id_1,battle1_id_2\n"
                              "1,1,5,2,801,802\n2,0,5,3,801,802\n3,0,5,,803,\n4,0,6,,804,\n");
        // The id in info_1 is the monster set that a battle reports: event 801 gives set 1, 802
        // set 7 and 803 set 2. The chest also has an id, but its tag keeps it out.
        provideSheet("abyss_event", "id,tag,info_1,power_1\n801,monster,id=1,1\n802,monster,id=7,1\n"
                                    "803,monster,id=2,1\n804,chest,id=1,1\n");
    }

    // Keeps the order of the battles, since the tests compare order as well as number, and checks
    // on the way that no battle comes without waves.
    static std::vector<int> setsOf(const std::vector<Emu::Battle>& battles) {
        std::vector<int> sets;
        for (const Emu::Battle& battle : battles) {
            EXPECT_FALSE(battle.groups.empty()) << "set " << battle.monsterCreateID << " has its waves";
            sets.push_back(battle.monsterCreateID);
        }
        return sets;
    }
};

TEST_F(EmuLevels, ALevelGivesItsNormalThenEliteBattlesAndTheLastFloorsBossesAndAChestNone) {
    using ::testing::ElementsAre;
    EXPECT_THAT(setsOf(Emu::createMonsterTeam(77, 5, 0, 5, 5)), ElementsAre(1, 1, 1, 1, 1, 2, 2, 2, 2, 2));
    // The three counts apply to set 7, set 1 and the last floor's set 2, in that order: 2, 3 and 1
    // give 7, 7, 1, 1, 1, 2. A count of 0, as above, leaves its set out.
    EXPECT_THAT(setsOf(Emu::createMonsterTeam(77, 5, 2, 3, 1)), ElementsAre(7, 7, 1, 1, 1, 2));
    EXPECT_TRUE(Emu::createMonsterTeam(77, 6, 0, 2, 2).empty()) << "only monsters give battles";
    const auto first = Emu::createMonsterTeam(77, 5, 0, 5, 5);
    const auto again = Emu::createMonsterTeam(77, 5, 0, 5, 5);
    // The sizes are asserted before the loop because it indexes both lists, and again inside it
    // before front is called on the waves.
    ASSERT_EQ(first.size(), again.size());
    for (std::size_t index = 0; index < first.size(); ++index) {
        ASSERT_EQ(first[index].groups.size(), again[index].groups.size());
        EXPECT_EQ(first[index].groups.front().seed, again[index].groups.front().seed) << "one seed, one list";
        EXPECT_EQ(first[index].groups.front().monsters.size(), again[index].groups.front().monsters.size());
    }
}

}

namespace {

TEST_F(EmuGear, APieceTakesTheTopOfItsSocketRangeAndAtMostFiveAffixesOfAKind) {
    provideSheet("equip", "id,class,equip_pos,rare,slot_max\n211001,1,1,1,5\n211002,1,1,1,2\n");
    // Affixes 1 and 2 have pos 1 and serve as prefixes, 3 and 4 have pos 2 and serve as suffixes.
    // Affix 4 is for class 5, so a class 1 weapon cannot get it.
    provideSheet("affix", "id,rare,pos,target_class\n1,1,1,1\n2,2,1,1\n3,1,2,1\n4,1,2,5\n");
    provideSheet("affix_gen", "id,level,rare,quality,ranfix_num,prefix_num,suffix_num,slot_num\n1,1,1,2,0,7,1,1~3\n");
    const Row affixGen = CsvParser::getCsvData("affix_gen", 1);
    Random random(5);
    const proto::equipInfo piece = Emu::generateEquip(211001, 5, 300, affixGen, random);
    EXPECT_EQ(*piece.slot, 3) << "the top of 1 to 3";
    EXPECT_EQ(*piece.slot_max, 5);
    EXPECT_EQ(*piece.quality, 2);
    EXPECT_EQ(*piece.drop_level, 5);
    EXPECT_EQ(*piece.drop_rare, 300);
    EXPECT_EQ(*piece.identified, 0);
    // Two prefixes fill five places, so the same affix may come up more than once. Every kept one
    // also has a rolled value of at least 1.
    for (int n = 1; n <= 5; ++n) {
        EXPECT_THAT(piece.prefix[n], ::testing::AnyOf(1, 2)) << "seven prefixes are drawn, five kept";
        EXPECT_GE(piece.preran[n], 1);
    }
    EXPECT_EQ(piece.suffix[1], 3) << "only affix 3 is a suffix for class 1";
    EXPECT_GE(piece.sufran[1], 1);
    // The sheet asks for one suffix, so the second place stays 0 in both the affix and its roll.
    EXPECT_EQ(piece.suffix[2], 0);
    EXPECT_EQ(piece.sufran[2], 0);
    EXPECT_EQ(piece.gem[1], 0);
    // The range again offers 3 sockets, but this weapon's slot_max is 2, and the smaller number
    // wins.
    EXPECT_EQ(*Emu::generateEquip(211002, 5, 300, affixGen, random).slot, 2) << "held to the socket maximum";
}

}
