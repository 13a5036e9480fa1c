/*
 * Pins down the arithmetic that turns sheets, equipment, perks, artifacts, pets and buffs into
 * attribute sets. The Attributes tests run on small provided sheets, so each expected number can
 * be worked out by hand, and random values are reproduced by replaying the same seed. CombatAttr
 * computes for the running game and looks at shared state such as the attribute level, the current
 * dungeon run and the dust season. CopyAttr computes from what a copied team carries, and the
 * tests compare the two where they must differ.
 */
#include "model/attr/combat_attr.h"

#include "driver/attr_sheets.h"
#include "model/attr/copy_attr.h"
#include "model/dungeon/run.h"
#include "model/dust/info_dust.h"
#include "model/equip/info_equip.h"
#include "proto/hero.h"
#include "proto/pet.h"
#include "runtime/sheet_util.h"

#include <gmock/gmock.h>

using namespace CombatAttr;
using proto::equipInfo;
using proto::heroInfo;
using testing::ElementsAre;

namespace {

const AttrId kHpPercent = std::string_view("hp_percent");
const AttrId kVitality = std::string_view("vitality");

class Attributes : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        provideAttrSheets(*this);
        InfoEquip::init(); // as at start, once the sheets are there
    }
};

heroInfo warriorWearing(std::vector<equipInfo> pieces) {
    return {.base_id = 100020, .level = 1, .equips = std::move(pieces)};
}

equipInfo piece(int kind, int enhanceLevel = 0) {
    return {.base_id = kind, .level = 1, .enhance_level = enhanceLevel};
}

using AttributeSheet = EngineFixture;

// AttributeSheet is the plain EngineFixture, so this test runs without the small sheets that
// Attributes provides.
TEST_F(AttributeSheet, HoldsAllThatTheCodeNames) {
    for (const std::string_view name : kNamedAttributes) {
        EXPECT_EQ(defaultData().has(name), name != "no_heal" && name != "hit_hp") << name;
    }
    EXPECT_EQ(getAttrDesc("critical", 2.5), "暴击率2.5%");
    EXPECT_EQ(getAttrName("no_heal"), "未知属性");
    // The rounding depends on the attribute: critical keeps one decimal, 2.37 becoming 2.4, while
    // atk is cut to a whole number, 2.97 becoming 2.
    EXPECT_EQ(getSigilValue("critical", 2.37), 2.4);
    EXPECT_EQ(getSigilValue("atk", 2.97), 2);
}

TEST_F(Attributes, FinalizingAddsByLevelThenScalesThenClampsThenFloors) {
    // Each value shows one step. The floor goes downwards and not towards zero, so -0.5 becomes
    // -1, while no_heal keeps its fraction.
    const AttrSet raw{{"hp", 100},         {kVitality, 2},   {kHpPercent, 50.5},
                      {"critical", 100.7}, {"dmgadd", -0.5}, {"no_heal", 1.5}};
    const auto finalized = [&](bool noLevelAdditions) {
        AttrSet set = raw;
        finalize(set, {}, noLevelAdditions);
        return set;
    };
    const AttrSet set = finalized(false);
    // The exact product is 180.6. Without the level additions it is 100 x 1.505 = 150.5, which
    // gives the 150 below.
    EXPECT_EQ(set["hp"], 180) << "(100 + 2 x 1 x 10) x 1.505";
    EXPECT_EQ(set["critical"], 100);
    EXPECT_EQ(set["dmgadd"], -1);
    EXPECT_EQ(set["no_heal"], 1.5);
    EXPECT_EQ(finalized(true)["hp"], 150);

    // The level is shared state that lasts until clearOnScene(). At level 30 the vitality adds 60
    // instead of 20, and 160 x 1.505 = 240.8 gives 240.
    setAttrLevel(30);
    EXPECT_EQ(finalized(false)["hp"], 240);
    clearOnScene();
    EXPECT_EQ(finalized(false)["hp"], 180);
}

