#include "driver/game_fixture.h"
#include "model/building/info_building.h"
#include "model/pet/info_pet_feed.h"
#include "proto/pet.h"
#include "rules/pet_feed.h"
#include "runtime/csv_parser.h"
#include "runtime/random.h"
#include "runtime/sheet_util.h"
#include "runtime/time.h"
#include "standin/building.h"
#include "standin/item.h"
#include "standin/pet.h"

#include <cmath>

namespace {

// The fox kit's products: stardust, 2 tries at 0.5, and fox spirit, "1~3" tries at 0.3. Its snacks are 510101 (10
// points), 510102 (25) and 510103 (40).
constexpr int kFoxKit = 200010, kStardust = 520000, kFoxSpirit = 520001, kBiscuit = 510101, kJerky = 510001;
constexpr std::int64_t kDay = 86400;

using Done = std::function<void()>;

/// Calls `done` on any reply.
auto replied(Done done) {
    return [done](const auto&) { done(); };
}

class PetFeedModel : public GameFixture {
protected:
    PetId addPet(int baseID = kFoxKit) {
        standin::setBuildingLevel(account(), InfoBuilding::TAG::PET,
                                  *InfoBuilding::getBuildingMaxLevel(InfoBuilding::TAG::PET));
        return standin::addPet(account(), baseID, 2, false);
    }

    /// Logs in with these spots; the stand-in fills the others.
    void logInWith(std::vector<proto::petFeedInfo> spots) {
        // The id joins account and position: spot 3 of account 5 would be 53. The state has to be
        // in place before logIn(), which brings it to the client.
        for (proto::petFeedInfo& spot : spots) spot.id = account().id() * 10 + spot.pos;
        account().state<proto::petFeedState>().list = std::move(spots);
        logIn();
    }

    static std::int64_t now() { return static_cast<std::int64_t>(Time::now()); }

