#include "driver/unit_fixture.h"
#include "world/battle/war_machine.h"
#include "world/battle/war_testing.h"
#include "world/unit/figure_veil.h"

namespace {

class FigureVeilTest : public UnitFixture {
protected:
    void SetUp() override {
        UnitFixture::SetUp();
        loadOpenGround(9);
    }

    /// The party's leader alone, in the middle of the ground.
    Ref<Player> leader() {
        const auto player = walker<Player>(4, 4);
        player->fillTrain();
        return player;
    }

    /// Lets every veil come to rest.
    void settleVeils() { frames(static_cast<int>(FigureVeil::kVeilFrames) + 2); }
};

/// A figure drawn over a hero of the party turns see-through while it hides the hero's face, as the stone giant that
/// stood before the warrior in a fight and hid him whole; one that stands behind, or one that reaches no higher than
/// the hero's knees, is drawn as it is. Once it walks off it is whole again.
TEST_F(FigureVeilTest, AFigureInFrontThatHidesAHerosFaceIsSeeThrough) {
    const auto hero = leader();
    settleVeils();
    const engine::Rect face = *hero->faceOnScreen(0);
    const double inTheOpen = shareShownOf(*hero, face, "veil_hero_in_the_open");
    ASSERT_GT(inTheOpen, 0.2) << "the face is not drawn";

    const struct {
        const char* model;
        TilePos at;
        bool veils;
    } cases[] = {
        {"stone_giant", {5, 5}, true},
        {"stone_giant", {3, 3}, false},
        {"boar", {5, 5}, false},
    };
    for (const auto& [model, at, veils] : cases) {
        SCOPED_TRACE(fmt::format("{} at {},{}", model, at.x, at.y));
        const auto figure = place(model, at.x, at.y);
        settleVeils();
        ASSERT_EQ(figure->getDepth() > hero->getDepth(), at.x > 4) << "not drawn where the case puts it";
        EXPECT_EQ(figure->getDisplayedColor().a < 255, veils);
        if (veils) {
            EXPECT_GT(shareShownOf(*hero, face, fmt::format("veil_hero_behind_{}", model)), inTheOpen * 0.4)
                << "the hero does not show through";
            figure->draw(map->tileToMap(7, 1).x, map->tileToMap(7, 1).y, true);
            settleVeils();
            EXPECT_EQ(figure->getDisplayedColor().a, 255) << "still see-through once it has walked off";
        }
        figure->removeFromParent();
    }
}

/// In a battle the figure in front is what the party fights, as the stone giant that stood on the party through its
/// whole fight: it turns only a little see-through, so that the player still sees the enemy plainly and the hero
/// behind it faintly; once the battle ends it veils as anywhere else.
TEST_F(FigureVeilTest, InABattleAFigureInFrontIsOnlyALittleSeeThrough) {
    const auto hero = leader();
    settleVeils();
    const engine::Rect face = *hero->faceOnScreen(0);
    const double inTheOpen = shareShownOf(*hero, face, "veil_fight_hero_in_the_open");
    const auto giant = place("stone_giant", 5, 5);
    const auto least = [](double veil) { return 255 - veil * (255 - ClipOnMap::kSeeThroughOpacity); };

    WarMachine::testing::set({.on = true});
    settleVeils();
    EXPECT_LT(giant->getDisplayedColor().a, 255) << "the hero is hidden whole";
    EXPECT_GE(giant->getDisplayedColor().a, std::floor(least(FigureVeil::kFightVeil))) << "the enemy is a ghost";
    const double behind = shareShownOf(*hero, face, "veil_fight_hero_behind_the_giant");
    EXPECT_GT(behind, 0.0) << "the hero does not show through";
    EXPECT_LT(behind, inTheOpen);

    WarMachine::testing::set({.on = false});
    settleVeils();
    EXPECT_LE(giant->getDisplayedColor().a, std::ceil(least(1))) << "not see-through as outside a battle";
    // A battle that starts while it is see-through brings it back to the battle's veil.
    WarMachine::testing::set({.on = true});
    settleVeils();
    EXPECT_GE(giant->getDisplayedColor().a, std::floor(least(FigureVeil::kFightVeil)));
    WarMachine::testing::set({.on = false});
}

}