TEST_F(Attributes, ABuffIsRelativeToTheBaseAndOnlyEntriesThatApplyDraw) {
    const auto entries = getBuffAttrs(Row::of({{"attr_1", "mp"},
                                               {"add_value_1", "1~1000"},
                                               {"attr_2", "atk"},
                                               {"mul_value_2", 50},
                                               {"add_value_2", "1~1000"},
                                               {"attr_index2", "def"},
                                               {"attr_multi2", 200}}));
    // Replays the two draws that the buff calls make with seed 7. They must differ, or the checks
    // below could not tell which entry took which draw.
    Random random(7);
    const double first = *SheetUtil::getNumber("1~1000", random);
    const double second = *SheetUtil::getNumber("1~1000", random);
    ASSERT_NE(first, second);

    const AttrSet base{{"atk", 100}, {"def", 10}, {"mp", 0}};
    const AttrSet buffed{{"atk", 1000}, {"mp", 0}};
    AttrSet normal = buffed, shrine = buffed, party = buffed;
    attrAddup(entries, normal, base, BUFF_TYPE::NORMAL, 7);
    attrAddup(entries, shrine, base, BUFF_TYPE::SHRINE, 7);
    attrAddupModaoAndGlobal(TYPE::MODAO, entries, party, base, 7);
    // The atk is 1000 + 50% of the base 100 + 200% of the base def 10 = 1070, plus its draw.
    // Taking the percentage from the buffed 1000 would add 500 instead of 50.
    EXPECT_EQ(normal, (AttrSet{{"atk", 1070 + second}, {"mp", first}}));
    // The mp entry does not apply to a shrine and therefore takes no draw, so atk gets the first
    // number here and the second one above. Drawing for skipped entries would shift all later
    // values.
    EXPECT_EQ(shrine, (AttrSet{{"atk", 1070 + first}, {"mp", 0}}));
    EXPECT_EQ(party, (AttrSet{{"atk", 1000}, {"mp", first}}));
}

TEST_F(Attributes, APieceIsShownPartByPart) {
    equipInfo sword{.base_id = 1, .quality = 1, .level = 1, .ran = 0, .excellent = 1, .enhance_level = 1};
    sword.prefix[1] = 1;
    sword.preran[1] = 32768;
    sword.suffix[1] = 2;
    sword.suffix[2] = 3;
    sword.gem[2] = 9001;

    // 40 x 1.5 = 60, x 1.25 = 75, + 3 x 100% x 2 = 81, + 15 for the enhancement. The gem is not shown in the list, nor
    // is what an affix creates; the piece has no defence to multiply.
    const EquipDisplay shown = getEquipDisplay(sword);
    EXPECT_EQ(shown.attrs, (AttrSet{{"atk", 103}, {"critical", 3}, {kVitality, 2}}));
    ASSERT_EQ(shown.list.size(), 2);
    const auto& attack = shown.list[0];
    // The parts add up to the shown value: 60 + 21 + 15 = 96. The 21 is the step from 60 to 81,
    // which the affixes cause.
    EXPECT_THAT((std::array{attack.value, attack.base, attack.affixUp, attack.enhanceUp}), ElementsAre(96, 60, 21, 15));
    EXPECT_TRUE(shown.list[1].isSpecial);
    EXPECT_THAT(shown.mainAttrs, ElementsAre(AttrValue{"atk", 75}));
    EXPECT_EQ(shown.enhancements.at(0).value, 15);

    // The total of 103 holds 7 more than the list's 96. With noEnhance both that 7 and the
    // enhancement's 15 are gone: 103 - 7 - 15 = 81.
    EXPECT_EQ(getEquipAttr(sword, {.noEnhance = true}).attrs["atk"], 81);
    EXPECT_EQ(getEquipDisplay(sword, {.isMax = true}).list[0].base, 89);
}

TEST_F(Attributes, AnOrdinaryPieceDrawsItsBaseValuesInColumnOrder) {
    // The piece's ran is the seed, and both columns draw from one generator, hp first. Reading
    // them in another order would swap the values of existing pieces.
    Random random(4242);
    const double hp = std::floor(*SheetUtil::getNumber("1000~2000", random) * 2 / 100);
    const double def = std::floor(*SheetUtil::getNumber("1000~2000", random) * 2 / 100);
    ASSERT_NE(hp, def);
    EXPECT_EQ(getEquipAttr({.base_id = 5, .level = 2, .ran = 4242}).attrs, (AttrSet{{"hp", hp}, {"def", def}}));
}

TEST_F(Attributes, SuitsGiveOneThresholdWithinTheirMaximum) {
    heroInfo hero = warriorWearing({piece(1, 4), piece(2, 2), piece(3, 4), piece(4, 4)});
    const auto bonusOf = [](const heroInfo& wearer) {
        AttrSet set{{kHpPercent, 0}, {"atk", 0}};
        // The percentage shows the suit's ordinary bonus, and an atk of 1000 or more shows the
        // excellent one, so a single pair tells which of the two were given.
        addEquipAttr(wearer, set);
        return std::pair(set[kHpPercent], set["atk"] >= 1000);
    };
    EXPECT_EQ(getSuitNum(hero, 1), 4);
    EXPECT_EQ(bonusOf(hero), std::pair(25.0, false)) << "three of the four count, which reach the row for two";
    EXPECT_FALSE(getSuitLevel(1, 3, true));
    EXPECT_EQ(bonusOf(warriorWearing({piece(1)})), std::pair(0.0, false));

    // The excellent bonus needs two excellent pieces: it is absent after this first one and
    // appears with the second.
    hero.equips.edit()[0].suit_excellent = 1;
    EXPECT_FALSE(bonusOf(hero).second);
    hero.equips.edit()[1].suit_excellent = 1;
    EXPECT_TRUE(bonusOf(hero).second);

    std::vector<int> buffs;
    suitStart(hero, [&](int buff) { buffs.push_back(buff); });
    EXPECT_THAT(buffs, ElementsAre(77));
}

