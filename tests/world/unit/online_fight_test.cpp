/*
 * Plays the part of the server towards a party in a dungeon and checks how another player's fight
 * is shown there. Pushed records make the other player appear, start a battle and end it;
 * showOther() does the first and packWithMonsters() finds an event to fight over. The fight is a
 * show with a clock of its own: its heroes walk, cast and spend buffs, but the monsters' health
 * stays as it is. A push takes effect in the frames after it, so the tests run two frames or wait
 * for a condition.
 */
#include <gmock/gmock.h>

#include "base/json.h"
#include "base/wire/record.h"
#include "driver/run_fixture.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/online/online_camp.h"
#include "proto/online.h"
#include "runtime/csv_parser.h"
#include "runtime/event_listener.h"
#include "standin/hero.h"
#include "world/map/map_event_manager.h"
#include "world/unit/buff.h"
#include "world/unit/monster.h"
#include "world/unit/online_player.h"
#include "world/unit/online_players.h"
#include "world/unit/player.h"

namespace {

class OnlineFightTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        standInAbyss(1);
        settle();
    }

    /// Where the player stands, unless `at` says otherwise.
    Ref<OnlinePlayer> showOther(std::int64_t userId, Ref<Tile> at = {}) {
        // Builds the other team from copies of the account's own heroes. Their ids are raised by
        // 5000, so that hero 12 becomes 5012 and is not mistaken for the player's own.
        Value team = Value::array();
        for (proto::heroInfo hero : standin::teamOf(account())) {
            hero.id = *hero.id + 5000;
            team.push(proto::toValue(hero));
        }
        proto::campPlayer record;
        record.user_info = proto::campUser{{.user_id = userId, .nickname = "Ada"}, "en"};
        if (!at) at = Player::current.lock()->tile;
        record.x = at->x;
        record.y = at->y;
        // The team travels as JSON text inside the record, unlike the position, which has fields
        // of its own.
        record.appear = Json::encode(Value::object({{"team", team}}));
        push(proto::camp_enter_push{record});
        frames(2);
        // Empty if the player has not appeared within the two frames, so callers assert the result
        // before they use it.
        return OnlineCamp::getLeader(userId);
    }

    /// A monster event of this map whose monsters stand on it.
    std::optional<int> packWithMonsters() {
        // Gives the event's index, which is what a battle push names, and not the group that the
        // monsters are looked up by. Until some group has monsters on the map there is none, hence
        // the waits in the tests.
        for (const auto& [eventIndex, group] : MapEventManager::monsterEventGroup()) {
            if (!Monster::getGroup(group).empty()) return eventIndex;
        }
        return std::nullopt;
    }
};

TEST_F(OnlineFightTest, AnotherPlayersFightCountsOnlyOnItsOwnMap) {
    const Ref<OnlinePlayer> leader = showOther(601);
    ASSERT_TRUE(leader);
    ASSERT_TRUE(waitUntil([&] { return packWithMonsters().has_value(); })) << "the layer shows a pack";
    const int pack = *packWithMonsters();
    const int here = InfoDungeon::getMapIndex();

    // Names a pack that does exist here, but with the next map's index, so the map alone has to
    // rule it out.
    push(proto::camp_battle_start_push{.user_id = 601, .map_index = here + 1, .event_index = pack});
    frames(2);
    EXPECT_FALSE(leader->isFighting) << "the same event index on another map is another pack";

    push(proto::camp_battle_start_push{.user_id = 601, .map_index = here, .event_index = pack});
    frames(2);
    for (const auto& unit : leader->getTrainUnits()) {
        EXPECT_TRUE(unit->isFighting);
        EXPECT_TRUE(unit->inFighting);
    }
    const std::vector<Ref<Monster>> monsters = Monster::getGroup(MapEventManager::monsterEventGroup().at(pack));
    // Taken after the fight has begun and before the first strike, so that the comparison below
    // covers the blow itself.
    const double before = monsters.front()->battleData.hp;
    ASSERT_TRUE(waitUntil([&] { return static_cast<bool>(leader->casting.skillData); }, 20))
        << "the leader reaches the pack from where it stands, and strikes";
    EXPECT_GT(leader->fightFrame(), 0);
    EXPECT_EQ(monsters.front()->battleData.hp, before) << "another player's blows take no health here";

    // The clock was above 0 just before, so a value below 1 shows that it was set back and did not
    // run on.
    leader->startFight(monsters);
    EXPECT_LT(leader->fightFrame(), 1) << "a second start begins the clock anew";

    push(proto::camp_battle_over_push{.user_id = 601});
    frames(2);
    for (const auto& unit : leader->getTrainUnits()) {
        EXPECT_FALSE(unit->isFighting);
        EXPECT_FALSE(unit->inFighting);
    }
    // Ending the fight also has to give back the walking speed, or the player would go on at the
    // pace of the fight.
    EXPECT_EQ(leader->speed, OnlinePlayer::normalSpeed);
}

