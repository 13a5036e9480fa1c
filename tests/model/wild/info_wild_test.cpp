/*
 * Checks which star of a wild spot is on offer, what growth the cleared stars add, how a push
 * merges into the records and which battles are refused. logInAt() writes the abyss level and the
 * spots on the server before the login loads them; a change made later needs reload(), as in the
 * first test.
 */
#include "driver/game_fixture.h"
#include "model/wild/info_wild.h"
#include "proto/dungeon.h"
#include "proto/wild.h"

#include <gmock/gmock.h>

namespace {

// Boar Wood has stars 1 to 3, each adding hourly timber; the Webbed Ruins add no growth.
constexpr int kBoarWood = 1;
constexpr int kRuins = 3;
constexpr int kTimber = 100700;

class WildModel : public GameFixture {
protected:
    void logInAt(int abyssLevel, std::vector<proto::wildSpot> spots = {}) {
        account().state<proto::abyssProgress>().abyss_max_level = abyssLevel;
        account().state<proto::wildInfo>().list = std::move(spots);
        logIn();
    }
};

TEST_F(WildModel, TheHighestStarOnOfferIsTheLastStarNumberNotAboveTheAbyssLevel) {
    logIn();
    // Level 9 still offers 3, because Boar Wood has no higher star.
    for (const auto& [level, offered] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {9, 3}}) {
        account().state<proto::abyssProgress>().abyss_max_level = level;
        reload();
        EXPECT_EQ(InfoWild::getMaxStar(kBoarWood), offered) << "at abyss level " << level;
    }
}

TEST_F(WildModel, AfterTheStarsOnOfferTheSpotIsNoLongerOpeningThoughMoreStarsExist) {
    logInAt(2, {{.spot_id = kBoarWood, .star = 2}});
    // Star 2 is cleared and the abyss level is 2, so the next star exists but is not on offer yet.
    const auto display = InfoWild::getStarDisplay(kBoarWood);
    EXPECT_FALSE(display.opening);
    EXPECT_EQ(display.star, 3);
    EXPECT_TRUE(InfoWild::getSpotStarData(kBoarWood, 3)) << "star 3 exists";
    EXPECT_FALSE(InfoWild::getSpotStarData(kBoarWood, 4));
}

TEST_F(WildModel, GrowthCountsTheClearedStarsAndNamesTheLastRowsItem) {
    logInAt(2, {{.spot_id = kBoarWood, .star = 2}});
    const auto growth = InfoWild::getSpotGrowth(kBoarWood);
    EXPECT_TRUE(growth.hasGrowth);
    EXPECT_EQ(growth.itemID, kTimber);
    EXPECT_EQ(growth.perHour, 20 + 30) << "stars 1 and 2, not 3";

    const auto none = InfoWild::getSpotGrowth(kRuins);
    EXPECT_FALSE(none.hasGrowth);
    EXPECT_FALSE(none.itemID);
    EXPECT_EQ(none.perHour, 0);
    // An unknown spot gives zero growth instead of failing.
    EXPECT_EQ(InfoWild::getSpotGrowth(999).perHour, 0) << "a spot without stars";
}

TEST_F(WildModel, APushAddsASpotWithItsFieldsAndMergesIntoAnother) {
    logInAt(2, {{.spot_id = kBoarWood, .star = 1}});
    // Boar Wood is pushed without a star, so its stored 1 must survive, while the Ruins get a new
    // record.
    push(proto::wild_sync{
        {.list = std::vector<proto::wildSpot>{{.spot_id = kRuins, .star = 2}, {.spot_id = kBoarWood}}}});
    frames(2);
    EXPECT_EQ(InfoWild::getCurrentStar(kRuins), 2);
    EXPECT_EQ(InfoWild::getCurrentStar(kBoarWood), 1) << "a field that is not pushed stays";
    EXPECT_EQ(InfoWild::getCurrentStar(4), 0) << "a spot without a record";
}

TEST_F(WildModel, AStarIsRefusedOutOfOrderOrAboveTheAbyssLevel) {
    logInAt(1);
    std::vector<std::string> errors;
    const auto battle = [&](int star) {
        InfoWild::spotBattle(kBoarWood, star, {}, [&](const std::string& err) { errors.push_back(err); });
        frames(3);
    };
    // Nothing is cleared yet, so 102 comes out of order, while 301 is turned down as a bad
    // request. Each call runs its own frames, which keeps the errors in call order.
    battle(102);
    battle(101 + 200);
    EXPECT_THAT(errors, testing::ElementsAre("wild_star_order", "bad_request"));
}

}
