/*
 * Exercises the casters that Modao gives to support skills and runes, and its choice of skill rows
 * for a battle. ModaoTest writes a small skill sheet, has support() and rune() make packs, casts
 * them on a sparring field and reads the effects from WarMachine's digest, the casters' generators
 * and the hit notices. ModaoBuildTest instead sets the equipped skills and the tower's plug-ins,
 * then lets initBattle() build the packs. In both, the sheets must be provided before the packs
 * that are made from them.
 */
#include "base/zlib.h"
#include "driver/sparring_fixture.h"
#include "model/building/info_building.h"
#include "model/modao/info_modao.h"
#include "runtime/cell.h"
#include "runtime/notify.h"
#include "runtime/random.h"
#include "runtime/sheet_util.h"
#include "world/battle/modao.h"
#include "world/battle/proxy_casters.h"
#include "world/battle/skill_manager.h"
#include "world/battle/war_testing.h"

#include <charconv>

namespace {

constexpr int kSeed = 4242;

/// Support skills that strike nobody unless they are aimed at a unit.
class ModaoTest : public SparringFixture {
protected:
    // The ids of the rows that SetUp() writes; kLink is the skill that both chains trigger.
    enum Skill { kBlast = 1, kSlowBlast = 2, kChained = 3, kLink = 4, kSpacedChain = 5 };

    void SetUp() override {
        SparringFixture::SetUp();
        // The "&comma;" keeps the comma of "3,10" from splitting the cell. That row means three
        // links, 10 frames apart; "1~9" has the number of links drawn. Only row 2 has a pre_time,
        // 30 frames.
        const std::string skills = "id,range,select_type,select_auto,affect_type,must_hit,cd,pre_time,trigger_skill,"
                                   "multiple\n"
                                   "1,-1,2,,1,1,100,,,\n"
                                   "2,-1,2,,1,1,100,30,,\n"
                                   "3,-1,1,,1,1,100,,4,1~9\n"
                                   "4,-1,1,1,1,1,,,,\n"
                                   "5,-1,1,,1,1,100,,4,3&comma;10\n";
        provideFile("res/data/skill.csv", Zlib::compress(skills, Zlib::Framing::Wrapped));
        modao = make<Modao>();
        modao->initBattle(kSeed);
    }

    Ref<SkillPack> support(int skillID, int supportSkillID = 1) const {
        const auto pack = modao->addSkill(skillID);
        pack->caster = modao->getBattleData(1, supportSkillID);
        return pack;
    }

    Ref<SkillPack> rune(int skillID) const {
        const auto pack = modao->addSkill(skillID);
        pack->caster = modao->getItemBattleData(1);
        return pack;
    }

    /// How many entries the battle's integrity record holds.
    static int recorded() {
        const std::string text = WarMachine::getCheckSum();
        // The count stands after the first dot, so "x.12" gives 12; -1 stays if no digits follow
        // the dot.
        int entries = -1;
        const auto dot = text.find('.');
        std::from_chars(text.data() + dot + 1, text.data() + text.size(), entries);
        return entries;
    }

    static SupportCaster& proxyOf(const Ref<SkillPack>& pack) { return *pack->caster.as<SupportCaster>(); }

    MapPoint nowhere() const { return map->tileToMap(9, 1); }

    /// Two who stand still and never strike, so that only the casts change anybody's health.
    static void standOff() {
        // Each side gets a unit because the battle loop ends when one side has none.
        ally(1, 1)->trapOnly = true;
        enemy(9, 9)->trapOnly = true;
    }

