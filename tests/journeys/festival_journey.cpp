// The festival's shows on the camp: rockets, confetti, fountains and the whiteout.

#include "driver/grid_map.h"
#include "driver/screen_fixture.h"
#include "ui/ui_layout.h"
#include "ui/ui_manager.h"
#include "world/clip/festival_utils.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/unit/unit.h"

namespace {

/// The paved middle of the camp.
constexpr int kSquare = 29;

class FestivalJourney : public ScreenFixture {
protected:
    // The map is made current and loaded before a tile is turned into a map point and the unit is
    // placed there. Unit and view both start on the square, which later checks use as the place to
    // return to.
    void SetUp() override {
        ScreenFixture::SetUp();
        Map::current = map = scene()->add<Map>();
        map->load("camp");
        lookAt(*map, kSquare, kSquare);
        const MapPoint point = map->tileToMap(kSquare, kSquare);
        user->load("smith");
        user->display(map, point.x, point.y);
    }

    Ref<UILayout> addSky() {
        const auto sky = UIManager::getUI("star_sky");
        scene()->addChild(sky);
        // Counted before any show starts, so a later return to this number means that the show
        // removed everything it added.
        bareSky = sky->getChildCount();
        return sky;
    }

    Ref<Map> map;
    /// What the sky holds of its own, without a show.
    int bareSky = 0;
    Ref<Unit> user = make<Unit>();
};

TEST_F(FestivalJourney, RocketsBurstAndWriteALineWhileTheViewIsAway) {
    const auto sky = addSky();
    FestivalUtils::startHanabi(user, 1, sky);
    for (int rocket = 0; rocket < 4; ++rocket) {
        FestivalUtils::hanabiShot();
        frames(8);
    }
    // During the show the view rests ten tiles off on both axes, at tile 19, 19, while the unit
    // stays at 29, 29.
    EXPECT_EQ(MapPoint(map->x, map->y), map->tileToMap(kSquare - 10, kSquare - 10));
    ASSERT_TRUE(waitUntil([&] { return sky->component("white")->getOpacity() > 0; }));
    EXPECT_FALSE(sky->getLabelsOnFlag("flag_lines").empty());
    FestivalUtils::hanabiBoom({{250, 420}, {255, 220, 130}, 1});
    frames(28);
    shot("clips_rockets");

    FestivalUtils::stopHanabi(user);
    // The written lines go at once, with no frame run in between; the view's way back and the last
    // sky nodes need the frames that follow.
    EXPECT_TRUE(sky->getLabelsOnFlag("flag_lines").empty());
    frames(45);
    EXPECT_EQ(MapPoint(map->x, map->y), user->position());
    EXPECT_EQ(sky->getChildCount(), bareSky);
}

TEST_F(FestivalJourney, ConfettiAndOtherPlayersShowsAreCappedAndClearUp) {
    const auto sky = addSky();
    FestivalUtils::confettiShot();
    // A shot before `startConfetti` adds nothing to the sky.
    EXPECT_EQ(sky->getChildCount(), bareSky);
    FestivalUtils::confettiOnline(sky);
    const int oneShot = sky->getChildCount();
    FestivalUtils::confettiOnline(sky);
    // A second call while the first show is still up adds no further nodes.
    EXPECT_EQ(sky->getChildCount(), oneShot);

    FestivalUtils::hanabiOnline(sky);
    FestivalUtils::startConfetti(user, sky);
    for (int shots = 0; shots < 3; ++shots) {
        FestivalUtils::confettiShot();
        frames(12);
    }
    shot("clips_confetti");
    FestivalUtils::stopConfetti(user);
    frames(100);
    EXPECT_EQ(sky->getChildCount(), bareSky);
    // An empty sky is not enough: the per-frame loops must be unhooked from it as well.
    EXPECT_FALSE(sky->hasEnterFrame("hanabi_loop") || sky->hasEnterFrame("confetti_loop_online"));
}

TEST_F(FestivalJourney, AWhiteoutGoesOnWhileMapTimeIsFrozen) {
    user->getEffectGen()->castEffect("sfx:chest_drop,zhiliao_01;whiteout;freeze:70;z:10,50");
    // Frame 62 falls inside the freeze of 70, so the white shows while the height is still 0. By
    // frame 87 the freeze is over and the unit has reached 50.
    frames(62);
    EXPECT_TRUE(showsColor({100, 100}, engine::kWhite));
    EXPECT_EQ(user->z, 0);
    frames(25);
    EXPECT_EQ(user->z, 50);
}

TEST_F(FestivalJourney, AFountainLastsNinetyFramesFromTheLastUse) {
    const auto fountain = FestivalUtils::startFirework(user, 1, true);
    EXPECT_EQ(fountain->tile, map->getTile(kSquare + 1, kSquare));
    frames(60);
    // A repeat returns null instead of a second fountain, yet it restarts the first one's time.
    EXPECT_FALSE(FestivalUtils::startFirework(user, 1, true));
    // This is frame 149 since the start but only 89 since the last use, so the fountain still
    // stands; three more frames make 92 and it is gone.
    frames(89);
    EXPECT_FALSE(fountain->isCleanedUp());
    shot("clips_fountain");
    frames(3);
    EXPECT_TRUE(fountain->isCleanedUp());
}

}
