/*
 * Checks the shared camp: reading other players' looks, the pass counts, the upload of health
 * changes, the end of a battle, leaving, and the damage shares. Most tests set a presence, call
 * OnlineCamp as the battle would, let frames or time pass, and look at the requests the server
 * received. Health changes are gathered and sent together after half a second, so the waits decide
 * what may already have gone out. OnlineCamp is used without an instance, so its state outlives a
 * test unless it is cleared.
 */
#include "driver/server_fixture.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/online/online_camp.h"
#include "model/online/online_testing.h"
#include "model/user/info_user.h"
#include "proto/online.h"
#include "runtime/csv_parser.h"
#include "runtime/notify.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class OnlineCampTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        OnlineCamp::init();
        connectAs("camper");
        frames(2);
    }

    // The forced presence and the scene's state are dropped before the base fixture goes, or the
    // next test would begin inside this one's camp.
    void TearDown() override {
        OnlineCamp::testing::setPresence(std::nullopt);
        OnlineCamp::clearOnScene();
        ServerFixture::TearDown();
    }

    // The sheet must have at least one row, since front() on an empty list is undefined.
    static std::int64_t firstId(std::string_view sheet) { return CsvParser::getCsvRaw(sheet).front().id(); }
};

struct LookCase {
    const char* name;
    std::string appear;
    std::size_t heroes;
};

// The text comes from another player's client, so the cases go from broken JSON to single fields.
// A fault in the outer form yields no heroes, while a fault in one hero drops that hero alone.
TEST_F(OnlineCampTest, TakesOnlyTheLooksThatFit) {
    const std::string hero = std::to_string(firstId("hero"));
    const std::string piece = std::to_string(firstId("equip"));
    // The extra text must begin with a comma, because it is put directly after the base_id.
    const auto look = [&](const std::string& extra) { return "{\"base_id\":" + hero + extra + "}"; };
    const auto team = [](const std::vector<std::string>& looks) {
        std::string text = "{\"team\":[";
        for (std::size_t i = 0; i < looks.size(); ++i) text += (i ? "," : "") + looks[i];
        return text + "]}";
    };
    const LookCase cases[] = {
        {"not JSON", "{team:", 0},
        {"no team", "{\"heroes\":[]}", 0},
        {"a team that is not a list", "{\"team\":3}", 0},
        {"one plain hero", team({look("")}), 1},
        {"a hero of no row", team({"{\"base_id\":987654321}"}), 0},
        {"a field of the wrong kind", team({look(",\"level\":{\"a\":1}")}), 0},
        {"a body with a path", team({look(",\"body\":\"../../etc/passwd\"")}), 0},
        {"hair from another drive", team({look(",\"hair\":\"C:hair\"")}), 0},
        {"equips that are no object", team({look(",\"equips\":[1]")}), 0},
        {"four heroes", team({look(""), look(""), look(""), look("")}), 3},
        {"a bad hero among good ones", team({look(""), "7", look("")}), 2},
    };
    for (const LookCase& entry : cases) {
        EXPECT_EQ(OnlineCamp::decodeAppear(entry.appear).size(), entry.heroes) << entry.name;
    }

    // Mixes fields that are kept with fields that are not, within one hero who is accepted.
    const auto heroes = OnlineCamp::decodeAppear(
        team({look(",\"level\":40,\"quality\":5,\"skill_enc_2\":3,\"body\":\"hero_female\",\"equips\":{\"1\":{\"id\":"
                   "7,\"base_id\":" +
                   piece + "},\"10\":{\"id\":8,\"base_id\":" + piece + "},\"2\":{\"id\":9,\"base_id\":987654}}")}));
    ASSERT_EQ(heroes.size(), 1u);
    // The level, quality and skill sent as 40, 5 and 3 are not taken over; they read as 1, 0 and
    // 0. The body is a plain name and is kept.
    EXPECT_EQ(heroes[0].level, 1);
    EXPECT_EQ(heroes[0].quality, 0);
    EXPECT_EQ(heroes[0].skill_enc[2], 0);
    EXPECT_EQ(heroes[0].body, "hero_female");
    // Slot "10" is none, and a piece of no row is left out.
    ASSERT_EQ(heroes[0].equips->size(), 1u);
    EXPECT_EQ(heroes[0].equips->at(0).id, 7);
}

