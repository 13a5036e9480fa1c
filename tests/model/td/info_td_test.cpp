/*
 * Checks the hero slots and the deploy map that InfoTD keeps. Slots are changed locally with
 * setHeroPrepare and sent by update, which compares them with the last copy the server accepted or
 * returned and sends nothing when they are equal. That copy is forgotten when the player changes
 * or the client starts again, after which even empty slots are sent. The state is static, so the
 * tests go through checkPlayer, init and reset to see what survives each. Replies take frames to
 * arrive, so a save or query is followed by a short wait.
 */
#include "driver/game_fixture.h"
#include "model/hero/info_hero.h"
#include "model/td/info_td.h"
#include "model/user/info_user.h"
#include "proto/td.h"
#include "proto/user.h"

#include <gmock/gmock.h>

#include <limits>

namespace {

// An id that matches none of the hired heroes, for slots and saved copies that name nobody.
constexpr HeroId kNoSuchHero = 987654;

class TdModel : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Hiring comes before the login, so that the login brings the heroes that are listed
        // below.
        hireParty();
        logIn();
        for (const HeroRef& hero : InfoHero::getAll()) heroes.push_back(hero->id);
    }

    /// Sends what the slots hold, and waits for the answer.
    void save() {
        // A refusal fails the test, so a test that stages one calls InfoTD::update itself. Sending
        // nothing is no failure, which lets callers check for that case.
        InfoTD::update({}, [](const std::string& err) { ADD_FAILURE() << err; });
        frames(2);
    }

    std::vector<std::int64_t> sentSlots(std::size_t request) const {
        // Requests count from 0 and slots from 1. at() throws when fewer requests were sent.
        const proto::td_update sent = requests<proto::td_update>().at(request);
        std::vector<std::int64_t> slots;
        for (int slot = 1; slot <= InfoTD::kSlotCount; ++slot) slots.push_back(sent.hero.get(slot));
        return slots;
    }

    std::vector<HeroId> heroes;
};

TEST_F(TdModel, SendsTheSlotsOnlyWhenTheyDifferFromTheLastAcceptedCopy) {
    save();
    ASSERT_EQ(requests<proto::td_update>().size(), 1U) << "the first save goes out even with every slot empty";
    EXPECT_THAT(sentSlots(0), testing::Each(0));
    save();
    EXPECT_EQ(requests<proto::td_update>().size(), 1U);

    InfoTD::setHeroPrepare(1, heroes[0]);
    InfoTD::setHeroPrepare(2, heroes[1]);
    refuseNext<proto::td_update>("bad_request");
    InfoTD::update();
    frames(2);
    save();
    ASSERT_EQ(requests<proto::td_update>().size(), 3U) << "a refused save leaves the saved copy as it was";
    // Request 0 was the empty save, 1 the refused one and 2 the repeat.
    EXPECT_THAT(sentSlots(2), testing::ElementsAre(heroes[0], heroes[1], 0, 0, 0, 0));
    EXPECT_EQ(*account().state<proto::tdSaved>().hero[2], heroes[1]);

    // Two moves that swap the slots are a change; moving back to the saved slots is none.
    InfoTD::setHeroPrepare(3, heroes[0]);
    // Setting a hero takes him out of the slot he stood in, so the slots now hold heroes[1] in 1
    // and heroes[0] in 3, with 2 empty.
    InfoTD::setHeroPrepare(1, heroes[1]);
    save();
    EXPECT_EQ(requests<proto::td_update>().size(), 4U);
    // heroes[1] goes to slot 2 and back to 1. The content equals the saved copy again, and that is
    // what counts, not the number of moves.
    InfoTD::setHeroPrepare(2, heroes[1]);
    InfoTD::setHeroPrepare(1, heroes[1]);
    save();
    EXPECT_EQ(requests<proto::td_update>().size(), 4U);
}

TEST_F(TdModel, AHeroStandsInOneSlotAndAnotherInTheTargetSlotLeavesTheSlots) {
    InfoTD::setHeroPrepare(1, heroes[0]);
    InfoTD::setHeroPrepare(2, heroes[1]);
    // heroes[0] leaves slot 1 and pushes heroes[1] out of slot 2. The two do not change places, so
    // slot 1 ends up empty.
    InfoTD::setHeroPrepare(2, heroes[0]);
    EXPECT_EQ(InfoTD::getHeroPrepare(1), std::nullopt);
    EXPECT_EQ(InfoTD::getHeroPrepare(2), heroes[0]);
    EXPECT_EQ(InfoTD::countHeroPrepare(), 1);
    // heroes[1] holds no slot any more, and that gives an empty result instead of true.
    EXPECT_EQ(InfoTD::removeHeroPrepare(heroes[1]), std::nullopt);
    EXPECT_EQ(InfoTD::removeHeroPrepare(heroes[0]), true);
    EXPECT_EQ(InfoTD::countHeroPrepare(), 0);
}

TEST_F(TdModel, AStageCountsOnlyItsOwnSlotsThatNameAHeroThoughAllAreKeptAndSent) {
    InfoTD::setHeroPrepare(1, heroes[0]);
    InfoTD::setHeroPrepare(2, kNoSuchHero);
    InfoTD::setHeroPrepare(6, heroes[1]);
    EXPECT_EQ(InfoTD::countHeroPrepare(), 3);
    EXPECT_EQ(InfoTD::countHeroReady(4), 1) << "slot 2 names no hero, and slot 6 lies beyond the stage's four";
    EXPECT_EQ(InfoTD::countHeroReady(6), 2);
    save();
    // The unknown id stays in slot 2 on the client but goes out as 0.
    EXPECT_THAT(sentSlots(0), testing::ElementsAre(heroes[0], 0, 0, 0, 0, heroes[1]));
}

