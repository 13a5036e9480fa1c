// The tavern, played by touch in the camp: its offers, a hire, the chances, and the refresh by hand and by target.

#include "driver/game_fixture.h"
#include "model/tavern/info_tavern.h"
#include "proto/tavern.h"
#include "standin/building.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "view/tavern/frame_tavern.h"
#include "world/clip/clip_on_map.h"
#include "world/unit/hero.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr int kGold = 100100, kTavern = 2;

class TavernJourney : public GameFixture {
protected:
    void openTavern() {
        standInCamp();
        FRAME_tavern::open({});
        settle();
        takeToasts(); // the camp's own
    }

    /// The offer's cell, by its hash.
    std::string offerRow(const std::string& hash) {
        return rowWhere<proto::tavernOffer>("frame_tavern.flag_list",
                                            [&](const proto::tavernOffer& offer) { return offer.hash == hash; });
    }

    /// The hash of that offer of the stand-in, counted from 1.
    std::string offerHash(int index) { return account().state<proto::tavernInfo>().list->at(index - 1).hash; }

    void picture(const std::string& name) {
        settle();
        shot("tavern_" + name);
    }
};

}

TEST_F(TavernJourney, HiringMarksTheOfferAnnouncesTheHeroAndGrowsTheParty) {
    standin::addHero(account(), standin::rollHero(account(), 1));
    openTavern();
    tap("frame_tavern.bt_prob");
    picture("chances");
    EXPECT_TRUE(showsText("55%"));

    const std::string hash = offerHash(2);
    tap(offerRow(hash) + ".bg");
    picture("offer");
    refuseNext<proto::tavern_hire>("hero_full");
    tap("frame_tavern_preview.bt_hire");
    settle();
    EXPECT_EQ(topPopUp(), "frame_tavern_preview");
    tap("frame_tavern_preview.bt_hire");
    picture("new_hero");
    EXPECT_EQ(topPopUp(), "frame_drop_hero");
    EXPECT_EQ(ClipOnMap::getUnitList({UnitType::kHero}).size(), 3u) << "two on the map, and the pop-up's figure";

    tap("frame_drop_hero.skill_bg");
    picture("skill_detail");
    tapOutside();
    tap("frame_drop_hero.bt_close");
    settle();
    EXPECT_TRUE(isShown(offerRow(hash) + ".hired"));
    tap(offerRow(hash) + ".bg");
    settle();
    EXPECT_EQ(topPopUp(), "frame_tavern") << "a hired offer opens nothing";
}

TEST_F(TavernJourney, TheRenewalTimerCountsWholeMinutesAndSeconds) {
    setLanguage("en");
    openTavern();
    picture("timer");
    // The offers are renewed every two hours: the minutes go on past 59 rather than turn into hours.
    EXPECT_THAT(text("frame_tavern.flag_time"), testing::MatchesRegex("New faces in 11[89]:[0-5][0-9]"));
}

TEST_F(TavernJourney, AutomaticRefreshStopsAtTheTargetQuality) {
    standin::setBuildingLevel(account(), kTavern, 2);
    standin::grant(account(), {{kGold, 20'000}});
    for (auto& offer : account().state<proto::tavernInfo>().list.edit()) offer.quality = 1;
    openTavern();
    tap("frame_tavern.quality_area");
    settle();
    tap("frame_tavern_quality.row_4");
    EXPECT_THAT(takeToasts(), ElementsAre("未开启该品质"));
    tap("frame_tavern_quality.row_2");
    picture("quality");
    tap("frame_tavern_quality.close_pb");
    settle();

    tap("frame_tavern.bt_auto");
    // Each refresh waits for its reply and for the cards to turn: the screen is never quiet until the target is met.
    ASSERT_TRUE(waitUntil([&] { return isShown("frame_tavern.bt_auto"); }));
    EXPECT_EQ(InfoTavern::getBestQuality(), 3);

    forgetRequests();
    tap("frame_tavern.bt_refresh");
    tapText("取消");
    settle();
    EXPECT_THAT(requests<proto::tavern_refresh>(), IsEmpty());
}

TEST_F(TavernJourney, ARefreshByHandDealsNewOffersAndCountsItself) {
    standin::grant(account(), {{kGold, 20'000}});
    openTavern();
    const std::string before = offerHash(1);
    tap("frame_tavern.bt_refresh");
    picture("refreshed");
    ASSERT_EQ(requests<proto::tavern_refresh>().size(), 1U);
    EXPECT_NE(offerHash(1), before);
    EXPECT_EQ(InfoTavern::getHeroData(1)->hash, offerHash(1)) << "the screen's offers are the stand-in's";
    EXPECT_EQ(InfoTavern::getRefreshCount(), 1);
    EXPECT_THROW(offerRow(before), Error) << "the old offer is gone from the list";
}