TEST_F(OnlineCampTest, NothingCountsAsPassedUntilTheServerTellsTheCounts) {
    EXPECT_FALSE(OnlineCamp::isPassed().isPassed);
    int told = 0;
    notify::registerHandler(OnlineCamp::kPassChanged, [&](const Payload&) { ++told; });
    // Zero of zero counts as passed. The state before the first push therefore has to differ from
    // two zeros, or the camp would seem passed on arrival.
    push(proto::camp_sync_pass{.pass_count = 0, .pass_total = 0});
    frames(2);
    EXPECT_TRUE(OnlineCamp::isPassed().isPassed);
    EXPECT_EQ(told, 1);
    push(proto::camp_sync_pass{.pass_count = 1, .pass_total = 3});
    frames(2);
    const auto passed = OnlineCamp::isPassed();
    EXPECT_FALSE(passed.isPassed);
    EXPECT_EQ(passed.count, 1);
    EXPECT_EQ(passed.total, 3);
    // Clearing goes back to not knowing, and not to 0 of 0.
    OnlineCamp::clearOnScene();
    EXPECT_FALSE(OnlineCamp::isPassed().isPassed);
}

// Monster changes are signed, with damage negative, and are summed: -30 + 10 sends 20. For the
// second, -5 + 50 is a net gain, and its entry is still sent, with 0. A hero's figure is the
// health itself, so the last of 90, 70 and 55 replaces the others.
TEST_F(OnlineCampTest, SendsOneSummedFigureForEachMonsterAndTheLastHealthOfEachHero) {
    OnlineCamp::testing::setPresence(OnlineCamp::kSummoned);
    OnlineCamp::battleStart(4);
    OnlineCamp::uploadMonsterHp(1, 4, 1, -30);
    OnlineCamp::uploadMonsterHp(1, 4, 1, 10);
    OnlineCamp::uploadMonsterHp(1, 4, 2, -5);
    OnlineCamp::uploadMonsterHp(1, 4, 2, 50);
    for (const double hp : {90, 70, 55}) OnlineCamp::uploadHeroHp(2, hp, false);
    frames(2);
    EXPECT_THAT(requests<proto::camp_sync_hp>(), IsEmpty()) << "before half a second has passed";
    wait(0.5);
    const auto sent = requests<proto::camp_sync_hp>();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].hp_monster->size(), 2u);
    EXPECT_EQ(sent[0].hp_monster->at(0).hp_dmg, 20);
    EXPECT_EQ(sent[0].hp_monster->at(1).hp_dmg, 0) << "healing more than the damage counts as none";
    ASSERT_EQ(sent[0].hp_hero->size(), 1u);
    EXPECT_EQ(sent[0].hp_hero->at(0).hp, 55);
    EXPECT_EQ(sent[0].hp_hero->at(0).pos, 2);
    EXPECT_EQ(sent[0].hp_hero->at(0).user_id, *InfoUser::getID());

    // Sending empties what was gathered, so another full second adds no second request.
    wait(1);
    EXPECT_EQ(requests<proto::camp_sync_hp>().size(), 1u) << "nothing new, nothing sent";
    const auto started = requests<proto::camp_battle_start>();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].event_index, 4);
}

TEST_F(OnlineCampTest, EndsABattleOnceAndSendsItsLastChangesFirst) {
    OnlineCamp::testing::setPresence(OnlineCamp::kSummoned);
    OnlineCamp::battleStart(6);
    // This change is still waiting when the battle ends. battleOver() has to send it first,
    // because the end closes the event it belongs to.
    OnlineCamp::uploadMonsterHp(1, 6, 1, -12);
    OnlineCamp::battleOver();
    // The second end and the dieout find no battle running and send nothing, so the list below
    // holds a single camp_battle_over.
    OnlineCamp::battleOver();
    OnlineCamp::dieout();
    wait(1);
    std::vector<std::string> camp;
    for (const std::string& name : requestNames()) {
        if (name.starts_with("camp_")) camp.push_back(name);
    }
    EXPECT_THAT(camp, ElementsAre("camp_battle_start", "camp_sync_hp", "camp_battle_over"));
    EXPECT_EQ(requests<proto::camp_battle_over>().at(0).event_index, 6);
}