TEST_F(OnlineFightTest, ACastThatABuffGrantedSpendsItsRoundsAndTheLastRoundTakesTheBuffAway) {
    ASSERT_TRUE(waitUntil([&] { return packWithMonsters().has_value(); }));
    const int pack = *packWithMonsters();
    const std::vector<Ref<Monster>> monsters = Monster::getGroup(MapEventManager::monsterEventGroup().at(pack));
    // Beside the pack, so that its heroes reach it at once.
    const Ref<OnlinePlayer> leader = showOther(602, monsters.front()->tile);
    ASSERT_TRUE(leader);
    // The next hero's normal attack stands in for one that a buff of two rounds grants in place of the leader's own.
    const std::vector<Ref<OnlinePlayer>> team = leader->getTrainUnits();
    ASSERT_GE(team.size(), 2U);
    const int granted = team[1]->autoSkills.front()->id;
    // If the two attacks were the same, the last check could not tell a granted strike from the
    // leader's own.
    ASSERT_NE(granted, leader->autoSkills.front()->id);
    const Row buffRow = CsvParser::loadFile("buff").front();
    // Turns the first buff of the sheet into one that grants the attack for two rounds. The cells
    // are patched before addBuff(), so the buff is given with these values.
    patchSheet("buff", buffRow.key(), "trigger_timing", "2");
    patchSheet("buff", buffRow.key(), "trigger_skill", std::to_string(granted));
    patchSheet("buff", buffRow.key(), "ammo_times", "2");

    push(proto::camp_battle_start_push{.user_id = 602, .map_index = InfoDungeon::getMapIndex(), .event_index = pack});
    frames(2);
    ASSERT_TRUE(leader->inFighting);
    std::vector<int> roundsLeft;
    // Listens before the buff is given, because the giving itself is the first notice, with both
    // rounds left; the strikes then bring 1 and 0.
    leader->addEventListener(eventFor(CombatUnit::kBuffTimes, buffRow.id()).name, [&](const TargetEvent& event) {
        roundsLeft.push_back(event.payload.as<CombatUnit::BuffTimes>().times);
    });
    ASSERT_TRUE(leader->addBuff(buffRow.id(), {.force = true})); // as its own skill would give it
    ASSERT_TRUE(waitUntil([&] { return !leader->hasBuff(buffRow.id()); }, 20)) << "the last round takes it away";
    EXPECT_THAT(roundsLeft, testing::ElementsAre(2, 1, 0)) << "given with two rounds, then one spent at each strike";
    // Still holds the last cast at this point, so it tells which attack spent the final round.
    EXPECT_EQ(leader->casting.skillData.id(), granted) << "the strikes were the granted attack";
}

TEST_F(OnlineFightTest, AnotherPlayersSkillCooldownsCarryWhatSlotsRead) {
    const Ref<OnlinePlayer> leader = showOther(602);
    ASSERT_TRUE(leader);
    ASSERT_TRUE(waitUntil([&] { return packWithMonsters().has_value(); })) << "the layer shows a pack";
    std::vector<SkillCD> heard;
    std::vector<int> heardForOne;
    // The whole team is listened to, since which hero casts first is open. A cooldown is told
    // twice, once under the general name and once under a name made with the skill's id, and the
    // two lists keep these apart.
    for (const auto& unit : leader->getTrainUnits()) {
        unit->addEventListener(Caster::kSkillCD.name.text(),
                               [&](const TargetEvent& event) { heard.push_back(event.payload.as<SkillCD>()); });
        for (const auto& pack : unit->manualSkills) {
            unit->addEventListener(eventFor(Caster::kSkillCD, pack->id).name, [&](const TargetEvent& event) {
                heardForOne.push_back(event.payload.as<SkillCD>().id);
            });
        }
    }

    push(proto::camp_battle_start_push{
        .user_id = 602, .map_index = InfoDungeon::getMapIndex(), .event_index = *packWithMonsters()});
    ASSERT_TRUE(waitUntil([&] { return !heard.empty(); })) << "a special skill of the show is cast";
    const SkillCD& first = heard.front();
    EXPECT_GT(first.id, 0);
    EXPECT_GT(first.cdMax, 0);
    // cd is the moment at which the cooldown ends, not the time left: a cast at 30 with a cdMax of
    // 100 gives 130. A remaining time could not be greater than cdMax.
    EXPECT_GE(first.cd, first.cdMax) << "it ends a whole cooldown after the cast, on the show's clock";
    ASSERT_FALSE(heardForOne.empty()) << "that skill's own event follows";
    EXPECT_EQ(heardForOne.front(), first.id);
}

}
