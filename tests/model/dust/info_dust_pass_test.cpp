/*
 * Tests the season pass: how claim marks are packed into words, which rewards can be claimed at a
 * given experience, and what the red dot counts. Experience comes from the season record in
 * InfoDust, while marks and the purchase come from InfoDustPass, so tests feed both before reading
 * the claim list.
 */
#include "driver/game_fixture.h"
#include "model/dust/info_dust.h"
#include "model/dust/info_dust_pass.h"
#include "proto/dust.h"

#include <gmock/gmock.h>

namespace {

using DustPass = GameFixture;
using Claim = std::pair<std::int64_t, std::int64_t>;

constexpr int kSeason = 1;

// Replaces the season list with a single record that carries nothing but the experience.
void setExp(std::int64_t exp) {
    InfoDust::onQuery({.list = std::vector{proto::dustSeasonRecord{.base_id = kSeason, .exp = exp}}});
}

std::vector<Claim> claims() {
    std::vector<Claim> list;
    for (const auto& claim : InfoDustPass::claimableList(kSeason)) list.emplace_back(claim.is_pay, claim.id);
    return list;
}

TEST_F(DustPass, ClaimMarksLieThirtyToAWord) {
    logIn();
    // Bits 30 of word 1, 1 of word 2 and 30 of word 2.
    proto::dustPassInfo marks;
    // Words count from 1 and reward ids from 1. Id n lies in word (n - 1) / 30 + 1 at bit (n - 1)
    // % 30, so 30 is bit 29 of word 1, 31 is bit 0 of word 2 and 60 is bit 29 of word 2. The
    // neighbours 29, 32, 59 and 61 catch a shift by one.
    marks.free_record[1] = std::int64_t{1} << 29;
    marks.free_record[2] = (std::int64_t{1} << 0) | (std::int64_t{1} << 29);
    InfoDustPass::onQuery(marks);
    for (const int id : {30, 31, 60}) EXPECT_NE(InfoDustPass::getRecord(id), 0) << id;
    for (const int id : {29, 32, 59, 61}) EXPECT_EQ(InfoDustPass::getRecord(id), 0) << id;
    EXPECT_EQ(InfoDustPass::getRecord(30, true), 0) << "the paid track has its own words";
    EXPECT_FALSE(InfoDustPass::isPaid(kSeason)) << "an absent field reads 0";

    proto::dust_pass_sync push;
    push.paid[kSeason] = 1;
    InfoDustPass::sync(push);
    EXPECT_TRUE(InfoDustPass::isPaid(kSeason));
    EXPECT_NE(InfoDustPass::getRecord(31), 0) << "a push leaves the fields it lacks";
}

TEST_F(DustPass, TheClaimListWalksTheLevelsReachedFreeFirstAndTheRedDotCountsRows) {
    logIn();
    InfoDustPass::onQuery({});
    setExp(99);
    EXPECT_TRUE(claims().empty()) << "no level reached";
    EXPECT_EQ(InfoDustPass::countRedot(kSeason), 0);
    // With nothing to claim no request may go out. settle() gives a wrongly sent one time to
    // arrive before the check.
    InfoDustPass::getRewardAll(kSeason);
    settle();
    EXPECT_TRUE(requests<proto::dust_pass_get_reward_all>().empty());

    setExp(100 + 100);
    EXPECT_THAT(claims(), testing::ElementsAre(Claim{0, 1}, Claim{0, 2}));
    ASSERT_TRUE(InfoDustPass::getNextSpReward(kSeason));
    EXPECT_EQ(InfoDustPass::getNextSpReward(kSeason).id(), 5) << "whatever the level and the purchase";

    proto::dust_pass_sync paid;
    paid.paid[kSeason] = 1;
    // Bits 0 and 1 mark the free rewards 1 and 2 as claimed, so only their paid counterparts
    // remain.
    paid.free_record[1] = 0b11;
    InfoDustPass::sync(paid);
    EXPECT_THAT(claims(), testing::ElementsAre(Claim{1, 1}, Claim{1, 2})) << "the paid rewards of the levels reached";

    // Level 12 has a paid reward alone.
    setExp(500 + 600 + 140 + 140);
    paid.free_record[1] = 0;
    // Eleven low bits mark the paid rewards 1 to 11. What remains is the free rewards 1 to 11 and
    // the paid reward 12, hence 12 entries and 12 rows. The word of 0 pushed for the free track
    // replaces the earlier 0b11.
    paid.pay_record[1] = (1 << 11) - 1;
    InfoDustPass::sync(paid);
    const auto list = claims();
    EXPECT_EQ(std::ranges::count(list, Claim{0, 12}), 0);
    EXPECT_EQ(std::ranges::count(list, Claim{1, 12}), 1);
    EXPECT_EQ(list.front(), (Claim{0, 1}));
    EXPECT_EQ(InfoDustPass::countRedot(kSeason), 12) << "a row claimable on both tracks counts once";
    EXPECT_EQ(list.size(), 11U + 1U);
}

}
