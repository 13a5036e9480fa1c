// The stand-in's first week: targets count what the player does, the equipment targets only when the client asks, and
// claims pay once, in the open period and on an open day.

#include "driver/server_fixture.h"
#include "proto/achieve.h"
#include "proto/equip.h"
#include "standin/achieve.h"
#include "standin/equip.h"
#include "standin/frame/server.h"
#include "standin/hero.h"
#include "standin/item.h"

namespace {

constexpr std::int64_t kDay = 86400;
/// Day 1: 1101 hire 1 (10 points), 1103 the lowest enhance of a hero's four pieces reaches 1 (20 points).
constexpr int kHire = 1101, kHeroEnhance = 1103, kDayThree = 1301;
constexpr int kGold = 100100;

class StandInFirstWeek : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        client_ = &server().addRobot(server().createAccount("newcomer"));
    }

    standin::Account& account() { return *client_->account(); }

    std::int64_t countOf(int id) {
        for (const auto& target : *account().state<proto::firstAchieveInfo>().list)
            if (target.base_id == id) return target.count;
        return 0;
    }

    standin::Client* client_ = nullptr;
};

TEST_F(StandInFirstWeek, TargetsCountAndPayOnceOnTheirDay) {
    standin::countAchieve(account(), "hire");
    EXPECT_EQ(countOf(kHire), 1);
    const std::int64_t gold = standin::held(account(), kGold);
    EXPECT_FALSE(server().ask(*client_, proto::first_achieve_get_reward{.id = kHire}).err.has());
    EXPECT_EQ(standin::held(account(), kGold), gold + 500);
    EXPECT_EQ(*server().ask(*client_, proto::first_achieve_get_reward{.id = kHire}).err, "first_achieve_claimed");

    // 10 points reach the first threshold once, on the free track; the paid one waits for the purchase.
    EXPECT_FALSE(server().ask(*client_, proto::first_achieve_get_target_reward{.id = 1}).err.has());
    EXPECT_EQ(*server().ask(*client_, proto::first_achieve_get_target_reward{.id = 1}).err, "first_achieve_claimed");
    EXPECT_EQ(*server().ask(*client_, proto::first_achieve_get_target_reward{.id = 2}).err, "first_achieve_not_due");
    EXPECT_EQ(*server().ask(*client_, proto::first_achieve_get_paid_reward{.id = 1}).err, "first_achieve_not_paid");

    // A target of a later day is not yet open; past the period nothing counts.
    account().state<proto::firstAchieveInfo>().list.edit().push_back({.base_id = kDayThree, .count = 3});
    EXPECT_EQ(*server().ask(*client_, proto::first_achieve_get_reward{.id = kDayThree}).err, "first_achieve_locked");
    server().setTime(server().now() + 7 * kDay);
    standin::countAchieve(account(), "hire");
    EXPECT_EQ(countOf(kHire), 1);
}

TEST_F(StandInFirstWeek, TheEnhanceTargetIsCountedFromTheHerosFourPiecesWhenAsked) {
    const HeroId hero = standin::addHero(account(), standin::rollHero(account(), 1));
    for (const int base : {211003, 220001, 230001, 240001}) {
        proto::equipInfo piece = standin::rollEquip(account(), base);
        piece.hero_id = hero;
        piece.enhance_level = base == 230001 ? 1 : 3;
        standin::grantEquip(account(), piece);
    }
    EXPECT_FALSE(server()
                     .ask(*client_, proto::first_achieve_fxxk_check{.id = kHeroEnhance, .params = std::vector{hero}})
                     .err.has());
    EXPECT_EQ(countOf(kHeroEnhance), 1) << "the lowest of the four";
    EXPECT_EQ(*server()
                   .ask(*client_, proto::first_achieve_fxxk_check{.id = kHeroEnhance, .params = std::vector{hero + 99}})
                   .err,
              "hero_not_exist");
    EXPECT_EQ(*server().ask(*client_, proto::first_achieve_fxxk_check{.id = kHire, .params = std::vector{hero}}).err,
              "bad_request")
        << "a target that the server counts itself";
}

}
