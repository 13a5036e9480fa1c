// The army's layout rule, and the auto fill's counts within the army size.

#include "driver/game_fixture.h"
#include "proto/union.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/union/war_army_buff.h"
#include "view/union/war_army_formation.h"
#include "view/union/war_army_ready.h"

#include <gmock/gmock.h>

using testing::ElementsAreArray;

namespace {

constexpr int W = GwarCore::JOB::W, A = GwarCore::JOB::A, M = GwarCore::JOB::M;
constexpr int kWarrior = 100020, kRanger = 100030, kMage = 100040;

GwarArmyRef record(int job, std::int64_t uid = 0, std::int64_t score = 0) {
    auto info = std::make_shared<proto::gwarHeroInfo>();
    info->uid = uid;
    info->score = score;
    info->base_id = job == W ? kWarrior : job == A ? kRanger : kMage;
    return std::make_shared<GwarArmyHero>(GwarArmyHero{.hero = {.info = info, .job = job}});
}

/// "line,column" of each record, warriors, then mages, then archers.
std::vector<std::string> arranged(int warriors, int mages, int archers) {
    GwarJobTeam team{{W, {}}, {A, {}}, {M, {}}};
    for (const auto& [job, count] : {std::pair{W, warriors}, {M, mages}, {A, archers}}) {
        for (int n = 0; n < count; ++n) team[job].push_back(record(job));
    }
    FRAME_gwar_ready::arrangeTeam(team);
    std::vector<std::string> places;
    for (const int job : {W, M, A}) {
        for (const GwarArmyRef& each : team[job]) places.push_back(fmt::format("{},{}", each->y, each->x));
    }
    return places;
}

TEST(GwarArmyLayout, EachJobStartsALineOfItsOwnFilledFromTheMiddle) {
    struct Case {
        int warriors, mages, archers;
        std::vector<std::string> places;
    };
    for (const Case& test : std::initializer_list<Case>{
             {0, 0, 0, {}},
             {6, 0, 0, {"1,3", "1,2", "1,4", "1,1", "1,5", "2,3"}},
             {1, 1, 1, {"1,3", "2,3", "3,3"}},
             {7, 0, 3, {"1,3", "1,2", "1,4", "1,1", "1,5", "2,3", "2,2", "3,3", "3,2", "3,4"}},
             {0, 2, 5, {"1,3", "1,2", "2,3", "2,2", "2,4", "2,1", "2,5"}},
         }) {
        SCOPED_TRACE(fmt::format("{} {} {}", test.warriors, test.mages, test.archers));
        EXPECT_THAT(arranged(test.warriors, test.mages, test.archers), ElementsAreArray(test.places));
    }
}

class GwarArmyAuto : public GameFixture {
protected:
    Ref<FRAME_gwar_formation_auto> open(int warriors, int archers, int mages) {
        std::vector<GwarArmyRef> all;
        std::int64_t uid = 0;
        for (const auto& [job, count] : {std::pair{W, warriors}, {A, archers}, {M, mages}}) {
            for (int n = 0; n < count; ++n, ++uid) all.push_back(record(job, uid, 100 + uid % 7));
        }
        const auto pop =
            make<FRAME_gwar_formation_auto>(all, [this](const std::vector<GwarArmyRef>& team) { chosen_ = team; });
        PopManager::open(pop);
        settle();
        return pop;
    }

    std::vector<GwarArmyRef> chosen_;
};

TEST_F(GwarArmyAuto, CountsStartAtTenAndStayWithinTheArmySize) {
    logIn();
    const auto pop = open(25, 3, 0);
    EXPECT_EQ(pop->chosenCount(1), 10);
    EXPECT_EQ(pop->chosenCount(2), 3);
    EXPECT_EQ(pop->chosenCount(3), 0);
    // The mage row has no heroes, so its slider has no travel.
    EXPECT_EQ(pop->flag("flag_bar_3").width, pop->component("bar_3")->width);

    // The army holds 15: with 3 of the others, the warriors can reach 12 of their 25.
    pop->moveSlider(1, 1.0);
    EXPECT_EQ(pop->chosenCount(1), 12);
    pop->moveSlider(1, std::nan(""));
    EXPECT_EQ(pop->chosenCount(1), 0);
    pop->moveSlider(1, 0.5);
    EXPECT_EQ(pop->chosenCount(1), 12);
    pop->moveSlider(2, 1.0);
    EXPECT_EQ(pop->chosenCount(2), 3);
    // All of a job stands the knob at the end of its row's track, and a job with none keeps it, disabled, at the start.
    const auto box = [&](const std::string& tag, int row) {
        return pop->component(tag + std::to_string(row))->getScreenBox();
    };
    EXPECT_NEAR(box("bar_", 2).right(), box("bar_bg_", 2).right(), 0.5);
    EXPECT_NEAR(box("bar_", 3).x, box("bar_bg_", 3).x, 0.5);
    EXPECT_EQ(pop->component("bar_3")->getColor(), Style::gray);
    EXPECT_EQ(pop->component("bar_2")->getColor(), Style::white);

    // The best by score of each job, warriors first.
    tap("frame_gwar_formation_auto.bt_confirm");
    settle();
    ASSERT_EQ(chosen_.size(), 15u);
    for (std::size_t n = 1; n < 12; ++n) EXPECT_GE(*chosen_[n - 1]->hero.info->score, *chosen_[n]->hero.info->score);
    EXPECT_EQ(chosen_.back()->hero.job, A);
}

TEST_F(GwarArmyAuto, WhenTheOtherRowsFillTheArmyAMovedRowGetsNone) {
    logIn();
    patchSheet("union_config", "union_war_army_num", "value", 12);
    const auto pop = open(20, 10, 10);
    EXPECT_EQ(pop->chosenCount(1), 10);
    EXPECT_EQ(pop->chosenCount(2), 10);
    pop->moveSlider(3, 1.0);
    EXPECT_EQ(pop->chosenCount(3), 0);
    // An empty reserve gives every slider no travel.
    const auto empty = open(0, 0, 0);
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(empty->flag("flag_bar_" + std::to_string(row)).width,
                  empty->component("bar_" + std::to_string(row))->width);
    }
}

}

namespace {

class GwarSupport : public GameFixture {};

TEST_F(GwarSupport, ASavedChoiceIsShownAsSavedEvenOverTheLimitOrGoneFromTheSheet) {
    logIn();
    // 99 is no buff: the screen counts as changed, and would save the choice without it.
    const auto screen = make<FRAME_gwar_buff>(nullptr, std::vector<std::int64_t>{1, 3, 99}, 10);
    PopManager::open(screen);
    settle();
    const FRAME_gwar_buff::Changed state = screen->checkChanged();
    EXPECT_TRUE(state.changed);
    EXPECT_EQ(state.ids, (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(text("frame_gwar_buff.flag_point"), "支援点数 15/10");
    EXPECT_TRUE(find("frame_gwar_buff.bt_confirm")->isVisible());
    EXPECT_FALSE(find("frame_gwar_buff.bt_close")->isVisible());
}

}
