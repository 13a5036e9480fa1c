/*
 * Drives the guild battle test panels through taps, typed fields and on-screen text, and reads the
 * running scene's own state where the screen can't tell enough. Team settings are either typed in
 * or written to cookies before a panel opens, because its fields are filled from those keys. From
 * there bt_start runs a series whose result lands in the log text, while bt_scene plays a battle
 * frame by frame in GwarScene. The speed-up flag and the current player, HUD and map are static,
 * so the order in which tests set and check them matters.
 */
#include "devtools/gwar/pop_gwar_test.h"
#include "driver/game_fixture.h"
#include "engine/input.h"
#include "runtime/app.h"
#include "runtime/cookie.h"
#include "ui/pop_manager.h"
#include "view/gwar/frame_gwar.h"
#include "view/gwar/gwar_scene.h"
#include "view/gwar/gwar_scene_links.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/frame_dungeon_battle.h"
#include "world/gwar/gwar_play.h"
#include "world/gwar/hero_gwar.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <gmock/gmock.h>

#include <map>
#include <sstream>

namespace {

/// The developer's guild battle tests, over the team of a new account.
class GuildWarJourneyTests : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        standInCamp();
    }

    // Enter ends the edit, so the next tap starts from a finished field rather than one still
    // taking keys.
    void fill(const std::string& path, const std::string& value) {
        tap(path);
        type(value);
        pressKey(engine::Key::Enter);
    }

    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        std::stringstream all(text("pop_gwar_test.flag_log"));
        for (std::string line; std::getline(all, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(GuildWarJourneyTests, ASeriesRunsWithinOneTapAndNamesTheWinner) {
    POP_gwar_test::open();
    settle();
    // The entry "x" adds no heroes: 3 + 0 + 2 gives the five that meet the single hero of the
    // second army.
    fill("pop_gwar_test.eb_team_1", "3,x,2");
    fill("pop_gwar_test.eb_team_2", "1");
    fill("pop_gwar_test.eb_num", "12");
    EXPECT_EQ(Cookie::get("POP_gwar_test_team1").text(), "3,x,2") << "each field is kept as it is typed";
    tap("pop_gwar_test.bt_start");
    // Read straight after the tap with no settle() between, so the whole series has to finish
    // inside the tap's own handling. The copy also serves below to show that a refused series
    // changes nothing.
    const std::string log = text("pop_gwar_test.flag_log");
    EXPECT_NE(log.find("测试场次:12 用时:"), std::string::npos) << log;
    EXPECT_NE(log.find("队伍:1 胜率:100%"), std::string::npos)
        << "five heroes against one of them: the first army wins every battle\n"
        << log;
    EXPECT_EQ(log.find("队伍:2"), std::string::npos) << "a camp that never wins prints no lines";
    shot("gwar_test_series_cn");

    // Buff 1 passes and 99 doesn't, so the toast names 99 alone, without the space typed before
    // it.
    fill("pop_gwar_test.eb_buff_1", "1, 99");
    tap("pop_gwar_test.bt_start");
    EXPECT_EQ(takeToasts().back(), "union_battle_buff 不存在：99");
    EXPECT_EQ(text("pop_gwar_test.flag_log"), log) << "a refused series leaves the log as it was";
    PopManager::close();
    settle();

    setLanguage("en");
    POP_gwar_test::open();
    settle();
    EXPECT_EQ(text("pop_gwar_test.eb_team_1"), "3,x,2") << "the fields come back from their keys";
    // The buff field isn't filled again: "1, 99" came back with the others, so the same refusal is
    // expected, now in English.
    tap("pop_gwar_test.bt_start");
    EXPECT_EQ(takeToasts().back(), "No such union_battle_buff: 99");
    shot("gwar_test_series_en");
}

TEST_F(GuildWarJourneyTests, RealModeWantsARecordedBattleAndASide) {
    // In real mode the first field needs a battle id and a side, and "12" has no side. The second
    // field's "12,2" has the right form but doesn't make up for it.
    Cookie::set("POP_gwar_test_team1", Value("12"), true);
    Cookie::set("POP_gwar_test_team2", Value("12,2"), true);
    POP_gwar_test::open();
    settle();
    EXPECT_FALSE(isShown("pop_gwar_test.real"));
    tap("pop_gwar_test.bt_real");
    EXPECT_TRUE(isShown("pop_gwar_test.real"));
    EXPECT_TRUE(Cookie::get("POP_gwar_test_real").boolean());
    tap("pop_gwar_test.bt_start");
    EXPECT_EQ(takeToasts().back(), "参数不对，battle_id,1或者2");
    // The scene button has to refuse the same input as the series button, before any scene starts.
    tap("pop_gwar_test.bt_scene");
    EXPECT_EQ(takeToasts().back(), "参数不对，battle_id,1或者2");
}

TEST_F(GuildWarJourneyTests, ATestBattlePlaysInTheScene) {
    Cookie::set("POP_gwar_test_team1", Value("2,1,1"), true);
    Cookie::set("POP_gwar_test_team2", Value("1,1,1"), true);
    POP_gwar_test::open();
    settle();
    // The second pass needs the panel on top again, which the end of the first pass brings about;
    // the language changes while that panel is open.
    for (const std::string lang : {"cn", "en"}) {
        if (lang == "en") setLanguage("en");
        tap("pop_gwar_test.bt_scene");
        settle();
        const Ref<GwarScene> scene = GwarScene::running();
        ASSERT_TRUE(scene);
        EXPECT_TRUE(GwarScene::data.isTest);
        EXPECT_EQ(GwarScene::data.win, 1) << "a test record names army 1";
        // 2 + 1 + 1 heroes against 1 + 1 + 1 make seven fighters.
        EXPECT_EQ(scene->gplay->unitMap.size(), 7U);
        for (int frame = 0; frame < 60 * 8; ++frame) frames(1);
        if (lang == "en") EXPECT_TRUE(showsNoChinese());
        shot("gwar_test_scene_" + lang);
        // Rounds are turned into turns to measure progress as one number. In round 1, turn 4 gives
        // exactly the bound and fails, while turn 5 passes, so the fight must be well past its
        // opening.
        EXPECT_GT(scene->gcore->turn + scene->gcore->round * GwarCore::kTurns, 4 + GwarCore::kTurns);

        // The battle screen's exit leads back to the panel, not out of the scene.
        GwarSceneLinks::openTestPopUp(GwarCore::TYPE::PVP);
        settle();
        EXPECT_EQ(topPopUp(), "pop_gwar_test");
    }
}

// At the battle's speed-up, as a player watches a war's fight, a hit fighter is tinted red only for the hit's flash:
// no fighter stays red for longer than 10 frames of the battle's clock, with the tick that begins the flash and the one
// that ends it (3 frames each).
TEST_F(GuildWarJourneyTests, AtTheSpeedUpNoFighterStaysRedPastItsHitsFlash) {
    Cookie::set("POP_gwar_test_team1", Value("3,2,2"), true);
    Cookie::set("POP_gwar_test_team2", Value("3,2,2"), true);
    POP_gwar_test::open();
    settle();
    tap("pop_gwar_test.bt_scene");
    settle();
    const Ref<GwarScene> scene = GwarScene::running();
    ASSERT_TRUE(scene);
    frames(60 * 4); // the curtain and the banner pass before the buttons take taps
    ASSERT_TRUE(isShown("frame_gwar.bt_speedup_no"));
    tap("frame_gwar.bt_speedup_no");
    settle();
    ASSERT_TRUE(FRAME_gwar::testSpeedup);
    const engine::Color red{128, 0, 0};
    // redFor holds each fighter's current unbroken stretch of red, and longest its worst one so
    // far, both keyed by unit id and counted in frames of the battle's clock.
    std::map<int, double> redFor;
    std::map<int, double> longest;
    int hits = 0;
    for (int frame = 0; frame < 60 * 10; ++frame) {
        frames(1);
        for (const auto& [id, unit] : scene->gplay->unitMap) {
            // Any other colour ends the stretch, so two separate hits are never added together.
            if (unit->getColor() != red) {
                redFor[id] = 0;
                continue;
            }
            // A zero means the fighter wasn't red on the previous frame, so this counts flashes as
            // they begin. A second hit during a flash isn't counted again.
            if (redFor[id] == 0) ++hits;
            // One drawn frame advances the battle by several of its own frames at the speed-up, so
            // adding 1 here would understate the time spent red.
            redFor[id] += MapFrameManager::getFrameSpeed();
            longest[id] = std::max(longest[id], redFor[id]);
        }
    }
    // The flag is static and outlives this test, so it is cleared before the checks to keep later
    // battles at normal speed.
    FRAME_gwar::testSpeedup = false;
    // Without this, a fight in which nobody turned red would leave longest empty and the loop
    // below would pass having checked nothing.
    EXPECT_GT(hits, 10) << "the armies fought";
    // The bound is 16. At 3 frames a tick, five red ticks make 15 and pass, while six make 18 and
    // fail.
    for (const auto& [id, frames] : longest) EXPECT_LE(frames, 10 + 2 * 3) << "fighter " << id;
}

TEST_F(GuildWarJourneyTests, ABossSeriesSumsTheScore) {
    // The battle is stored as a number and the series length as text; the panel shows the former
    // as "1".
    Cookie::set("POP_gwar_pve_test_battle", Value(1), true);
    Cookie::set("POP_gwar_pve_test_team1", Value("2,2,2"), true);
    Cookie::set("POP_gwar_pve_test_num", Value("3"), true);
    POP_gwar_pve_test::open();
    settle();
    EXPECT_EQ(text("pop_gwar_pve_test.flag_battle"), "1");
    tap("pop_gwar_pve_test.bt_start");
    const std::string log = text("pop_gwar_pve_test.flag_log");
    EXPECT_NE(log.find("测试场次:3"), std::string::npos) << log;
    EXPECT_NE(log.find("     得分 平均:"), std::string::npos) << "the boss always wins in the end\n" << log;
    shot("gwar_pve_test_series_cn");
    setLanguage("en");
    POP_gwar_pve_test::open();
    settle();
    shot("gwar_pve_test_series_en");
}

}

namespace {

TEST_F(GuildWarJourneyTests, LeavingTheSceneLeavesNoPlayerOrHudBehindForTheNext) {
    Cookie::set("POP_gwar_test_team1", Value("1,1,1"), true);
    Cookie::set("POP_gwar_test_team2", Value("1,1,1"), true);
    POP_gwar_test::open();
    settle();
    tap("pop_gwar_test.bt_scene");
    settle();
    const Ref<GwarScene> scene = GwarScene::running();
    ASSERT_TRUE(scene);
    // Whatever became the player or a HUD while the battle played is held here, so only the scene's exit can let go.
    const Ref<Hero> player = TeamManager::getPlayerUnit();
    ASSERT_TRUE(player);
    ASSERT_TRUE(Player::current);
    const auto walking = make<FRAME_dungeon>();
    const auto fighting = make<FRAME_dungeon_battle>();
    FRAME_dungeon::instance = walking;
    FRAME_dungeon_battle::instance = fighting;
    // The same object fills two slots, so the exit has to clear both: emptying one leaves the
    // other still pointing at a live HUD.
    MapHud::current = fighting;
    std::vector<std::string> leftOver;
    // Registered before exit() so that it runs as part of leaving, and it records names instead of
    // asserting, so one failure lists everything left. It captures leftOver by reference, so it
    // must have run before this test returns.
    MyApp::addToSceneExitCall([&] {
        if (Player::current) leftOver.emplace_back("player");
        if (FRAME_dungeon::instance) leftOver.emplace_back("walking HUD");
        if (FRAME_dungeon_battle::instance) leftOver.emplace_back("battle HUD");
        if (MapHud::current) leftOver.emplace_back("current HUD");
        if (Map::current) leftOver.emplace_back("map");
    });
    scene->exit();
    awaitParty();
    settle();
    EXPECT_FALSE(GwarScene::running());
    EXPECT_THAT(leftOver, testing::IsEmpty());
}

}
