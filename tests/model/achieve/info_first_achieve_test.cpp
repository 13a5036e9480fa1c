#include "driver/game_fixture.h"
#include "model/achieve/info_first_achieve.h"
#include "model/hero/info_hero.h"
#include "proto/achieve.h"
#include "proto/hero.h"
#include "runtime/time.h"

#include <gmock/gmock.h>

namespace {

using FirstWeek = GameFixture;
using proto::firstAchieveTarget;

constexpr double kDay = 86400;
/// Day 1 holds 1101 (num 1, 10 points) to 1104; day 2 holds 1201 (num 5) and 1202 (kind 380); day 3 holds 1303,
/// whose target number is 0. The point track's thresholds are 10, 40, 80 and 140.
constexpr int kHire = 1101, kEnhance = 1102, kHeroEnhance = 1103, kTask = 1104, kEnhanceFive = 1201, kZero = 1303;

void loadWeek(int daysAgo, std::vector<firstAchieveTarget> targets, std::int64_t paid = 0, std::int64_t rewarded = 0) {
    InfoFirstAchieve::onQuery({{.list = std::move(targets),
                                .start_time = static_cast<std::int64_t>(Time::now() - daysAgo * kDay),
                                .reward_record = rewarded,
                                .paid = paid,
                                .paid_reward_record = 0}});
}

TEST_F(FirstWeek, ThePeriodCountsItsDaysFromTheStartDay) {
    logIn();
    struct Case {
        int daysAgo;
        int current;
        int left;
        bool open;
    };
    for (const Case& c : {Case{0, 1, 7, true}, Case{6, 7, 1, true}, Case{7, 8, 0, false}, Case{9, 10, -2, false}}) {
        loadWeek(c.daysAgo, {});
        EXPECT_EQ(InfoFirstAchieve::getDay().current, c.current) << c.daysAgo << " days ago";
        EXPECT_EQ(InfoFirstAchieve::getDay().last, 3);
        EXPECT_EQ(InfoFirstAchieve::getTargetDayLeft(), c.left) << c.daysAgo << " days ago";
        EXPECT_EQ(InfoFirstAchieve::isOpening(), c.open) << c.daysAgo << " days ago";
    }
}

TEST_F(FirstWeek, CompleteTargetsOfOpenDaysCountPointsAndRedDots) {
    logIn();
    // On day 1: one complete unclaimed, one claimed, one over its number; a complete day-2 target waits for its day.
    loadWeek(0, {{.base_id = kHire, .count = 1, .rewarded = 0},
                 {.base_id = kEnhance, .count = 1, .rewarded = 1},
                 {.base_id = kTask, .count = 9},
                 {.base_id = kEnhanceFive, .count = 5}});
    EXPECT_EQ(InfoFirstAchieve::getProgress(kTask).count, 1) << "a count above the target reads as the target";
    EXPECT_EQ(InfoFirstAchieve::getProgress(kHeroEnhance).count, 0);
    EXPECT_EQ(InfoFirstAchieve::getTargetPoint(), 30) << "claimed or not, complete targets of day 1 count";
    EXPECT_EQ(InfoFirstAchieve::countRedotDay(1), 2);
    EXPECT_EQ(InfoFirstAchieve::getDayProgress(1).complete, 3);
    EXPECT_EQ(InfoFirstAchieve::getDayProgress(1).marks, 4);
    // Targets 1101 and 1104, and the free threshold of 10 points.
    EXPECT_EQ(InfoFirstAchieve::countRedot(), 3);

    // Past the last day, every complete target counts, and a target number of 0 is reached at once.
    loadWeek(4, {{.base_id = kHire, .count = 1, .rewarded = 1}, {.base_id = kEnhanceFive, .count = 5, .rewarded = 1}});
    EXPECT_TRUE(InfoFirstAchieve::getProgress(kZero).complete());
    EXPECT_EQ(InfoFirstAchieve::getTargetPoint(), 30);
    EXPECT_EQ(InfoFirstAchieve::countRedotDay(3), 1);
}

TEST_F(FirstWeek, APaidThresholdMakesARedDotOnlyOnceBoughtAndPushesMergeByTarget) {
    logIn();
    // 40 points, the first free threshold claimed: the second free one is due.
    loadWeek(1,
             {{.base_id = kHire, .count = 1, .rewarded = 1},
              {.base_id = kEnhanceFive, .count = 5, .rewarded = 1},
              {.base_id = kHeroEnhance, .count = 1, .rewarded = 1}},
             0, 0b1);
    EXPECT_EQ(InfoFirstAchieve::getTargetPoint(), 40);
    EXPECT_EQ(InfoFirstAchieve::countRedot(), 1);
    InfoFirstAchieve::sync({{.paid = 1}});
    EXPECT_EQ(InfoFirstAchieve::countRedot(), 3) << "both paid thresholds that are reached";
    InfoFirstAchieve::sync({{.paid_reward_record = 0b10}});
    EXPECT_TRUE(InfoFirstAchieve::getPaidRecord(2));
    EXPECT_FALSE(InfoFirstAchieve::getPaidRecord(1));
    EXPECT_EQ(InfoFirstAchieve::countRedot(), 2);
    InfoFirstAchieve::sync({{.paid = 0}});
    EXPECT_FALSE(InfoFirstAchieve::isPaid()) << "a pushed 0 replaces the held value";

    // A pushed target keeps the fields that it leaves out.
    InfoFirstAchieve::sync({{.list = std::vector{firstAchieveTarget{.base_id = kHire, .count = 4}}}});
    EXPECT_TRUE(InfoFirstAchieve::getProgress(kHire).rewarded);
    EXPECT_EQ(InfoFirstAchieve::getProgress(kHire).count, 1);
    EXPECT_TRUE(InfoFirstAchieve::getRecord(1));
}

TEST_F(FirstWeek, AnEquipmentCheckAsksForEveryOpenTargetOfItsKindWhoseCountItReaches) {
    // A second target of kind 300 after one that is complete: it is examined all the same.
    patchSheet("first_achieve", "1104", "active_type", Cell::parse("300"));
    patchSheet("first_achieve", "1104", "num", Cell::parse("3"));
    hireParty();
    logIn();
    loadWeek(0, {{.base_id = kHeroEnhance, .count = 1}, {.base_id = kTask, .count = 0}});
    const HeroId hero = InfoHero::getAll().at(0)->id;
    InfoFirstAchieve::fxxkCheck300(hero);
    frames();
    const auto sent = requests<proto::first_achieve_fxxk_check>();
    ASSERT_EQ(sent.size(), 1U) << "the complete target is skipped, the other one is asked with the value 0";
    EXPECT_EQ(sent[0].id, kTask);
    EXPECT_EQ(*sent[0].params, std::vector<std::int64_t>{hero});

    forgetRequests();
    loadWeek(0, {{.base_id = kTask, .count = 2}});
    InfoFirstAchieve::fxxkCheck(kTask, 1, {hero});
    InfoFirstAchieve::fxxkCheck(kTask, 2, {hero});
    frames();
    EXPECT_EQ(requests<proto::first_achieve_fxxk_check>().size(), 1U) << "a value equal to the count is sent";
}

}
