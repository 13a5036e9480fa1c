/*
 * Exercises journeys: three heroes leave for a destination, stay away for some hours out of a
 * daily allowance of 24, and come back when the journey is collected or called back. Each test
 * prepares the server's account first, with spare heroes, a journey already under way or hours
 * already used, and then logs in so that the model loads it. Requests made through the model are
 * followed by settle() before anything is read. Further tests cover the daily reset, the order in
 * which heroes are offered and the list of destinations.
 */
#include "driver/game_fixture.h"
#include "model/hero/info_hero.h"
#include "model/travel/info_travel.h"
#include "proto/hero.h"
#include "proto/travel.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"
#include "standin/dungeon.h"

#include <gmock/gmock.h>

namespace {

constexpr int kBay = 1;
constexpr int kIsles = 2;
// In seconds, the unit of start_time and getTimeLeft; hour_len and the allowance are in whole
// hours.
constexpr std::int64_t kHour = 3600;

class TravelModel : public GameFixture {
protected:
    /// Heroes of the bench, with the qualities and levels given; they come after those of a new account.
    std::vector<HeroId> bench(const std::vector<std::pair<int, int>>& qualityAndLevel) {
        std::vector<HeroId> ids;
        // A hero is needed to copy from, so an account without any gets its party first. The
        // roster is taken only after that.
        if (account().state<proto::heroState>().heroes->empty()) hireParty();
        auto& roster = account().state<proto::heroState>().heroes.edit();
        // A copy and not a reference: the push_back calls below can move the roster's storage,
        // which would leave a reference to its front dangling.
        const proto::heroInfo sample = roster.front();
        for (const auto& [quality, level] : qualityAndLevel) {
            proto::heroInfo hero = sample;
            // The copied id must be replaced, or several heroes would share one and the lookups by
            // id could not tell them apart.
            hero.id = server().newId();
            hero.quality = quality;
            hero.level = level;
            // Position 0 keeps the hero out of the team even when the sample stands in it; team
            // members are not offered for a journey.
            hero.pos = 0;
            roster.push_back(hero);
            ids.push_back(hero.id);
        }
        return ids;
    }

    // Writes a journey straight into the server's state, so it has to be called before the login
    // that loads it. startedAgo is in seconds and hours in hours; a startedAgo longer than the
    // hours gives a journey that has already ended.
    void journey(int destination, const std::vector<HeroId>& heroes, std::int64_t startedAgo, int hours) {
        proto::travelInfo entry{.base_id = destination, .hour_len = hours, .start_time = server().now() - startedAgo};
        // The hero slots count from 1 while the vector counts from 0. at() throws if fewer than
        // three heroes are given.
        for (int n = 1; n <= 3; ++n) entry.hero[n] = heroes.at(static_cast<std::size_t>(n - 1));
        account().state<proto::travelState>().list.edit().push_back(entry);
    }

