// The guild battle's view: every fighter of both armies, and the boss with its head, stands whole in the view and
// clear of the battle's screen at each shape of window.

#include "devtools/gwar/pop_gwar_test.h"
#include "driver/game_fixture.h"
#include "driver/hud_cover.h"
#include "driver/shaped_journey.h"
#include "engine/drawn_box.h"
#include "runtime/cookie.h"
#include "view/gwar/gwar_scene.h"
#include "world/gwar/gwar_play.h"
#include "world/gwar/hero_gwar.h"

#include <gmock/gmock.h>

#include <set>

namespace {

class GuildBattleView : public ShapedJourney<GameFixture> {
protected:
    void SetUp() override {
        ShapedJourney<GameFixture>::SetUp();
        standInCamp();
    }

    /// Every fighter on the field whose figure the view cuts or the battle's screen draws over, once each.
    void judge(const std::string& what, std::set<std::string>& cut) {
        const Ref<GwarScene> scene = GwarScene::running();
        ASSERT_TRUE(scene);
        const Ref<engine::Node> screen =
            find(scene->data.type == GwarCore::TYPE::PVE ? "frame_gwar_pve" : "frame_gwar");
        ASSERT_TRUE(screen);
        const HudCover cover = HudCover::ofTheScreen(*screen);
        for (const auto& [id, unit] : scene->gplay->unitMap) {
            if (unit->isDead()) continue;
            if (const auto why = cover.cutOf(engine::drawnBox(*unit))) {
                cut.insert(fmt::format("{}: fighter {} of camp {} {}", what, id, unit->gwarCamp, *why));
            }
        }
    }

    void watch(const std::string& what) {
        std::set<std::string> cut;
        // At their places after the march in, then through the first rounds.
        frames(60 * 4);
        judge(what, cut);
        shot("guild_battle_view_" + what + "_" + suffix());
        for (int step = 0; step < 6; ++step) {
            frames(60);
            judge(what, cut);
        }
        EXPECT_THAT(cut, testing::IsEmpty());
    }
};

TEST_P(GuildBattleView, EveryFighterOfTwoFullArmiesStandsClearOfTheScreen) {
    Cookie::set("POP_gwar_test_team1", Value("6,6,6"), true);
    Cookie::set("POP_gwar_test_team2", Value("6,6,6"), true);
    POP_gwar_test::open();
    settle();
    tap("pop_gwar_test.bt_scene");
    settle();
    ASSERT_TRUE(GwarScene::running());
    watch("war");
}

TEST_P(GuildBattleView, TheBossAndTheArmyStandClearOfTheBossCard) {
    Cookie::set("POP_gwar_pve_test_battle", Value(1), true);
    Cookie::set("POP_gwar_pve_test_team1", Value("6,6,6"), true);
    POP_gwar_pve_test::open();
    settle();
    tap("pop_gwar_pve_test.bt_scene");
    settle();
    ASSERT_TRUE(GwarScene::running());
    watch("boss");
}

INSTANTIATE_TEST_SUITE_P(, GuildBattleView,
                         testing::Values(Shape{1136, 640, true}, Shape{960, 640, true}, Shape{1422, 640, true},
                                         Shape{720, 720, true}),
                         nameOf);

}