TEST_F(TdModel, TheQueryKeepsOnlyTheIdsOfThePlayersHeroes) {
    InfoTD::setHeroPrepare(4, heroes[2]);
    proto::tdHeroes& kept = account().state<proto::tdSaved>();
    kept.hero[1] = heroes[1];
    kept.hero[3] = kNoSuchHero;
    kept.hero[5] = 0;
    InfoTD::query();
    frames(2);
    // The reply replaces the local slots, so heroes[2] is gone from slot 4, and the unknown id and
    // the 0 are dropped.
    EXPECT_EQ(InfoTD::countHeroPrepare(), 1);
    EXPECT_EQ(InfoTD::getHeroPrepare(1), heroes[1]);
    InfoTD::update();
    frames(2);
    EXPECT_TRUE(requests<proto::td_update>().empty()) << "the queried slots are the saved copy";
}

TEST_F(TdModel, AQueriedCopyThatNamesAHeroTwiceOrHoldsNonsenseKeepsEachHeroOnce) {
    proto::tdHeroes& kept = account().state<proto::tdSaved>();
    kept.hero[2] = heroes[0];
    kept.hero[4] = heroes[0];
    kept.hero[1] = std::numeric_limits<std::int64_t>::min();
    kept.hero[6] = std::numeric_limits<std::int64_t>::max();
    InfoTD::query();
    frames(2);
    // Neither extreme names a hero, and of the two slots that hold heroes[0] the lower one, 2,
    // keeps him.
    EXPECT_EQ(InfoTD::countHeroPrepare(), 1);
    EXPECT_EQ(InfoTD::getHeroPrepare(2), heroes[0]);
    EXPECT_EQ(InfoTD::getHeroPrepare(4), std::nullopt);
    EXPECT_EQ(InfoTD::countHeroReady(6), 1);
}

TEST_F(TdModel, ALoginIntoAnotherAccountEmptiesTheSlotsAndForgetsTheSavedCopy) {
    InfoTD::setHeroPrepare(1, heroes[0]);
    save();
    const std::int64_t player = *InfoUser::getID();
    const auto loginStep = [] {
        bool done = false;
        // The callback must run before checkPlayer returns, as no frame passes before the flag is
        // checked.
        InfoTD::checkPlayer([&done] { done = true; }, {});
        EXPECT_TRUE(done);
    };
    loginStep();
    EXPECT_EQ(InfoTD::countHeroPrepare(), 1) << "the same player keeps the slots";

    // Only the id changes, which is enough for the check to see another player.
    InfoUser::mergeRawData(proto::userInfo{.id = player + 1});
    loginStep();
    EXPECT_EQ(InfoTD::countHeroPrepare(), 0);
    save();
    EXPECT_EQ(requests<proto::td_update>().size(), 2U) << "with no saved copy even empty slots go out";
}

TEST_F(TdModel, TheLoginRunsThePlayerCheck) {
    InfoTD::setHeroPrepare(1, heroes[0]);
    InfoUser::mergeRawData(proto::userInfo{.id = *InfoUser::getID() + 1});
    InfoTD::checkPlayer([] {}, {});
    // The check above has taken id + 1 as the player and emptied the slots. Filling one again
    // gives the login something to clear: the reload brings back the real id, which differs from
    // the remembered one.
    InfoTD::setHeroPrepare(1, heroes[0]);
    reload();
    EXPECT_EQ(InfoTD::countHeroPrepare(), 0) << "the loading found the account's own player again";
}

TEST_F(TdModel, AClientStartedAgainHoldsNothingOfTheLastRunsSlotsOrDeployMap) {
    InfoTD::setHeroPrepare(1, heroes[0]);
    InfoTD::setDeploy(2, heroes[0]);
    save();
    InfoTD::init();
    EXPECT_EQ(InfoTD::countHeroPrepare(), 0);
    EXPECT_TRUE(InfoTD::getDeployMap().empty());
    save();
    ASSERT_EQ(requests<proto::td_update>().size(), 2U) << "a new run has no saved copy, so even empty slots go out";
    EXPECT_THAT(sentSlots(1), testing::Each(0));
}

TEST_F(TdModel, TheDeployMapHoldsOneHeroASpotUntilReset) {
    InfoTD::setDeploy(3, heroes[0]);
    InfoTD::setDeploy(3, heroes[1]);
    InfoTD::setDeploy(5, heroes[2]);
    EXPECT_EQ(InfoTD::getDeploy(3), heroes[1]);
    EXPECT_EQ(InfoTD::getDeploy(std::nullopt), std::nullopt);
    EXPECT_EQ(InfoTD::getHeroDeploy(heroes[2]), 5);
    // heroes[1] took spot 3 from heroes[0], who then stands nowhere.
    EXPECT_EQ(InfoTD::getHeroDeploy(heroes[0]), std::nullopt);
    InfoTD::removeDeploy(5);
    EXPECT_EQ(InfoTD::getHeroDeploy(heroes[2]), std::nullopt);
    // heroes[1] is still on spot 3 here, so the reset has something to clear.
    InfoTD::reset();
    EXPECT_TRUE(InfoTD::getDeployMap().empty());
}

}
