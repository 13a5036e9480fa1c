// Achievements and the battle pass: what the player does is counted, then claimed by touch.

#include "driver/game_fixture.h"
#include "model/achieve/info_achieve.h"
#include "model/tavern/info_tavern.h"
#include "proto/achieve.h"
#include "proto/tavern.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "view/achieve/frame_achieve.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

constexpr int kGold = 100100;
constexpr int kHiring = 201;
constexpr int kFirstRecruit = 2011;

class PassJourney : public GameFixture {
protected:
    std::int64_t gold() { return standin::held(account(), kGold); }

    /// The tavern's hire, as its preview sends it.
    void hireAtTheTavern() {
        const auto& offer = account().state<proto::tavernInfo>().list->at(1);
        InfoTavern::hire(2, offer.hash);
        settle();
    }

    std::string achievementRow(int rowID) {
        return rowWhere<InfoAchieve::Item>("frame_achieve.flag_list",
                                           [&](const InfoAchieve::Item& item) { return item.row.id() == rowID; });
    }
};

}

TEST_F(PassJourney, AHireIsCountedAndItsAchievementClaimed) {
    // A party of one has room to hire.
    standin::addHero(account(), standin::rollHero(account(), 1));
    standInCamp();
    hireAtTheTavern();
    EXPECT_EQ(InfoAchieve::getAchieveInfo(kHiring).count, 1) << "the stand-in counted the hire and pushed it";
    EXPECT_EQ(InfoAchieve::countRedot(), 1);

    FRAME_achieve::open();
    settle();
    EXPECT_TRUE(isShown("frame_achieve.flag_list_label[2].redot"));
    EXPECT_FALSE(isShown("frame_achieve.flag_list_label[1].redot"));
    shot("achieve_growth");
    tap("frame_achieve.flag_list_label[2].unselected");
    settle();
    shot("achieve_companions");
    const std::string recruit = achievementRow(kFirstRecruit);
    tap(recruit + ".flag_name");
    settle();
    EXPECT_EQ(topPopUp(), "frame_achieve") << "only the reward slot claims";

    const auto before = gold();
    tap(recruit + ".bg");
    settle();
    EXPECT_TRUE(showsText("成就奖励"));
    shot("achieve_reward");
    EXPECT_EQ(gold(), before + 800);
    tapOutside();
    settle();
    EXPECT_EQ(InfoAchieve::getAchieveInfo(kHiring).step, 1);
    EXPECT_EQ(InfoAchieve::countRedot(), 0);
    EXPECT_EQ(text("frame_achieve.flag_desc"), "已完成成就：1");

    tap(achievementRow(2012) + ".bg");
    EXPECT_THAT(takeToasts(), ElementsAre("达成后可领取"));
}

TEST_F(PassJourney, TheAchievementsReadInEnglish) {
    setLanguage("en");
    standin::addHero(account(), standin::rollHero(account(), 1));
    standInCamp();
    hireAtTheTavern();
    FRAME_achieve::open();
    settle();
    shot("achieve_growth_en");
    tap("frame_achieve.flag_list_label[2].unselected");
    settle();
    tap(achievementRow(kFirstRecruit) + ".bg");
    settle();
    EXPECT_TRUE(showsText("Achievement rewards"));
    shot("achieve_reward_en");
    tapOutside();
    settle();
    EXPECT_EQ(text("frame_achieve.flag_desc"), "Achievements done: 1");
    EXPECT_TRUE(showsNoChinese());
    shot("achieve_companions_en");
}
