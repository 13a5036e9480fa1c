/*
 * Puts the party on the camp map and checks what a hero shows of its record, and when it casts.
 * SetUp creates the units before a test begins, so player() and TeamManager::getUnit() have
 * someone to return. Tests that need a fight pass their hero to spar(), which adds it to the
 * battle, joins a dummy and starts. Cooldowns and casts run on the battle's frames, so those tests
 * wait for a condition and then look at the casting state.
 */
#include "world/unit/hero.h"

#include "driver/party_fixture.h"
#include "driver/sparrer.h"
#include "model/attr/copy_attr.h"
#include "model/hero/info_hero.h"
#include "runtime/csv_parser.h"
#include "world/unit/hero_copy.h"
#include "world/unit/unit_kinds.h"

namespace {

// Counts from zero, as an index into heroes; TeamManager::getUnit() counts the same member from
// one, so index 2 is unit 3 there.
constexpr int kMage = 2;

class HeroUnitTest : public PartyFixture {
protected:
    void SetUp() override {
        PartyFixture::SetUp();
        loadMap("camp");
        TeamManager::createUnitsOnMap({}, true);
    }

    // Gives the copy the member's real record but a fresh TeamCopy, and sets it down where the
    // player stands. It takes no part in a battle until spar() adds it.
    Ref<HeroCopy> copyOf(int member) {
        const auto copy = make<HeroCopy>();
        copy->setInfo(InfoHero::getHero(heroes[member]), make<TeamCopy>());
        copy->display(map, player()->x, player()->y);
        return copy;
    }

