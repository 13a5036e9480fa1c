#include "driver/game_fixture.h"
#include "engine/desktop_host.h"
#include "model/arena/info_arena.h"
#include "model/shop/shop_provider.h"
#include "model/user/info_user.h"
#include "proto/arena.h"
#include "proto/equip.h"
#include "proto/user.h"
#include "rules/arena_seal.h"
#include "runtime/time.h"
#include "standin/equip.h"
#include "standin/hero.h"
#include "standin/item.h"

#include <gmock/gmock.h>

namespace {

constexpr int kSword = 211003;

class ArenaModel : public GameFixture {
protected:
    proto::arenaInfo& ladder() { return account().state<proto::arenaInfo>(); }

    /// Another account is signed in from now on, as after a log-out.
    static void signInAs(std::int64_t userId) {
        proto::userInfo user;
        user.id = userId;
        InfoUser::mergeRawData(user);
    }

    // Fetches the opponents and, inside that callback, starts a fight against the first of them,
    // so one settle() has to carry both exchanges. If no reply comes, the test is marked as failed
    // and an empty reply is returned, which keeps the caller from reading an absent optional.
    proto::arena_battle_start::Reply startFirst() {
        std::optional<proto::arena_battle_start::Reply> started;
        InfoArena::getOppList(false, [&](const InfoArena::OppList& list) {
            const proto::arenaOpp& first = *list.at(0);
            InfoArena::battleStart(1, static_cast<int>(*first.type), *first.id,
                                   [&](const auto& reply) { started = reply; });
        });
        settle();
        EXPECT_TRUE(started.has_value());
        return started.value_or(proto::arena_battle_start::Reply{});
    }