TEST_F(OnlineCampTest, OutsideASharedStageNothingOfItsBattleIsLeft) {
    // No presence is set yet, so the start and the end both stay local.
    OnlineCamp::battleStart(3);
    OnlineCamp::battleOver();
    frames(2);
    EXPECT_THAT(requests<proto::camp_battle_start>(), IsEmpty()) << "a solo fight is the server's no concern";

    OnlineCamp::testing::setPresence(OnlineCamp::kSummoned);
    OnlineCamp::battleStart(3);
    OnlineCamp::uploadMonsterHp(1, 3, 1, -8);
    frames(2);
    // Forgetting the earlier requests lets the last check cover just what follows the return to
    // the camp.
    forgetRequests();
    // The party is back in the camp: the summons, the changes and the battle are forgotten without a word.
    OnlineCamp::onMapEnter();
    EXPECT_FALSE(OnlineCamp::inRoom());
    EXPECT_FALSE(OnlineCamp::currentBattle());
    OnlineCamp::battleOver();
    OnlineCamp::flushHP();
    // One second is longer than the upload interval, so a change left behind would have been sent
    // by now.
    wait(1);
    EXPECT_THAT(requestNames(), IsEmpty());
}

TEST_F(OnlineCampTest, LeavesOnlyWhileEntered) {
    // Being summoned is not yet being entered, so there is nothing to leave and no request goes
    // out.
    OnlineCamp::testing::setPresence(OnlineCamp::kSummoned);
    OnlineCamp::tryExit();
    frames(2);
    EXPECT_THAT(requests<proto::camp_exit>(), IsEmpty());

    OnlineCamp::enter("camp", OnlineCamp::TYPE::DEFAULT, 3, 4);
    frames(2);
    EXPECT_EQ(OnlineCamp::inRoom(), OnlineCamp::kEntered);
    OnlineCamp::tryExit();
    frames(2);
    EXPECT_EQ(requests<proto::camp_exit>().size(), 1u);
    // The presence is gone after the exit, so another tryExit() would have nothing to leave.
    EXPECT_FALSE(OnlineCamp::inRoom());
}

TEST_F(OnlineCampTest, SharesTheDamageAmongThePlayersWithARecord) {
    proto::campPlayer other;
    other.user_info = proto::campUser{{.user_id = 77, .nickname = "Ada"}};
    OnlineCamp::storeRecord(other);
    const std::int64_t self = InfoUser::getID();
    // Damage is kept by map and event, so the records need the present map's index to be found by
    // getDpsList().
    const int here = InfoDungeon::getMapIndex();
    OnlineCamp::storeDps({.map_index = here, .event_index = 2, .user_id = 77, .dps = 300});
    OnlineCamp::storeDps({.map_index = here, .event_index = 2, .user_id = self, .dps = 100});
    OnlineCamp::storeDps({.map_index = here, .event_index = 2, .user_id = 99, .dps = 600});
    OnlineCamp::storeDps({.map_index = here + 1, .event_index = 2, .user_id = self, .dps = 900});

    // The total is 300 + 100 = 400, which gives 0.75 and 0.25. Player 99 has no record, and the
    // 900 belongs to the next map; counting either would lower both shares.
    const auto list = OnlineCamp::getDpsList({2});
    ASSERT_EQ(list.size(), 2u) << "one without a record is not listed, nor counted";
    EXPECT_EQ(list[0].user_info.nickname, "Ada");
    EXPECT_DOUBLE_EQ(list[0].percent, 0.75);
    EXPECT_EQ(list[1].user_info.user_id, self);
    EXPECT_DOUBLE_EQ(list[1].percent, 0.25);
    EXPECT_THAT(OnlineCamp::getDpsList({5}), IsEmpty());

    // A lone entry of 0 would make the share 0 / 0, which is not a number, so the player is listed
    // with a share of 0.
    OnlineCamp::storeDps({.map_index = here, .event_index = 7, .user_id = 77, .dps = 0});
    const auto none = OnlineCamp::getDpsList({7});
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].percent, 0) << "a grand total of 0 shows 0 %";
}

}