    /// Starts a battle of the hero against a dummy two tiles away.
    Ref<Sparrer> spar(const Ref<CombatUnit>& hero) {
        readyOpenBattle(7);
        WarMachine::addUnit(hero, WarMachine::kOwnCamp);
        // A million health lets the dummy outlast the few casts of a test, so the battle does not
        // end before the checks.
        const auto dummy =
            Sparrer::join(WarMachine::kEnemyCamp, hero->tile->x + 2, hero->tile->y, {.attrs = {{"hp", 1e6}}});
        dummy->thinkFreezedAI = true;
        WarMachine::start();
        return dummy;
    }
};

TEST_F(HeroUnitTest, ItFollowsItsRecordAndShowsWhatItGains) {
    const auto warrior = player();
    EXPECT_EQ(warrior->avatarMap.at(3).name(), "m_weapon_01");
    const double hpBefore = warrior->getHpMax();
    int levelUps = 0;
    // The whole team shares one counter, so a count of 1 says both that the hero levelled once and
    // that no one else did.
    for (const auto& hero : TeamManager::getTeam())
        hero->addEventListener(UnitKinds::kLevelChanged.text(), [&](auto&) { ++levelUps; });

    standin::addHeroExp(account(), heroes[0], 300);
    frames(20);
    EXPECT_EQ(levelUps, 1);
    EXPECT_GT(warrior->getHpMax(), hpBefore);
    // Health has to rise along with its maximum; a hero left at its old health would be below full
    // here.
    EXPECT_EQ(*warrior->battleData.hp, warrior->getHpMax());
    shot("hero_level_up");
}

TEST_F(HeroUnitTest, EveryJobHasAnAttackAndAnOutfit) {
    for (const Row& job : CsvParser::getCsvList("hero")) {
        // Copies the record that the player holds now, so that one job differs from the next in
        // base_id alone and the earlier record stays as it was.
        const auto record = make<proto::heroInfo>(*player()->info);
        record->base_id = job.id();
        player()->setInfo(record);
        EXPECT_EQ(player()->autoSkills.size(), 1) << job.id();
        EXPECT_TRUE(player()->avatarMap.contains(2)) << job.id();
    }
}

TEST_F(HeroUnitTest, ItsTitleNamesTheDepthFirst) {
    player()->setTitle("阿岚", "", 25, Hero::kTitleGap, {100100, 100200}, {1, {}});
    EXPECT_TRUE(showsText("25层·阿岚"));
    const double figureTop = player()->titlePlate->toScreen({0, player()->getTotalHeight()}).y;
    // Screen y grows upward, so the greater y is the higher one.
    EXPECT_GT(player()->titleUnion->getScreenBox().y, figureTop) << "the guild's flag keeps clear of the figure";
    shot("hero_title");
    player()->clearTitle();
    EXPECT_FALSE(showsText("25层·阿岚"));

    player()->setTitle("", "", 5, Hero::kTitleGap, {}, {});
    EXPECT_TRUE(showsText("5层")) << "a player not yet named";
    EXPECT_FALSE(showsText("·"));
}

TEST_F(HeroUnitTest, ATapCastsOnlyInManualModeAndOnceTheSkillIsReady) {
    const auto mage = TeamManager::getUnit(kMage + 1);
    mage->setAutoSkill(true);
    frames(3);
    // The choice has to reach the stored record, not just the unit on the map; three frames are
    // enough for that.
    EXPECT_EQ(InfoHero::getHero(heroes[kMage])->auto_skill, 1);
    mage->setAutoSkill(false);
    frames(3);
    spar(mage);
    EXPECT_FALSE(mage->quickCast()) << "its first cooldown is running";
    // A skill's first cooldown counts from the start of the battle, so the battle's own frame
    // number tells when it is over.
    ASSERT_TRUE(waitUntil([&] { return WarMachine::getFrame() > mage->activeSkill->cd; }));
    mage->autoManual = true;
    // The skill has cooled down by now, so the refusal comes from autoManual alone; the same call
    // succeeds once the flag is cleared.
    EXPECT_FALSE(mage->quickCast());
    mage->autoManual = false;
    EXPECT_TRUE(mage->quickCast());
    EXPECT_EQ(mage->casting.skillPack, mage->activeSkill);
    EXPECT_FALSE(mage->quickCast()) << "it is winding up";
}

TEST_F(HeroUnitTest, ACopyQueuesOneHandCastAndTellsWhenItStarts) {
    const auto mage = copyOf(kMage);
    mage->setAutoSkill(false);
    std::vector<std::string> casts;
    mage->addEventListener(HeroCopy::kManualCast.name.text(), [&](const TargetEvent& event) {
        casts.push_back(event.payload.as<HeroCopy::ManualCast>().type);
    });
    const auto dummy = spar(mage);
    mage->castHandSkill(mage->activeSkill, dummy->position());
    ASSERT_TRUE(waitUntil([&] { return mage->casting.step == CastStep::kStrike; }));
    EXPECT_EQ(casts, std::vector<std::string>{"pos"});

    // Both orders come while the first cast is still striking, so neither starts yet and the count
    // stays at 1. The later order replaces the earlier one: the next notice is "unit", not a
    // second "pos".
    mage->castHandSkill(mage->activeSkill, dummy->position());
    mage->castHandSkill(mage->activeSkill, dummy);
    EXPECT_EQ(casts.size(), 1);
    ASSERT_TRUE(waitUntil([&] { return casts.size() == 2; }, 20)) << "it runs after a cast, once it has cooled down";
    EXPECT_EQ(casts.back(), "unit");
    EXPECT_FALSE(mage->readyHandSkill);
}

TEST_F(HeroUnitTest, AJobWithStancesSwitchesThemAndReturnsToItsOwnForEachBattle) {
    const auto hero = player();
    hero->setData(hero->data.with({{"is_switch_skill", 1}, {"switch_attack_1", 10001}, {"switch_attack_2", 10002}}));
    hero->updateSkill();
    hero->setAutoSkill(true);
    // With is_switch_skill set, the request for automatic casting is refused, although it was made
    // just before.
    EXPECT_FALSE(hero->isAutoSkill());
    EXPECT_EQ(hero->autoSkills.at(0)->id, 10001);
    hero->switchSkill();
    EXPECT_EQ(hero->skillSwitchIndex, 2);
    EXPECT_EQ(hero->autoSkills.at(0)->id, 10002);
    spar(hero);
    // Stances count from 1. The switch above left the hero in 2, and the start of the battle puts
    // it back to 1.
    EXPECT_EQ(hero->skillSwitchIndex, 1);
}

TEST_F(HeroUnitTest, ATemplateTakesTheFieldsThatItIsGivenAndIgnoresTheRoster) {
    const auto pioneer = make<Hero>();
    // The record carries the id of a hero in the roster on purpose: the experience given to that
    // hero below must not move the template off level 9.
    pioneer->setHeroTempleteID(9102, make<proto::heroInfo>(proto::heroInfo{.id = heroes[0], .level = 9}), true);
    pioneer->display(map, player()->x, player()->y);
    standin::addHeroExp(account(), heroes[0], 300);
    frames(3);
    EXPECT_EQ(pioneer->level, 9);
    EXPECT_EQ(pioneer->modelName, "hero_female");
    EXPECT_EQ(pioneer->activeSkill->id, 13000);
    EXPECT_TRUE(pioneer->isAutoSkill());
}

}
