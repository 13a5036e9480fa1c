// The tavern, played by touch in the camp: its offers, a hire, the chances, and the refresh by hand and by target.

#include "driver/game_fixture.h"
#include "driver/shaped_journey.h"
#include "engine/director.h"
#include "model/tavern/info_tavern.h"
#include "proto/tavern.h"
#include "standin/building.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "view/hud/frame_dungeon.h"
#include "view/ring/nav_base.h"
#include "view/tavern/frame_tavern.h"
#include "world/clip/clip_on_map.h"
#include "world/map/map.h"
#include "world/unit/hero.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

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

namespace {

constexpr int kTavernKeeper = 10001;

struct ShapeAndLanguage {
    Shape shape;
    const char* language;
};

/// The tavern opened from its ring, with the live events on, at a window's shape and in a language.
class TavernJourneyBeside : public GameFixture, public testing::WithParamInterface<ShapeAndLanguage> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        serverOptions.liveEvents = true;
        const auto& [shape, language] = GetParam();
        if (std::string(language) == "en") setLanguage("en");
        if (shape.isWindow) {
            setWindowSize(shape.width, shape.height);
        } else {
            setViewSize(shape.width, shape.height);
        }
    }

    std::string suffix() const { return fmt::format("{}_{}", nameOf({GetParam().shape, 0}), GetParam().language); }
};

std::vector<ShapeAndLanguage> shapesAndLanguages() {
    std::vector<ShapeAndLanguage> cases;
    for (const Shape shape : {Shape{960, 640}, Shape{1136, 640}, Shape{1280, 720}, Shape{720, 720, true}}) {
        for (const char* language : {"cn", "en"}) cases.push_back({shape, language});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(, TavernJourneyBeside, testing::ValuesIn(shapesAndLanguages()), [](const auto& info) {
    return fmt::format("{}_{}", nameOf({info.param.shape, 0}), info.param.language);
});

}

/// The chip of the raised chances stands over the map beside the panel, where the view has closed in on the keeper and
/// the party that walked up to him: it leaves the player's plate and the party's heroes in sight, and they leave it
/// to be read, where the party stands as it walked up and where its leader stands with the plate on the chip's place.
/// It lay over the plate at the view's top.
TEST_P(TavernJourneyBeside, TheChipOfRaisedChancesLeavesThePartyAndItsPlateInSight) {
    standInCampPastTheTutorial();
    walkUpTo(kTavernKeeper);
    const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
    ASSERT_TRUE(ring) << "the tavern's ring is open";
    tap(ring->component("button_1"));
    settle();
    ASSERT_EQ(topPopUp(), "frame_tavern");
    ASSERT_TRUE(isShown("frame_tavern.probup.bg")) << "the live events raise the tavern's chances";
    const auto expectClear = [&](const std::string& when) {
        const engine::Rect chip = find("frame_tavern.probup.bg")->getScreenBox();
        const engine::Size view = engine::Director::viewSize();
        EXPECT_TRUE(chip.x >= 0 && chip.y >= 0 && chip.top() <= view.height &&
                    chip.right() <= find("frame_tavern.bg")->getScreenBox().x)
            << when << ": the chip at " << chip.x << "," << chip.y << " leaves the room beside the panel";
        const auto clearOf = [&](const std::string& what, const engine::Rect& box) {
            const engine::Rect common = chip.intersection(box);
            EXPECT_FALSE(common.width > 0.5 && common.height > 0.5)
                << fmt::format("{}: the chip at {:.0f},{:.0f} lies over {} at {:.0f},{:.0f} {:.0f}x{:.0f}", when,
                               chip.x, chip.y, what, box.x, box.y, box.width, box.height);
        };
        const std::optional<engine::Rect> plate = Player::current->plateOnScreen();
        ASSERT_TRUE(plate) << when << ": the player's plate";
        clearOf("the player's plate", *plate);
        for (const Ref<Hero>& hero : TeamManager::getTeam()) {
            if (const auto figure = hero->figureOnScreen(0)) clearOf("a hero", *figure);
        }
    };
    shot("tavern_probup_" + suffix());
    expectClear("as the party walked up");

    const engine::Vec2 chipMiddle = find("frame_tavern.probup.bg")->getScreenBox().center();
    const engine::Vec2 plateOverFeet = Player::current->plateOnScreen()->center() - Player::current->toScreen({});
    const MapPoint at = Map::current->screenToMap(chipMiddle - plateOverFeet, true);
    Player::current->draw(at.x, at.y, true);
    frames(2);
    shot("tavern_probup_under_" + suffix());
    expectClear("with the plate on the chip's place");
}
