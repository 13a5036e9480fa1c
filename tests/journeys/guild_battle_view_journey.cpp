// The guild battle's view: every fighter of both armies, and the boss with its head, stands whole in the view and
// clear of the battle's screen at each shape of window, and so does every number that jumps over them.

#include "devtools/gwar/pop_gwar_test.h"
#include "driver/game_fixture.h"
#include "driver/hud_cover.h"
#include "driver/shaped_journey.h"
#include "engine/drawn_box.h"
#include "runtime/cookie.h"
#include "view/gwar/gwar_scene.h"
#include "world/gwar/gwar_play.h"
#include "world/gwar/hero_gwar.h"
#include "world/map/map.h"
#include "world/map/map_font.h"

#include <gmock/gmock.h>

#include <map>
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

    /// Every number over a fighter that the view cuts or the battle's screen draws over, as it first does.
    void judgeNumbers(const HudCover& cover, std::map<std::string, std::string>& cut) {
        const Ref<Map> map = Map::current.lock();
        ASSERT_TRUE(map);
        for (const engine::Rect& number : MapFont::shownOn(*map->hudHighLayer)) {
            const engine::Vec2 low = map->hudHighLayer->toScreen(number.origin());
            const engine::Vec2 high = map->hudHighLayer->toScreen({number.right(), number.top()});
            const engine::Rect drawn{low.x, low.y, high.x - low.x, high.y - low.y};
            if (const auto why = cover.cutOf(drawn)) cut.try_emplace(fmt::format("{:.0f}", drawn.x / 40), *why);
        }
    }

    void watch(const std::string& what) {
        std::set<std::string> cut;
        std::map<std::string, std::string> numbers;
        const Ref<GwarScene> scene = GwarScene::running();
        ASSERT_TRUE(scene);
        const HudCover cover =
            HudCover::ofTheScreen(*find(scene->data.type == GwarCore::TYPE::PVE ? "frame_gwar_pve" : "frame_gwar"));
        // At their places after the march in, then through the first rounds, each frame for the numbers.
        for (int frame = 0; frame < 60 * 4; ++frame) {
            frames(1);
            judgeNumbers(cover, numbers);
        }
        judge(what, cut);
        shot("guild_battle_view_" + what + "_" + suffix());
        for (int step = 0; step < 6; ++step) {
            for (int frame = 0; frame < 60; ++frame) {
                frames(1);
                judgeNumbers(cover, numbers);
            }
            judge(what, cut);
        }
        EXPECT_THAT(cut, testing::IsEmpty());
        EXPECT_THAT(numbers, testing::IsEmpty()) << "numbers over the fighters";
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
                                         Shape{720, 720, true}, Shape{1280, 720, true}),
                         nameOf);

}