    Ref<Modao> modao;
};

TEST_F(ModaoTest, ASupportSkillHasItsOwnNameAndARuneHasNone) {
    const auto spell = modao->getBattleData(3, 7).as<SupportCaster>();
    EXPECT_EQ(spell->id, "modao_7");
    EXPECT_TRUE(spell->isModao);
    EXPECT_EQ(spell->info.level, 3);
    EXPECT_EQ(spell->info.id, 7);
    EXPECT_EQ(spell->casterType(), UnitType::kModao);

    const auto runeCaster = modao->getItemBattleData(5).as<SupportCaster>();
    EXPECT_FALSE(runeCaster->id);
    EXPECT_FALSE(runeCaster->isModao);
    EXPECT_EQ(runeCaster->info.level, 5);
    EXPECT_FALSE(runeCaster->info.id);
    EXPECT_EQ(runeCaster->casterType(), UnitType::kModao);
}

TEST_F(ModaoTest, OnlyASupportSkillsCasterReachesTheIntegrityRecordAndOnlyAsItReleases) {
    standOff();
    WarMachine::start();
    const struct {
        const char* what;
        Ref<SkillPack> pack;
        bool isItem;
        // Entries added by the time castSkill() returns; the next field counts them after 40
        // frames, past the 30 that the slow blast winds up.
        int atOnce;
        int later;
    } cases[] = {{"support skill", support(kBlast), false, 1, 1},
                 {"one that winds up", support(kSlowBlast, 2), false, 0, 1},
                 {"rune", rune(kBlast), true, 0, 0}};
    for (const auto& c : cases) {
        const int before = recorded();
        EXPECT_TRUE(modao->castSkill(c.pack, nowhere(), c.isItem)) << c.what;
        EXPECT_EQ(recorded() - before, c.atOnce) << c.what;
        frames(40);
        EXPECT_EQ(recorded() - before, c.later) << c.what;
    }
}

TEST_F(ModaoTest, AFightGivesTheSameDigestWhateverWasMadeBeforeIt) {
    const auto digestOfAFight = [this] {
        openField();
        ally(1, 1);
        const Ref<Sparrer> foe = enemy(9, 9);
        WarMachine::onHpChange(*foe, foe->battleData.hp - 5, -5);
        return WarMachine::getCheckSum();
    };
    const std::string first = digestOfAFight();
    ally(5, 5); // one more unit made in between, which takes a number of its own
    EXPECT_EQ(digestOfAFight(), first);
}

TEST_F(ModaoTest, TheBattleStartHandsOverTheCasterOfEveryPack) {
    standOff();
    // The battle start finds the packs through this static member, which is emptied at the end so
    // that the next test does not inherit it.
    Modao::current = modao;
    support(kBlast);
    rune(kSlowBlast);
    modao->addSkill(kLink, false); // casts with the caster of the skill that it follows, and has none of its own
    const int before = recorded();
    const std::string digest = WarMachine::getCheckSum();
    WarMachine::start();
    // The support skill and the rune each add an entry and the link adds none. A rune is thus
    // recorded at the start, though its cast records nothing.
    EXPECT_EQ(recorded() - before, 2);
    EXPECT_NE(WarMachine::getCheckSum(), digest);
    Modao::current = {};
}

TEST_F(ModaoTest, EachCastStartsBothGeneratorsFromTheBattleSeedAndTheSkillsDrawFromWarRandom) {
    ally(1, 1)->trapOnly = true;
    for (int column = 3; column < 10; ++column) enemy(column, 8)->trapOnly = true;
    WarMachine::start();
    const auto chained = support(kChained);
    const SupportCaster& proxy = proxyOf(chained);

    // Follows by hand what one cast should do to warRandom: seed it and draw the number of links
    // once.
    Random expected(kSeed);
    SheetUtil::getInteger(Cell::parse("1~9"), expected); // the number of links
    for (int cast = 1; cast <= 2; ++cast) {
        EXPECT_TRUE(modao->castSkill(chained, WarMachine::getUnitsByCamp(WarMachine::kEnemyCamp).front()));
        // Were the generator not seeded anew, the second cast would leave it two draws on. The
        // other generator must still be at its seed, as nothing draws from it.
        EXPECT_EQ(proxy.warRandom.state(), expected.state()) << cast;
        EXPECT_EQ(proxy.random.state(), Random(kSeed).state()) << cast;
    }
}

TEST_F(ModaoTest, EachLinkStrikesSomebodyNewAtItsSpacingButOnlyWhileThePartyStands) {
    for (const bool partyStands : {true, false}) {
        openField();
        if (partyStands) ally(1, 1)->trapOnly = true;
        std::vector<Ref<Sparrer>> line;
        // Five enemies for four strikes, so the chain ends for want of links and not of targets.
        for (int column = 3; column <= 7; ++column) line.push_back(enemy(column, 8));
        // On, but without its loop, so that a side without units does not end it.
        WarMachine::testing::set({.on = true});
        std::vector<Ref<CombatUnit>> struck;
        notify::safeRegister(map.get(), SkillManager::kSkillHit,
                             [&](const SkillManager::SkillHit& hit) { struck.push_back(hit.unit); });
        const auto strikes = [&](std::size_t count) {
            return std::vector<Ref<CombatUnit>>(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(count));
        };

        EXPECT_TRUE(modao->castSkill(support(kSpacedChain), line.front()));
        // The cast strikes the first enemy and the first link follows at once. With 10 frames
        // between links, the third strike has fallen when 15 frames have passed and the fourth
        // when 45 have; without the party the chain stays at two.
        EXPECT_EQ(struck, strikes(2)) << partyStands;
        frames(5);
        EXPECT_EQ(struck, strikes(2)) << partyStands;
        frames(10);
        EXPECT_EQ(struck, strikes(partyStands ? 3 : 2)) << partyStands;
        frames(30);
        EXPECT_EQ(struck, strikes(partyStands ? 4 : 2)) << partyStands;
    }
}

/// The firestorm (support skill 1) at two levels, the second also enhanced once and twice; the healing rain (2) at one.
class ModaoBuildTest : public SparringFixture {
protected:
    static constexpr int kPlusOne = 9001;
    static constexpr int kPlusTwo = 9002;

