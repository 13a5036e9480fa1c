#include "driver/game_fixture.h"
#include "driver/grid_map.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_where.h"
#include "model/hero/info_hero.h"
#include "proto/hero.h"
#include "runtime/csv_parser.h"
#include "standin/dungeon.h"
#include "standin/hero.h"
#include "world/battle/war_machine.h"
#include "world/unit/team_manager.h"

namespace {

/// A hero who stands in the first layer of the abyss.
class BattleReportTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        standin::addHero(account(), standin::rollHero(account(), CsvParser::getCsvRaw("random_hero").front().id()));
        logIn();
        bool entered = false;
        InfoDungeon::enter(RunType::ABYSS, {.layer = 1}, [&] { entered = true; });
        // Entering finishes in a callback, and the events read below belong to the run, so the
        // set-up waits for it.
        ASSERT_TRUE(waitUntil([&] { return entered; }));

        const Ref<Map> map = showMap(*scene(), gridMapFile({"...", "...", "..."}));
        hero = TeamManager::createUnitByData(InfoHero::getTeam().front(), true);
        hero->info = InfoHero::getTeam().front();
        hero->display(map, map->ptPerTile, map->ptPerTile);
        // The same health that report() names as left after its change.
        hero->battleData.hp = 1;
        packs = standin::eventsOf(account(), 1);
        std::erase_if(packs, [](const MapEventRef& event) { return event->tag != "monster"; });
        ASSERT_GE(packs.size(), 2U);
        // The stand-in then only confirms a report, and rolls no loot for it.
        for (const MapEventRef& pack : packs) standin::savedEventOf(account(), 1, pack->index).fin = 1;
    }

    // Forgets earlier requests first, so that reported() lists only those of this report. The
    // events must not be empty, since the first of them goes to sendBattleOver().
    void report(const MapEventList& events) {
        forgetRequests();
        WarMachine::ready(1);
        WarMachine::onHpChange(*hero, 1, -1);
        for (const MapEventRef& event : events) WarMachine::addEventData(event);
        WarMachine::sendBattleOver([this] { ++timesSent; }, events.front());
    }

    std::vector<int> reported() const {
        std::vector<int> indices;
        for (const auto& request : requests<proto::dungeon_finish_monster>())
            indices.push_back(toInteger(request.event_index));
        return indices;
    }

    Ref<Hero> hero;
    MapEventList packs;
    int timesSent = 0;
};

TEST_F(BattleReportTest, AFinishedEventIsSkippedAndALostReportRepeated) {
    report({packs[0]});
    ASSERT_TRUE(waitUntil([&] { return timesSent == 1; }));

    // The first report finished packs[0], so the second asks only for packs[1]: once in vain and
    // once more after the wait. The callback comes once for the whole list and takes timesSent
    // from 1 to 2.
    ignoreNext<proto::dungeon_finish_monster>();
    report({packs[0], packs[1]});
    frames(110);
    EXPECT_EQ(timesSent, 1);
    frames(200);
    EXPECT_EQ(reported(), (std::vector{packs[1]->index, packs[1]->index}));
    EXPECT_EQ(timesSent, 2);
    EXPECT_EQ(InfoDungeon::getEventInfo(packs[1]->index)->fin, 1);
}

TEST_F(BattleReportTest, ARefusedReportIsSentAgainUntilItIsConfirmed) {
    refuseNext<proto::dungeon_finish_monster>("some_err");
    refuseNext<proto::dungeon_finish_monster>("some_err");
    report({packs[0]});
    frames(400);
    // Two refusals and the confirmed third make three requests for one callback.
    EXPECT_EQ(reported(), (std::vector(3, packs[0]->index)));
    EXPECT_EQ(timesSent, 1);
    EXPECT_EQ(InfoDungeon::getEventInfo(packs[0]->index)->fin, 1);
}

TEST_F(BattleReportTest, ARejectedHashIsNotSentAgain) {
    refuseNext<proto::dungeon_finish_monster>("doBattle_err_check_hash");
    report({packs[0]});
    frames(300);
    EXPECT_EQ(reported().size(), 1U);
    EXPECT_EQ(timesSent, 0);
}

TEST_F(BattleReportTest, AReportRefusedAsAWrongRequestEndsItsResendsAndOffersToTakeTheRunAgain) {
    refuseNext<proto::dungeon_finish_monster>("bad_request");
    // A second refusal is queued so that a resend, if one came, would be refused too and not end
    // in a confirmation.
    refuseNext<proto::dungeon_finish_monster>("bad_request");
    report({packs[0]});
    frames(400);
    EXPECT_EQ(reported().size(), 1U) << "the same report would be refused again for good";
    EXPECT_EQ(timesSent, 0);
    EXPECT_EQ(topPopUp(), "pop_confirm");
    EXPECT_TRUE(showsText("检测到战斗异常，请重试"));
}

TEST_F(BattleReportTest, AReportOfARunThatTheServerHasEndedIsNotSentAgainAndThePartyGoesHome) {
    // A leave that reached the server while the line was cut before its reply ended the run there.
    refuseNext<proto::dungeon_finish_monster>("dungeon_not_in");
    refuseNext<proto::dungeon_finish_monster>("dungeon_not_in");
    report({packs[0]});
    ASSERT_TRUE(waitUntil([] { return InfoDungeon::isCamp(); })) << "the fight is held in a run that is over";
    // The party is home already; the extra frames leave time for a resend that must not come.
    frames(400);
    EXPECT_EQ(reported().size(), 1U) << "the report would be refused again for good";
}

TEST_F(BattleReportTest, TheReportCarriesTheIntegrityDigestThatItsHashSeals) {
    report({packs[0]});
    ASSERT_TRUE(waitUntil([&] { return timesSent == 1; }));
    const proto::dungeon_finish_monster sent = requests<proto::dungeon_finish_monster>().front();
    // Nothing is recorded between the sending and this line, so the current digest is still the
    // sent one.
    EXPECT_EQ(sent.check, WarMachine::getCheckSum());
    const int mapIndex = toInteger(sent.map_index);
    EXPECT_NO_THROW(standin::checkBattleHash(account(), mapIndex, *packs[0], sent.hash, sent.check));

    // One more entry moves the digest on, and the old hash, made over the sent digest, no longer
    // fits it.
    WarMachine::onHpChange(*hero, 0, -1);
    EXPECT_NE(WarMachine::getCheckSum(), sent.check);
    EXPECT_ANY_THROW(standin::checkBattleHash(account(), mapIndex, *packs[0], sent.hash, WarMachine::getCheckSum()));
}

}