    // The start index is read from the model at the time of the call, while the seed comes from
    // the given reply. Call it after startFirst() and before another fight starts, or the two
    // belong to different fights. The seal also covers the result and the record, so both must
    // equal what is passed to battleOver.
    std::string sealOf(const proto::arena_battle_start::Reply& fight, bool isWin, const std::string& record) {
        return ArenaSeal::battleHash(*InfoUser::getID(), *InfoArena::getData()->battle_index_start, *fight.seed,
                                     isWin ? 1 : 0, record);
    }
};

TEST_F(ArenaModel, ADivisionIsTheFirstWhoseBoundHoldsThePointsUpToTheAreasTop) {
    logIn();
    struct Case {
        int points;
        std::optional<int> area;
        int division;
    };
    // An absent area sets no cap, so 99999 points reach division 6. With area 1 the same points
    // stop at 4, while 1300 points in area 2 give 3 because they do not reach that area's cap.
    const Case cases[] = {
        {1000, {}, 1},  // exactly a bound
        {1001, {}, 2},  // one past it
        {99999, {}, 6}, // the top has no bound
        {99999, 1, 4},  // area 1 stops at its highest division
        {99999, 0, 4},  // area 0 counts as area 1
        {1300, 2, 3},   // below the cap, the points decide
        {99999, 3, 6},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(InfoArena::getDivision(test.points, test.area).id(), test.division)
            << test.points << " in area " << test.area.value_or(-1);
    }
}

TEST_F(ArenaModel, APushBeforeTheRecordIsMergedIntoAnEmptyOneThatTheLoginReplaces) {
    logIn();
    InfoArena::clearOnReconnect();
    EXPECT_FALSE(InfoArena::selfRank().has_value());
    // The push arrives while no record is held, and its points must still be readable. The full
    // record that follows replaces them, so 1234 gives way to 1000 and is not added to it.
    InfoArena::sync(proto::arena_sync{{.points = 1234}});
    EXPECT_EQ(InfoArena::selfPoints(), 1234);
    InfoArena::onQuery(proto::arenaInfo{.points = 1000});
    EXPECT_EQ(InfoArena::selfPoints(), 1000);
}

TEST_F(ArenaModel, TheSeasonIsCheckedOnlyWhenSomethingIsDue) {
    logIn();
    // Logging in sends requests of its own, so they are dropped here to let the counts below start
    // from zero.
    forgetRequests();
    InfoArena::checkSeason();
    settle();
    EXPECT_TRUE(requests<proto::arena_check_season>().empty()) << "a fresh account has nothing due";

    // Only the client's record is changed, by passing an edited copy through onQuery. The raised
    // ranking_level alone is enough to make the next check send a request.
    proto::arenaInfo record = *InfoArena::getData();
    record.ranking_level = 2;
    InfoArena::onQuery(record);
    InfoArena::checkSeason();
    settle();
    EXPECT_EQ(requests<proto::arena_check_season>().size(), 1U) << "an area rise to announce";
}

TEST_F(ArenaModel, AFightsStartEventSummarisesBothTeamsHeroesWithThePiecesThatThePlayerPutsOnThem) {
    hireParty(10);
    const std::vector<proto::heroInfo> team = standin::teamOf(account());
    proto::equipInfo sword = standin::rollEquip(account(), kSword);
    // The sword names its wearer before it is granted, and it is granted before logIn(), so that
    // the client learns of both when it signs in.
    sword.hero_id = team.at(0).id;
    const std::int64_t swordId = *standin::grantEquip(account(), sword).equip_id;
    logIn();
    engine::desktop_host::forgetCalls();
    startFirst();

    Value begun;
    // Other events may be tracked as well, so the start event is recognised by its self_hero
    // field. If several carry it, the last one is used.
    for (const Value& event : engine::desktop_host::callsTo("taTrack")) {
        if (event.has("self_hero")) begun = event;
    }
    ASSERT_TRUE(begun.isObject()) << "no start event";
    const Value::Array own = begun["self_hero"].items();
    ASSERT_EQ(own.size(), team.size());
    EXPECT_EQ(own[0]["id"].integer(), *team[0].id);
    EXPECT_EQ(own[0]["base_id"].integer(), *team[0].base_id);
    EXPECT_EQ(own[0]["level"].integer(), *team[0].level);
    EXPECT_EQ(own[0]["equips"], Value::array({swordId}));
    // A hero who wears nothing still reports an empty list, not a missing field.
    EXPECT_EQ(own[1]["equips"], Value::array());
    EXPECT_FALSE(begun["target_hero"].items().empty());
}

TEST_F(ArenaModel, TheListsOfOneAccountAreAbsentForAnother) {
    logIn();
    const std::int64_t own = *InfoUser::getID();
    startFirst();
    ASSERT_FALSE(InfoArena::getKeptOppList().empty());

    signInAs(own + 1000);
    EXPECT_TRUE(InfoArena::getKeptOppList().empty());
    EXPECT_EQ(InfoArena::getOppSeason(), 0);
    forgetRequests();
    // An empty callback is enough here, since only the request counts. Had the first account's
    // list still been held, no request would have been needed and the count would be 0.
    InfoArena::getOppList(false, {});
    settle();
    EXPECT_EQ(requests<proto::arena_opp_list>().size(), 1U) << "the next account asks for its own";
}

TEST_F(ArenaModel, AFightIsTakenOnceWithItsSealAndItsOpponentIsOver) {
    logIn();
    const auto fight = startFirst();
    ASSERT_EQ(fight.teams->size(), 2U);
    EXPECT_EQ(InfoArena::getData()->battle_index_start, 1);

    std::vector<std::string> errors;
    // The result and the record are the true ones, and only the seal is wrong. The refusal must
    // leave the fight open and the opponent unbeaten, because the same fight is reported again
    // below with its proper seal.
    InfoArena::battleOver(true, "[]", "forged", {}, [&](const std::string& err) { errors.push_back(err); });
    settle();
    EXPECT_THAT(errors, testing::ElementsAre("arena_bad_hash"));
    EXPECT_FALSE(*InfoArena::getKeptOppList().at(0)->over);

    std::optional<proto::arena_battle_over::Reply> taken;
    InfoArena::battleOver(true, "[]", sealOf(fight, true, "[]"), [&](const auto& reply) { taken = reply; });
    settle();
    ASSERT_TRUE(taken.has_value());
    // The reply carries the 1000 points from before the fight, and the model already shows 1030.
    // Code that shows the gain can subtract the one from the other, but must not write the reply's
    // points into the model.
    EXPECT_EQ(taken->points, 1000) << "the points before the fight";
    EXPECT_EQ(InfoArena::selfPoints(), 1030) << "the push comes before the reply";
    EXPECT_TRUE(*InfoArena::getKeptOppList().at(0)->over);
    EXPECT_EQ(InfoArena::getData()->battle_index_over, 1);

    InfoArena::battleOver(true, "[]", sealOf(fight, true, "[]"), {},
                          [&](const std::string& err) { errors.push_back(err); });
    settle();
    EXPECT_EQ(errors.back(), "arena_no_fight") << "a fight is reported once";
}

TEST_F(ArenaModel, AFightLeftUnreportedIsSettledAsALossOnce) {
    logIn();
    startFirst();
    forgetRequests();
    // startFirst() left a fight without a result. The check settles it as a loss, taking the
    // points from 1000 to 980, and the second call below finds nothing open and sends nothing.
    InfoArena::battleOverCheck();
    settle();
    EXPECT_EQ(requests<proto::arena_battle_over_check>().size(), 1U);
    EXPECT_EQ(InfoArena::selfPoints(), 980);
    InfoArena::battleOverCheck();
    settle();
    EXPECT_EQ(requests<proto::arena_battle_over_check>().size(), 1U) << "nothing is open any more";
}

TEST_F(ArenaModel, AMissingRankingEntryAsksAgainOnlyAfterAPause) {
    logIn();
    forgetRequests();
    // The refusal is set up before the first lookup, as the lookup itself sends the request.
    // Entries 1 and 2 share a page, so the two misses make one request.
    refuseNext<proto::arena_ranking>("arena_busy");
    EXPECT_EQ(InfoArena::getRankingData(1), nullptr);
    EXPECT_EQ(InfoArena::getRankingData(2), nullptr) << "its page is being asked for";
    settle();
    ASSERT_EQ(requests<proto::arena_ranking>().size(), 1U);

    // A view may look up an entry in every frame. Sixty such lookups after the refusal must not
    // add a request.
    for (int frame = 0; frame < 60; ++frame) {
        EXPECT_EQ(InfoArena::getRankingData(1), nullptr);
        frames();
    }
    EXPECT_EQ(requests<proto::arena_ranking>().size(), 1U) << "a refused page rests";
    wait(InfoArena::kRankingRetrySeconds);
    // Once the pause is over, a lookup asks again but still returns null; the entry can be read
    // only after settle() has delivered the page.
    EXPECT_EQ(InfoArena::getRankingData(1), nullptr);
    settle();
    EXPECT_EQ(requests<proto::arena_ranking>().size(), 2U);
    const InfoArena::RankEntry* entry = InfoArena::getRankingData(1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->record.id, *InfoUser::getID());

    wait(30);
    EXPECT_NE(InfoArena::getRankingData(1), nullptr) << "a held entry lasts a minute";
    settle();
    EXPECT_EQ(requests<proto::arena_ranking>().size(), 2U);
}

TEST_F(ArenaModel, TheShopSellsByItsSheetUntilAGoodIsSoldOut) {
    logIn();
    std::vector<std::string> errors;
    bool listed = false;
    InfoArena::shop().getShopList([&] { listed = true; });
    settle();
    ASSERT_TRUE(listed);
    // std::get throws if the shop hands back a plain list, so this line also requires the grouped
    // form.
    const auto groups = std::get<std::vector<GoodsGroup>>(InfoArena::shop().getShopItems());
    ASSERT_EQ(groups.size(), 2U) << "under its two headings";
    const int rare = 4;
    standin::grant(account(), {{100300, 100}});
    InfoArena::shop().buy(rare, 1, {});
    settle();
    InfoArena::shop().buy(rare, 1, {}, [&](const std::string& err) { errors.push_back(err); });
    settle();
    EXPECT_THAT(errors, testing::ElementsAre("shop_sold_out"));
    // The second purchase was refused and must cost nothing: the 92 left are what the one
    // successful purchase leaves.
    EXPECT_EQ(standin::held(account(), 100300), 92);
}

}