    void SetUp() override {
        SparringFixture::SetUp();
        // Category 31000 has levels 1 and 2 and, at level 2 only, enhancements 1 and 2; category
        // 31100 has level 1 alone.
        provide("skill", "id,category,level,enhance\n31000,31000,1,0\n31001,31000,2,0\n31011,31000,2,1\n"
                         "31021,31000,2,2\n31100,31100,1,0\n");
        // Here value1 names the category and value2 the enhancement that the plug-in item gives
        // it.
        provide("building_plus", "id,item_id,type,value1,value2\n1,9001,402,31000,1\n2,9002,402,31000,2\n");
    }

    void provide(const std::string& sheet, const std::string& rows) {
        provideFile("res/data/" + sheet + ".csv", Zlib::compress(rows, Zlib::Framing::Wrapped));
    }
};

TEST_F(ModaoBuildTest, EachPositionGetsTheRowOfItsSkillsLevelAndEnhancement) {
    using Skill = proto::modaoSkillInfo;
    const struct {
        const char* what;
        std::vector<Skill> skills;
        std::vector<int> plugIns;
        std::vector<int> expected; ///< by position; 0 for none
    } cases[] = {
        {"plain", {{.base_id = 1, .level = 1, .pos = 1}, {.base_id = 2, .level = 1, .pos = 2}}, {}, {31000, 31100, 0}},
        {"the later plug-in holds", {{.base_id = 1, .level = 2, .pos = 3}}, {kPlusOne, kPlusTwo}, {0, 0, 31021}},
        {"in either order", {{.base_id = 1, .level = 2, .pos = 3}}, {kPlusTwo, kPlusOne}, {0, 0, 31011}},
        {"no row for the level", {{.base_id = 2, .level = 5, .pos = 1}}, {}, {0, 0, 0}},
        {"no row for the enhancement", {{.base_id = 1, .level = 1, .pos = 1}}, {kPlusOne}, {0, 0, 0}},
        {"no row for the family", {{.base_id = 3, .level = 1, .pos = 2}}, {}, {0, 0, 0}},
    };
    // One object serves all cases, so initBattle() must drop earlier packs: the first case fills
    // positions 1 and 2, which the second expects empty.
    const auto modao = make<Modao>();
    for (const auto& c : cases) {
        InfoModao::onQuery({.list = c.skills});
        proto::buildingInfo tower{.tag = InfoBuilding::TAG::MONO, .level = 1};
        // Slots count from 1 and the later slot decides: 9001 then 9002 gives enhancement 2 and
        // row 31021, the reverse gives row 31011.
        for (int slot = 1; const int item : c.plugIns) tower.plus[slot++] = item;
        InfoBuilding::sync({.list = std::vector{tower}});
        modao->initBattle(kSeed);
        for (int position = 1; position <= 3; ++position) {
            const auto pack = modao->getActiveSkill(position);
            // A missing row leaves the position empty: level 5 does not fall back to level 1, nor
            // an enhancement without a row to the plain skill.
            EXPECT_EQ(pack ? pack->id : 0, c.expected[position - 1]) << c.what << " " << position;
            if (!pack) continue;
            const auto& proxy = *pack->caster.as<SupportCaster>();
            const Skill& equipped = *std::ranges::find(c.skills, position, [](const Skill& each) { return *each.pos; });
            // The caster keeps the equipped skill's own id, 1 for row 31021, and not the row's.
            EXPECT_EQ(proxy.info.id, *equipped.base_id) << c.what;
            EXPECT_EQ(proxy.info.level, *equipped.level) << c.what;
        }
    }
}

}