TEST_F(Attributes, TheEnhancementSetGoesByTheLowestOfFourPieces) {
    // The set starts with a def of 0, so the result is only what the pieces and their enhancement
    // set add.
    const auto defenceOf = [](std::vector<equipInfo> pieces) {
        AttrSet set{{"def", 0}};
        CopyAttr::addEquipAttr(pieces, set);
        return set["def"];
    };
    // The lowest level among the four is 2, which earns the 3 extra. Without piece 1 the other
    // three are all at 4, yet earn nothing, because the set needs four pieces.
    EXPECT_EQ(defenceOf({piece(1, 2), piece(2, 4), piece(3, 4), piece(4, 4)}), 40 + 3);
    EXPECT_EQ(defenceOf({piece(2, 4), piece(3, 4), piece(4, 4)}), 40);

    // A band names the threshold reached and the next one. Level 1 has reached none and aims for
    // 2, level 4 has no next, and level 5 gives an empty band.
    EXPECT_EQ(getEnhanceAttrLevel(1), (EnhanceBand{0, 2}));
    EXPECT_EQ(getEnhanceAttrLevel(3), (EnhanceBand{2, 4}));
    EXPECT_EQ(getEnhanceAttrLevel(4), (EnhanceBand{4, std::nullopt}));
    EXPECT_EQ(getEnhanceAttrLevel(5), EnhanceBand());
}

TEST_F(Attributes, OnlyTheLastPerkOfEachOpenTierCounts) {
    // Perks 1 and 2 are of the first tier, 3 of the second.
    heroInfo hero{.base_id = 100020, .level = 306, .perks = "1,x,2,3"};
    const AttrSet all = getHeroAttr(hero).attrs;
    hero.perks = "";
    const AttrSet none = getHeroAttr(hero).attrs;
    EXPECT_EQ(all["hp"], none["hp"]);
    EXPECT_GT(all["atk"], none["atk"]);
    EXPECT_GT(all["def"], none["def"]);

    // At level 10 neither tier is open, so listed perks must give exactly what an empty list
    // gives.
    hero.level = 10;
    hero.perks = "2,3";
    EXPECT_EQ(getHeroAttr(hero).attrs, none);
}

TEST_F(Attributes, AnArtifactServesOneSkill) {
    heroInfo hero{.base_id = 100020, .level = 1, .artifact = proto::artifactInfo{.base_id = 1, .level = 4, .star = 1}};
    HeroAttr matched = getHeroAttr(hero);
    EXPECT_EQ(matched.attrs["mp"], 40);
    // For the matching hero the damage bonus goes to skill 11000 alone and the hero's own dmgadd
    // stays 0. The other hero gets 3 on the hero itself and no skill entries.
    EXPECT_EQ(matched.attrs["dmgadd"], 0);
    EXPECT_EQ(matched.skills[11000].props.value().skill_cd_reduce, 30);
    EXPECT_EQ(matched.skills[11000].attrs, (AttrSet{{"dmgadd", 8}}));
    EXPECT_EQ(matched.skillChanges[11000], 500);

    hero.base_id = 100030;
    const HeroAttr other = getHeroAttr(hero);
    EXPECT_EQ(other.attrs["mp"], 0);
    EXPECT_EQ(other.attrs["dmgadd"], 3);
    EXPECT_TRUE(other.skills.empty() && other.skillChanges.empty());
}

TEST_F(Attributes, MonstersAndSummonsComeFromTheirLevelRows) {
    const AttrSet monster = getMonsterAttr(1, 50);
    // The floor comes before the class factor: 201 x 0.5 = 100.5 becomes 100, then 300. Flooring
    // only at the end would give 301. Level 50 is held to the last row.
    EXPECT_EQ(monster["hp"], 300) << "floor(201 x 0.5) x 3 at the sheet's last level";
    EXPECT_EQ(monster["def"], 9);
    EXPECT_EQ(monster["dmgadd"], 4);
    EXPECT_EQ(monster["critical"], 0) << "its own 0 holds over the default";
    // A level below the first row is held to it: -5 gives the same 101 as level 1.
    EXPECT_EQ(getMonsterAttr(2, -5)["hp"], 101) << "its class has no column";

    const AttrSet summoner{{"atk", 1000}, {"summon_critical", 10}, {"summon_attr", 20}};
    // The summoner's share is added to the summon's own row, here 600 of its 1000 atk. The null
    // summoner below is allowed and adds nothing.
    const AttrSet summoned = getSummonedAttr({"monster", 2, 1, "hero"}, &summoner);
    EXPECT_EQ(summoned["atk"], 5 + 600);
    EXPECT_EQ(summoned["critical"], 5 + 2 * 10);
    EXPECT_EQ(getSummonedAttr({"monster", 2, 1, "monster"}, nullptr)["atk"], 10);
}