    std::vector<HeroId> idsOf(const std::vector<HeroRef>& heroes) {
        std::vector<HeroId> ids;
        for (const HeroRef& hero : heroes) ids.push_back(hero->id);
        return ids;
    }
};

TEST_F(TravelModel, AnEndedJourneyHoldsItsHeroesAndCountsUntilCollected) {
    const std::vector<HeroId> away = bench({{1, 5}, {1, 5}, {1, 5}});
    // Started five hours ago for four hours, so it ended an hour ago and still waits to be
    // collected.
    journey(kBay, away, 5 * kHour, 4);
    logIn();

    // The time left stops at 0 and does not run on to -3600.
    EXPECT_EQ(InfoTravel::getTimeLeft(kBay), 0);
    EXPECT_EQ(InfoTravel::countRedot(), 1);
    for (const HeroId hero : away) EXPECT_TRUE(InfoTravel::inTravel(hero));
    // Having ended is not enough to free a hero: until the journey is collected, its heroes are
    // not offered for another.
    EXPECT_THAT(idsOf(InfoTravel::getAvailableHeros()), testing::Not(testing::Contains(away[0])));

    const proto::travelInfo idle = InfoTravel::getData(kIsles);
    EXPECT_EQ(idle.base_id, kIsles) << "a destination that the server never sent reads as idle";
    EXPECT_EQ(idle.start_time, 0);
    EXPECT_EQ(idle.hero[1], 0);
    EXPECT_EQ(InfoTravel::getTimeLeft(kIsles), 0);

    std::vector<proto::serverReward> rewards;
    // The flag tells the two ways of stopping apart: true collects an ended journey, false calls
    // back a running one.
    InfoTravel::stop(kBay, true, [&](const auto& reply) { rewards = reply.rewards; });
    settle();
    EXPECT_EQ(InfoTravel::countRedot(), 0) << "the push comes before the reply";
    EXPECT_FALSE(InfoTravel::inTravel(away[0]));
    // A start time of 0 is the mark of an idle destination, the same value that one without any
    // record reads as.
    EXPECT_EQ(InfoTravel::getData(kBay).start_time, 0);
}

TEST_F(TravelModel, AStartPaysItsHoursAndARunningJourneyCanBeCalledBackButNotCollected) {
    const std::vector<HeroId> heroes = bench({{2, 5}, {2, 6}, {1, 9}});
    logIn();
    EXPECT_EQ(InfoTravel::getHourLeft().left, 24);

    bool started = false;
    // The 2 is a choice of duration and not a number of hours: the allowance falls from 24 to 16,
    // and the journey is 8 hours long.
    InfoTravel::start(kBay, heroes[0], heroes[1], heroes[2], 2, [&](const auto&) { started = true; });
    settle();
    ASSERT_TRUE(started);
    EXPECT_EQ(InfoTravel::getHourLeft().left, 16);
    // Two seconds of tolerance, since the clock can move on between the start and this reading.
    EXPECT_NEAR(InfoTravel::getTimeLeft(kBay), 8 * kHour, 2);
    EXPECT_EQ(InfoTravel::countRedot(), 0);

    std::string refused;
    // A second destination that is idle itself, so the refusal can only come from the heroes, who
    // are still away at the bay.
    InfoTravel::start(kIsles, heroes[0], heroes[1], heroes[2], 1, {}, [&](const std::string& err) { refused = err; });
    // The refusal is swallowed by an empty handler; what proves it is that the journey is still
    // there, with its 8 hours, after settle().
    InfoTravel::stop(kBay, true, {}, [&](const std::string&) {});
    settle();
    EXPECT_EQ(refused, "travel_hero") << "heroes who are away cannot go twice";
    EXPECT_EQ(InfoTravel::getData(kBay).hour_len, 8) << "a running journey is not collected";

    InfoTravel::stop(kBay, false, {});
    settle();
    EXPECT_EQ(InfoTravel::getData(kBay).start_time, 0);
    EXPECT_EQ(InfoTravel::getHourLeft().left, 16) << "calling a journey back returns no hours";
}

TEST_F(TravelModel, TheHoursComeBackAtTheResetBeforeAnyPush) {
    auto& state = account().state<proto::travelState>();
    // With the refresh time set to now, the 20 hours belong to the current period and leave 24 -
    // 20 = 4.
    state.hour_used = 20;
    state.refresh_time = server().now();
    logIn();
    EXPECT_EQ(InfoTravel::getHourLeft().left, 4);
    EXPECT_EQ(InfoTravel::getHourLeft().total, 24);
    const double reset = RefreshManager::getNextTime(RefreshManager::TYPE::TRAVEL, Time::now());
    // One second past the reset, with no push and no login. The stored 20 hours are unchanged, so
    // the model must notice by itself that they were used before the reset.
    Time::setServerTime(reset + 1, Time::getTimezoneOffset());
    EXPECT_EQ(InfoTravel::getHourLeft().left, 24);
}

TEST_F(TravelModel, TheChoiceOrdersByQualityLevelAndIdAndLeavesOutTheTeam) {
    // The four cover each step of the ordering: ids[1] leads by quality 3 in spite of its level 2,
    // ids[2] follows by level 7, and ids[0] and ids[3] tie on both, which leaves the id to decide.
    const std::vector<HeroId> ids = bench({{1, 5}, {3, 2}, {1, 7}, {1, 5}});
    logIn();
    const std::vector<HeroId> offered = idsOf(InfoTravel::getAvailableHeros());
    std::vector<HeroId> ours;
    for (const HeroId id : offered) {
        // The account has other heroes as well. Filtering the offered list, and not the other way
        // round, keeps the model's order for the comparison.
        if (std::ranges::count(ids, id)) ours.push_back(id);
    }
    EXPECT_EQ(ours, (std::vector<HeroId>{ids[1], ids[2], ids[0], ids[3]}));
    // A position above 0 is a place in the team, so no hero on offer may have one.
    for (const HeroId id : offered) EXPECT_LE(InfoHero::getHero(id)->pos, 0);
}

TEST_F(TravelModel, TheBoardEndsWithTheFirstLockedDestination) {
    logIn();
    const std::vector<InfoTravel::Entry> list = InfoTravel::getList();
    ASSERT_FALSE(list.empty());
    EXPECT_FALSE(list.back().unlocked);
    // Written as i + 1 < size() because size() - 1 would wrap round to a huge number for an empty
    // list.
    for (std::size_t i = 0; i + 1 < list.size(); ++i) EXPECT_TRUE(list[i].unlocked);
    // Changes the account on the server only, so a second login has to load it before the list can
    // change.
    standin::reachLayer(account(), 99, 99);
    logIn();
    EXPECT_TRUE(InfoTravel::getList().back().unlocked) << "with every destination open, all of them show";
}

}
