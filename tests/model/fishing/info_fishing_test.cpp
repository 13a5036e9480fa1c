#include "driver/game_fixture.h"
#include "model/fishing/info_fishing.h"
#include "proto/fishing.h"
#include "runtime/time.h"
#include "standin/item.h"

namespace {

constexpr int kLake = 1;
constexpr int kWoodenRod = 1;
constexpr int kIronRod = 2;
constexpr int kIronRodItem = 7104002;
constexpr std::int64_t kDay = 86400;

class FishingModel : public GameFixture {
protected:
    /// A "fishing" event of the current run, whose info names the pond.
    static MapEventRef spotOf(const std::string& pond) {
        const auto event = make<MapEvent>();
        event->tag = "fishing";
        event->info = "id=" + pond;
        event->index = 1;
        return event;
    }

    void logInWith(proto::fishingInfo info) {
        // The record has to be in the account before logging in, because the login is what loads
        // it.
        account().state<proto::fishingAccount>().info = std::move(info);
        logIn();
    }
};

TEST_F(FishingModel, ThePondsCountIsTheLargerOfTheRunsAndTheRecordsUntilAResetPasses) {
    const auto now = static_cast<std::int64_t>(Time::now());
    struct Case {
        const char* what;
        std::optional<proto::pondRecord> record;
        int count;
        bool isLeft;
    };
    // The same count of 5 is used twice: taken now it exhausts the pond, taken two days ago it is
    // dropped to 0 because a reset lies between.
    const Case cases[] = {
        {"no record counts none", std::nullopt, 0, true},
        {"a full period leaves no fish", proto::pondRecord{.base_id = kLake, .amount_count = 5, .amount_time = now}, 5,
         false},
        {"a reset since the count empties it",
         proto::pondRecord{.base_id = kLake, .amount_count = 5, .amount_time = now - 2 * kDay}, 0, true},
    };
    for (const Case& test : cases) {
        proto::fishingInfo info;
        if (test.record) info.ponds = std::vector<proto::pondRecord>{*test.record};
        logInWith(info);
        // The spot's amount, the pond's global amount and the availability are asked separately
        // and have to agree in each case.
        const auto amount = InfoFishing::getFishAmount(spotOf("1"));
        ASSERT_TRUE(amount) << test.what;
        EXPECT_EQ(amount->count, test.count) << test.what;
        EXPECT_EQ(amount->isLeft, test.isLeft) << test.what;
        EXPECT_EQ(InfoFishing::getGlobalAmount(kLake).count, test.count) << test.what;
        EXPECT_EQ(InfoFishing::isAvailable(spotOf("1")), test.isLeft) << test.what;
    }
}

TEST_F(FishingModel, APondWithoutItsRowIsClosedWithNoFishAndAPondWithoutACapNeverRunsOut) {
    logIn();
    // Has to come before a spot is passed in: without an argument there is no pond to report on,
    // so the result is empty. An unknown pond, by contrast, gives an amount with nothing left.
    EXPECT_FALSE(InfoFishing::getFishAmount()) << "before any spot there is nothing to count";
    EXPECT_FALSE(InfoFishing::isAvailable());
    const MapEventRef nowhere = spotOf("99");
    EXPECT_FALSE(InfoFishing::isAvailable(nowhere));
    EXPECT_FALSE(InfoFishing::checkOpenTime(nowhere));
    EXPECT_FALSE(InfoFishing::getFishAmount(nowhere)->isLeft);
    EXPECT_FALSE(InfoFishing::getGlobalAmount(99).pond);

    patchSheet("fishing_pond", "1", "amount", 0);
    const auto now = static_cast<std::int64_t>(Time::now());
    proto::fishingInfo info;
    // The count is dated now, so no reset can empty it; 40 fish caught still leave the pond open.
    info.ponds = std::vector<proto::pondRecord>{{.base_id = kLake, .amount_count = 40, .amount_time = now}};
    InfoFishing::onQuery(info);
    EXPECT_TRUE(InfoFishing::getFishAmount(spotOf("1"))->isLeft) << "a cap of 0 is no cap";
}

TEST_F(FishingModel, TheChosenRodStaysInUseUnlessAPushClearsIt) {
    proto::fishingInfo info;
    info.rod_id = kIronRod;
    logInWith(info);
    EXPECT_EQ(InfoFishing::getRod().id(), kIronRod) << "a chosen rod is in use even when it is not owned";
    // The list holds owned rods only, so the chosen iron rod is not in it.
    EXPECT_EQ(InfoFishing::getRodList().size(), 1u);
    proto::fishingInfo push;
    // An explicit 0 clears the choice, and the wooden rod takes over.
    push.rod_id = 0;
    InfoFishing::sync(push);
    EXPECT_EQ(InfoFishing::getRod().id(), kWoodenRod) << "no choice falls back to the first rod owned";
}

TEST_F(FishingModel, TheRodChoiceChangesWithThePushAndARecordAnswersTwiceOnceCached) {
    standin::grant(account(), {{kIronRodItem, 1}});
    logIn();
    bool isSet = false;
    InfoFishing::setRod(kIronRod, [&] { isSet = true; });
    ASSERT_TRUE(waitUntil([&] { return isSet; }));
    EXPECT_EQ(InfoFishing::getRod().id(), kIronRod);

    int answers = 0;
    InfoFishing::getRecord(1, [&](const auto&) { ++answers; });
    ASSERT_TRUE(waitUntil([&] { return answers == 1; }));
    // With a cached record the callback runs twice, once inside the call (2) and once for the
    // server's reply (3), so whatever it captures has to outlive both.
    InfoFishing::getRecord(1, [&](const auto&) { ++answers; });
    EXPECT_EQ(answers, 2) << "the cached answer comes at once";
    ASSERT_TRUE(waitUntil([&] { return answers == 3; })) << "and the server's after it";
}

}
