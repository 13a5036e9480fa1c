// A hero with every source of attributes, against figures worked out by hand from the sheets of driver/attr_sheets.h.

#include "driver/attr_sheets.h"
#include "driver/game_fixture.h"
#include "model/attr/copy_attr.h"
#include "model/building/info_building.h"
#include "model/hero/info_hero.h"
#include "model/manual/info_manual.h"
#include "proto/artifact.h"
#include "proto/card.h"
#include "proto/equip.h"
#include "proto/pet.h"
#include "proto/sigil.h"
#include "standin/building.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

// Equips one hero with gear from every source and checks the attributes reckoned from it by two
// routes. CombatAttr works from the logged-in account, where the hero's own row is bare and the
// gear lies in separate lists, while CopyAttr is handed the whole hero and a TeamCopy. Both must
// give the same set, so a change to a builder here moves the worked figures of both.
constexpr HeroId kHero = 1;
constexpr int kHalfWay = 32768;

proto::heroInfo bareHero() {
    return {.id = kHero, .base_id = 100020, .level = 10, .quality = 2, .pos = 1, .affix = 1, .hp_seed = kHalfWay};
}

proto::heroInfo heroWithGear() {
    proto::heroInfo hero = bareHero();
    for (int kind = 1; kind <= 4; ++kind) {
        hero.equips.edit().push_back({.id = kind, .base_id = kind, .hero_id = kHero, .level = 1, .enhance_level = 2});
    }
    // Taken only after the loop, since push_back can move the pieces and leave an earlier
    // reference dangling. Pieces 2 to 4 keep just their level and enhancement.
    proto::equipInfo& sword = hero.equips.edit().front();
    sword.quality = 1;
    sword.excellent = 1;
    sword.prefix[1] = 1;
    sword.preran[1] = kHalfWay;
    sword.suffix[1] = 2;
    sword.suffix[2] = 3;
    sword.gem[1] = 9001;

    proto::cardInfo card{.id = 1, .base_id = 1, .hero_id = kHero, .pos = 1, .level = 1, .level_limit = 1, .star = 3};
    card.growth[1] = 800;
    hero.cards = std::vector{card};

    proto::sigilInfo sigil{
        .id = 1, .base_id = 1, .quality = 1, .level = 1, .echo = 1, .hero_id = kHero, .equip_pos = 1};
    sigil.prefix[1] = 1;
    sigil.preran[1] = kHalfWay;
    hero.sigils = std::vector{sigil};

    hero.artifact = proto::artifactInfo{.id = 1, .base_id = 1, .level = 4, .star = 1, .hero_id = kHero};
    return hero;
}

const proto::petInfo kPet{.id = 1, .base_id = 1, .level = 1, .quality = 1, .pos = 1};

auto mainFigures(const AttrSet& set) {
    return std::array{set["hp"], set["atk"], set["def"], set["critical"]};
}

class AttrJourney : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        const proto::heroInfo geared = heroWithGear();
        standin::Account& player = account();
        player.state<proto::heroState>().heroes = std::vector{bareHero()};
        player.state<proto::equipState>().pieces = geared.equips;
        player.state<proto::cardState>().list = geared.cards;
        player.state<proto::sigilState>().list = geared.sigils;
        player.state<proto::artifactState>().list = std::vector{*geared.artifact};
        player.state<proto::petState>().list = std::vector{kPet};
        player.state<proto::manualState>().entries =
            std::vector{proto::manualInfo{.type = InfoManual::TYPE::ARTIFACT, .base_id = 1}};
        standin::setBuildingLevel(player, InfoBuilding::TAG::PET, 2);
        provideAttrSheets(*this);
        logIn();
    }
};

TEST_F(AttrJourney, EverySourceAddsUpToTheWorkedFigure) {
    //                          hp     atk    def   critical
    // body                     1000   100    50    10
    // quality, personality     1530   250    55              vitality 4
    // sword                           +118         +3        vitality +2; (60 x 1.25 + 6) + 7 gem + 30 enhancement
    // other pieces, set bonus  +150          +32             the suit gives 25% hp
    // card                            +25          +2        40% atk
    // codex                                  +13
    // 12% of the pet           +60    +6     +1              = 1740, 399, 101; derived hp (1740 + 60) x 1.25 = 2250
    // conversions              +202          +22.5           2 x def from the card, 1% of hp from the suit
    // sigil                           +10    +12             its echo gives 6 magic_farm
    // artifact                 +140   +14    +7    +2        40 mp
    const HeroRef hero = InfoHero::getHero(kHero);
    // Before finalize the percentages are not yet applied: hp is 1740 + 202 + 140 = 2082, and def
    // is 101 + 22.5 + 12 + 7 = 142.5, compared as 142.
    AttrSet set = CombatAttr::getHeroAttr(*hero).attrs;
    EXPECT_THAT(mainFigures(set), ElementsAre(2082, 423, 142, 17));
    CombatAttr::finalize(set);
    // Vitality 4 + 2 = 6 brings 60 hp and then the percentages apply: (2082 + 60) x 1.25 = 2677.5
    // and 423 x 1.4 = 592.2, both without their fraction.
    EXPECT_THAT(mainFigures(set), ElementsAre(2677, 592, 142, 17));
    EXPECT_EQ(InfoHero::getScore(*hero), 1329) << "(260.2 + 592 + 284) x 1.17";

    EXPECT_THAT(mainFigures(CombatAttr::getBaseHeroAttr(*hero, {.noPet = true})), ElementsAre(2275, 392, 119, 15));

    const auto [modao, global] = CombatAttr::testModaoAndGlobalData();
    EXPECT_EQ(modao.attrs, (AttrSet{{"mp", 1040}, {"mp_resume", 65}, {"mp_resume_rate", 50}, {"mp_resume_kill", 20}}));
    // Must stay below the finalize call, because the heroes in modao carry finished figures.
    EXPECT_EQ(modao.heroes.at(kHero), set);
    EXPECT_EQ(global, (AttrSet{{"magic_farm", 6}}));
}

TEST_F(AttrJourney, ACopyComesOutAlikeAndTakesNothingFromTheViewer) {
    // Repeats by value what SetUp gave the account: the same pet, the codex's 13 def and the pet
    // building at level 2. If one side changes, the other must follow.
    const TeamCopy copy{.pet = {make<proto::petInfo>(kPet)}, .manual = {{"def", 13}}, .petBlv = 2};
    EXPECT_EQ(CopyAttr::getHeroAttr(heroWithGear(), copy).attrs,
              CombatAttr::getHeroAttr(*InfoHero::getHero(kHero)).attrs);
    // An empty TeamCopy yields just the body with quality and personality, although the logged-in
    // account has a pet, a codex entry and a pet building.
    EXPECT_THAT(mainFigures(CopyAttr::getHeroAttr(bareHero(), {}).attrs), ElementsAre(1530, 250, 55, 10));
}

TEST_F(AttrJourney, ASuitStrengthensItsSkillFromTheStartOfABattle) {
    EXPECT_FALSE(CombatAttr::getSuitSkill(kHero, 11001));
    // Two starts must still leave 15, so a repeat may not pile up. The third passes a hero with
    // the same id but no pieces, and the bonus has to outlast it.
    CombatAttr::suitStart(kHero, {});
    CombatAttr::suitStart(kHero, {});
    CombatAttr::suitStart(bareHero(), {});
    EXPECT_EQ(CombatAttr::getSuitSkill(kHero, 11001).value().skill_critical_add, 15);
    EXPECT_FALSE(CombatAttr::getSuitSkill(kHero, 12000));
}

}