    /// The error of a refused request, or "" once it succeeded.
    template <class Send>
    std::optional<std::string> outcomeOf(Send send) {
        // Stays empty until one of the callbacks runs, so a request without an answer fails the
        // wait and cannot pass for a success.
        std::optional<std::string> outcome;
        send(Done([&] { outcome = ""; }), OnError([&](const std::string& err) { outcome = err; }));
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        return outcome;
    }
};

TEST_F(PetFeedModel, TheWaitingProductsAreDrawnFromEachSpotsSeedAndTheClaimGrantsExactlyThem) {
    const double seed = 4242;
    // By hand, in the order of the draws, at a satisfaction that counts as 100: stardust's 4 tries always succeed,
    // then one draw for the fox spirit's range, then its tries at 0.6.
    Random random(seed);
    // Satisfaction 100 doubles both tries and chance: 2 at 0.5 become 4 at 1. The draws are made
    // even though their outcome is certain, since leaving them out would shift the later ones.
    for (int i = 0; i < 4; ++i) random.next();
    const Row fox = CsvParser::findCsvData("pet", kFoxKit);
    // If the range "1~3" yields 2, there are 4 tries at 0.6 instead of 2 at 0.3.
    const double tries = std::ceil(*SheetUtil::getNumber(fox["base_num_2"], random) * 2);
    int spirits = 0;
    for (int i = 0; i < tries; ++i) spirits += random.next() < 0.6 ? 1 : 0;
    EXPECT_EQ(PetFeedRules::products(kFoxKit, seed, 150), PetFeedRules::products(kFoxKit, seed, 100));

    // Two spots alike add up; a spot naming no sheet row yields nothing and spoils nothing.
    const auto waiting = [&](int pos, std::int64_t row) {
        return proto::petFeedInfo{.pos = pos, .reward_pet_id = row, .reward_seed = 4242, .reward_feed = 150};
    };
    // Spots 1 and 2 share the seed, so both bring the same 4 stardust and the same number of
    // spirits, which makes 8 stardust and twice the spirits.
    logInWith({waiting(1, kFoxKit), waiting(2, kFoxKit), waiting(3, 999999)});
    std::map<int, int> expected{{kStardust, 8}};
    if (spirits > 0) expected[kFoxSpirit] = 2 * spirits;
    std::map<int, int> listed;
    for (const auto& product : InfoPetFeed::rewardList()) listed[product.base_id] = product.num;
    EXPECT_EQ(listed, expected);

    const std::int64_t before = standin::held(account(), kStardust);
    std::vector<proto::serverReward> rewards;
    bool claimed = false;
    InfoPetFeed::getReward([&](const proto::pet_feed_reward::Reply& reply) {
        rewards = reply.rewards;
        claimed = true;
    });
    ASSERT_TRUE(waitUntil([&] { return claimed; }));
    EXPECT_EQ(standin::held(account(), kStardust) - before, 8);
    EXPECT_FALSE(rewards.empty());
    EXPECT_TRUE(InfoPetFeed::rewardList().empty()) << "the push clears what was claimed";
}

TEST_F(PetFeedModel, AZeroSatisfactionKeepsTheBaseTriesAndChance) {
    // 2 tries at 0.5 give 0 to 2 stardust, the same for the same seed.
    for (const double seed : {1.0, 77.0, 31337.0}) {
        const auto products = PetFeedRules::products(kFoxKit, seed, 0);
        // A product may be missing from the map when its tries brought nothing, so its presence is
        // checked before at().
        const int stardust = products.contains(kStardust) ? products.at(kStardust) : 0;
        EXPECT_LE(stardust, 2) << seed;
        EXPECT_EQ(products, PetFeedRules::products(kFoxKit, seed, 0)) << seed;
    }
}

TEST_F(PetFeedModel, SpotsAreListedInOrderAndAPetLeavesOnlyAfterAReset) {
    const PetId fresh = addPet(), settled = addPet();
    logInWith({{.pos = 1, .pet_id = fresh, .start_time = now(), .reward_time = now()},
               {.pos = 3, .pet_id = settled, .start_time = now() - 2 * kDay, .reward_time = now() - 2 * kDay}});
    const auto list = InfoPetFeed::getList();
    ASSERT_EQ(list.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list[i].pos, i + 1);
    EXPECT_FALSE(InfoPetFeed::canOff(1));
    EXPECT_FALSE(InfoPetFeed::canOff(2)) << "an empty spot";
    EXPECT_TRUE(InfoPetFeed::canOff(3));
    EXPECT_EQ(InfoPetFeed::inFeed(settled), 3);
    // An empty spot holds pet id 0, and a search for 0 must not find it.
    EXPECT_FALSE(InfoPetFeed::inFeed(0));
    EXPECT_EQ(InfoPetFeed::getFeedMap(), (std::set<PetId>{fresh, settled}));
    EXPECT_EQ(InfoPetFeed::getPetList().size(), 2u);

    const auto takeOff = [](int pos) {
        return [pos](Done done, OnError err) { InfoPetFeed::off(pos, replied(done), err); };
    };
    EXPECT_EQ(outcomeOf(takeOff(1)), "pet_feed_cannot_off");
    EXPECT_EQ(outcomeOf(takeOff(3)), "");
    EXPECT_FALSE(InfoPetFeed::inFeed(settled)) << "the push before the reply took it off";
    EXPECT_TRUE(InfoPetFeed::getData(3)->reward_pet_id != 0) << "the ended period waits to be claimed";
}

TEST_F(PetFeedModel, TheStandInRefusesWhatIsNotThePlayersOrNotASnack) {
    const PetId fed = addPet(), spare = addPet();
    logInWith({{.pos = 1, .pet_id = fed, .start_time = now(), .reward_time = now(), .feed = 20}});
    standin::grant(account(), {{kBiscuit, 1}, {kJerky, 1}});
    struct Case {
        const char* what;
        std::function<void(Done, OnError)> send;
        std::string err;
    };
    // The cases run in order and build on one another: the one biscuit is spent just before "no
    // snack left", and spot 2 stays empty until the spare pet takes it at the end.
    const Case cases[] = {
        {"another's pet", [&](Done done, OnError err) { InfoPetFeed::on(2, 987654321, replied(done), err); },
         "bad_request"},
        {"a pet already fed", [&](Done done, OnError err) { InfoPetFeed::on(2, fed, replied(done), err); },
         "pet_feed_in_feed"},
        {"not its snack", [&](Done done, OnError err) { InfoPetFeed::feed(1, kJerky, replied(done), err); },
         "pet_feed_no_snack"},
        {"an empty spot", [&](Done done, OnError err) { InfoPetFeed::feed(2, kBiscuit, replied(done), err); },
         "bad_request"},
        {"its snack", [&](Done done, OnError err) { InfoPetFeed::feed(1, kBiscuit, replied(done), err); }, ""},
        {"no snack left", [&](Done done, OnError err) { InfoPetFeed::feed(1, kBiscuit, replied(done), err); },
         "item_short"},
        {"a spare pet on an empty spot", [&](Done done, OnError err) { InfoPetFeed::on(2, spare, replied(done), err); },
         ""},
    };
    for (const Case& test : cases) EXPECT_EQ(outcomeOf(test.send), test.err) << test.what;
    EXPECT_EQ(InfoPetFeed::getData(1)->feed, 30) << "the biscuit's 10 points";
    EXPECT_EQ(InfoPetFeed::inFeed(spare), 2);
}

TEST_F(PetFeedModel, ASettlementCheckIsSentOnlyWhenAFedPetHasSomethingToSettle) {
    // The reward time lies three days back, but without a pet there is nothing to settle, so
    // neither callback runs.
    logInWith({{.pos = 1, .reward_time = now() - 3 * kDay}});
    bool called = false;
    InfoPetFeed::checkReward([&](int) { called = true; }, [&](const std::string&) { called = true; });
    EXPECT_FALSE(waitUntil([&] { return called; }, 1)) << "no pet stands on a spot";

    const PetId pet = addPet();
    // The 30 points from visits move into the feed: 10 + 30 gives 40, visit_feed falls to 0 and
    // the callback is told the 30.
    logInWith({{.pos = 1, .pet_id = pet, .start_time = now(), .reward_time = now(), .feed = 10, .visit_feed = 30}});
    int given = -1;
    InfoPetFeed::checkReward([&](int visit_feed) { given = visit_feed; });
    ASSERT_TRUE(waitUntil([&] { return given >= 0; }));
    EXPECT_EQ(given, 30);
    EXPECT_EQ(InfoPetFeed::getData(1)->feed, 40);
    EXPECT_EQ(InfoPetFeed::getData(1)->visit_feed, 0);
}

TEST_F(PetFeedModel, APetThatLeftTheAccountNeitherBlocksItsSpotNorBringsProducts) {
    const PetId gone = addPet();
    logInWith({{.pos = 1, .pet_id = gone, .start_time = now() - 2 * kDay, .reward_time = now() - 2 * kDay}});
    std::erase_if(account().state<proto::petState>().list.edit(),
                  [gone](const proto::petInfo& pet) { return pet.id == gone; });
    const auto takeOff = [](Done done, OnError err) { InfoPetFeed::off(1, replied(done), err); };
    EXPECT_EQ(outcomeOf(takeOff), "");
    EXPECT_EQ(InfoPetFeed::getData(1)->pet_id, 0);
    EXPECT_EQ(InfoPetFeed::getData(1)->reward_pet_id, 0);
}

}