TEST_F(Attributes, DustSlotsCountOnlyInTheSeasonAndNeverForACopy) {
    equipInfo armour{.base_id = 2, .level = 1, .dust_id = 1, .dust_sp_attr = 1};
    armour.dust_id_[2] = 1;
    armour.dust_level[2] = 2;
    armour.gem[1] = 9001;
    const AttrSet plain{{"hp", 100}, {"def", 10}, {"atk", 7}, {"dmgadd", 4}};
    EXPECT_EQ(getEquipAttr(armour).attrs, plain);
    // The slot is listed even though no season runs and it adds nothing to the attributes.
    EXPECT_EQ(getEquipDisplay(armour).dustSlots.at(0).index, 2);

    // Both parts are needed before the slots count: a run on a dust stage and a record of the
    // current season. Both are shared state that CombatAttr reads by itself.
    InfoDungeon::run.identity = {.type = InfoDungeon::TYPE::STAGE, .dungeonID = "1"};
    InfoDungeon::run.stage.type = InfoDungeon::STAGE_TYPE::DUST_PREPARE;
    InfoDungeon::run.stage.id = 1;
    InfoDust::onQuery({.list = std::vector<proto::dustSeasonRecord>{{.base_id = 1, .curr_level = 1}}});
    EXPECT_EQ(getEquipAttr(armour).attrs,
              (AttrSet{{"hp", 115}, {"def", 11}, {"atk", 21}, {"dmgadd", 4}, {"critical", 9}}));
    // The season is running at this point, and the copy's result still equals the plain one.
    EXPECT_EQ(CopyAttr::getEquipAttr(armour), plain);
    HeroAttr hero = getHeroAttr(warriorWearing({armour}));
    EXPECT_EQ(hero.skills[11000].props.value().skill_ignore_def, 0.5);
    EXPECT_EQ(hero.dustBuffs.at(0).id, 88);

    const proto::petInfo pet{.base_id = 1, .level = 1, .quality = 1};
    EXPECT_EQ(getPetAttr(pet)["atk"], CopyAttr::getPetAttr(pet)["atk"] + 11);
    EXPECT_EQ(getMonsterAttr(2, 1)["hp"], 101);
    InfoDungeon::run.stage.type = InfoDungeon::STAGE_TYPE::DUST;
    // The season's monster values apply on the dust stage only: in the preparation stage the same
    // monster still had 101.
    EXPECT_EQ(getMonsterAttr(2, 1)["hp"], 7000);
    // Takes the season record away again, as it is shared state that would outlive this test.
    InfoDust::onQuery({});
}

TEST_F(Attributes, ACopyIsScoredFromWhatItCarries) {
    proto::petInfo pet{.base_id = 1, .level = 1, .quality = 1};
    pet.equip[1] = 1;
    pet.equip[3] = 2;
    const AttrSet own = CopyAttr::getPetAttr(pet);
    EXPECT_THAT((std::array{own["hp"], own["atk"], own["def"], own[kHpPercent]}), ElementsAre(600, 60, 15, 25));
    EXPECT_THAT(getPetEquipAttr(1).list, ElementsAre(AttrValue{"atk", 10}));

    const TeamCopy copy{.hero = {make<heroInfo>(warriorWearing({}))},
                        .pet = {make<proto::petInfo>(pet), make<proto::petInfo>(pet)},
                        .manual = {{"atk", 8}}};
    // Each pet gives a tenth of its values. For def that is 1.5 + 1.5 = 3; flooring each pet by
    // itself would give 2.
    EXPECT_EQ(CopyAttr::getPetTohero(copy), (AttrSet{{"hp", 120}, {"atk", 12}, {"def", 3}})) << "floored once";
    // 165 x 1.05 = 173.25 is cut to 173, and the hero's 238 x 1.1 = 261.8 to 261.
    EXPECT_EQ(CopyAttr::getPetScore(pet), 173) << "(75 + 60 + 30) x 1.05";
    EXPECT_EQ(CopyAttr::getHeroScore(*copy.hero[0], copy), 261) << "(92 + 120 + 26) x 1.1";
    // The copy holds two equal pets, but the total contains the score of just one, while both add
    // to the hero's attributes.
    EXPECT_EQ(CopyAttr::getScore(copy), 261 + 173);
}

}
