/*
 * Drives the battle emulator through its own screen: a test types parameters into boxes, taps
 * start and lets battles run at high speed. Results are then read from the screen object, from
 * cookies, and from the record and state files in the writable folder. The first fixture comes in
 * from the camp with the player's team, and the second launches straight into the emulator by a
 * flag. A stop leaves a state file behind, and the resume tests compare that file with what the
 * next screen shows. The screen is looked up afresh at each use, because it dies with its scene.
 */
#include "base/json.h"
#include "devtools/emu/emu_scene.h"
#include "devtools/emu/frame_emu.h"
#include "driver/game_fixture.h"
#include "engine/files.h"
#include "engine/input.h"
#include "model/dungeon/dungeon_where.h"
#include "proto/manual.h"
#include "runtime/app.h"
#include "runtime/config.h"
#include "runtime/cookie.h"
#include "runtime/global.h"
#include "runtime/sound.h"
#include "runtime/string_util.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"

#include <gmock/gmock.h>

namespace {

// The number of Backspaces that fill() sends before typing. A box that shows more than six
// characters would keep its first ones in front of the new value.
constexpr int kLongestField = 6;
/// Game seconds that a whole run may take at the speed of 100.
constexpr double kRunSeconds = 900;
// Counted in frames: 1800 frames for the 30 seconds named in SetUp makes 60 frames a second.
constexpr int kTimeoutFrames = 1800;

using EmuRuns::TeamEntry;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

/// The emulator, entered from a camp or by its start flag. Its runs are real battles on its own map.
class DevtoolsJourneyEmu : public GameFixture {
protected:
    // The tap gives the box the keyboard, the Backspaces empty it and Enter commits the value. The
    // box may then show something other than what was typed, as the speed ratio does when 250
    // becomes 100.
    void fill(const std::string& path, const std::string& value) {
        tap(path);
        for (int erased = 0; erased < kLongestField; ++erased) pressKey(engine::Key::Backspace);
        type(value);
        pressKey(engine::Key::Enter);
    }

    // Null when no emulator screen is alive. Callers use the result at once and keep no strong
    // reference, since a held one would keep the screen alive past its scene.
    static Ref<FRAME_emu> screen() { return FRAME_emu::current.lock(); }

    // A missing file reads as empty text, so a test fails at its own expectation about the content
    // and not here.
    static std::string readFile(const std::string& name) {
        return engine::files::read(engine::files::writableFolder() + name).value_or("");
    }

    static std::vector<std::string> lines(const std::string& text) { return StringUtil::split(text, "\r\n"); }

    void SetUp() override {
        GameFixture::SetUp();
        // Battles that neither side can win end as losses after 30 seconds.
        Cookie::set(FRAME_emu::kOverlevelKey, Value::object({{"timeout", kTimeoutFrames}}), true);
    }

    // Needs a party that stands outside a run, since the emulator refuses to open during one. A
    // failed assertion returns from this helper alone, and the calling test goes on.
    void enterOwnTeam() {
        ASSERT_TRUE(EmuScene::enterForOwnTeam());
        settle();
        ASSERT_TRUE(screen());
    }

    /// Waits for so many more results, or for the run to stop.
    void awaitBattles(int count) {
        // The target is counted from the results so far: with 5 battles ended and a count of 3 the
        // wait lasts until 8. A run that stops early ends the wait as well, so a caller that needs
        // it to be still going checks isRunning() afterwards.
        const int until = screen()->battlesEnded() + count;
        ASSERT_TRUE(
            waitUntil([until] { return screen()->battlesEnded() >= until || !screen()->isRunning(); }, kRunSeconds));
    }
};

TEST_F(DevtoolsJourneyEmu, OwnTeamRunsLevelByLevelAndWritesItsRecord) {
    standInCamp();
    enterOwnTeam();
    // 250 lies above the range and is stored as 100, which is also the speed that kRunSeconds is
    // reckoned for.
    fill("frame_emu.control.eb_ratio", "250");
    EXPECT_EQ(Cookie::get("emu_speed_ratio").integer(), 100) << "the ratio is held to 1 to 100";
    fill("frame_emu.myteam.eb_monster_level", "3");
    fill("frame_emu.myteam.eb_monster_level_max", "3");
    // Two battles are fought at each level, which is the count checked in the row of level 3
    // below.
    fill("frame_emu.myteam.eb_times", "2");
    tap("frame_emu.myteam.bt_start");
    EXPECT_TRUE(takeToasts().empty());
    ASSERT_TRUE(screen()->isRunning());
    ASSERT_TRUE(waitUntil([] { return !screen()->isRunning(); }, kRunSeconds));
    settle();
    shot("emu_myteam_over_cn");
    tap("pop_confirm.confirm_pb");

    // Levels 3 and 4 are fought, the first above the last level, and then the run stops.
    const std::vector<std::string> record = lines(readFile("emu_myteam_record.csv"));
    // Four lines: the team, the column titles and one row for each of the two levels. The newest
    // level stands first, so level 4 comes above level 3.
    ASSERT_EQ(record.size(), 4U);
    EXPECT_THAT(record[0], StartsWith("队伍：")) << "the team line names the heroes";
    EXPECT_EQ(record[1], "挑战等级,平均时长,血量损耗,平均阵亡,胜负");
    EXPECT_THAT(record[2], StartsWith("4,"));
    EXPECT_THAT(record[3], StartsWith("3,"));
    ASSERT_EQ(screen()->myteamRows().size(), 2U);
    // The rows on the screen run from the newest level as well, so index 1 is the finished level 3
    // with both of its battles.
    EXPECT_EQ(screen()->myteamRows()[1].battleCount, 2);
    EXPECT_FALSE(readFile("emu_myteam_state.txt").empty());
    EXPECT_FALSE(Sound::isSoundOn()) << "the emulator plays without sound";
}

TEST_F(DevtoolsJourneyEmu, AStoppedOwnTeamRunResumesFromItsStateFile) {
    standInCamp();
    enterOwnTeam();
    fill("frame_emu.control.eb_ratio", "100");
    fill("frame_emu.myteam.eb_monster_level", "2");
    fill("frame_emu.myteam.eb_monster_level_max", "30");
    fill("frame_emu.myteam.eb_times", "3");
    tap("frame_emu.myteam.bt_start");
    awaitBattles(2);
    // The start button also stops a run that is under way.
    tap("frame_emu.myteam.bt_start");
    EXPECT_FALSE(screen()->isRunning());
    settle();
    tap("pop_confirm.confirm_pb");
    // The state was written when the last battle was staged: that battle is fought again.
    const std::optional<Value> saved = Json::tryDecode(readFile("emu_myteam_state.txt"));
    ASSERT_TRUE(saved && (*saved)["result"].isArray());
    const std::size_t savedRows = (*saved)["result"].size();
    ASSERT_GT(savedRows, 0U);
    // Row 0 is the level that was being fought. Its count is the one in the file, which can be
    // lower than what the screen showed at the stop, so the resumed screen is compared with this
    // number.
    const std::int64_t savedCount = (*saved)["result"][0]["battleCount"].integer();

    // Leaving for another scene lets go of the emulator's screen, so what the next screen shows
    // after the answer has to come from the file.
    MyApp::enterScene("DungeonScene");
    settle();
    enterOwnTeam();
    EXPECT_TRUE(screen()->myteamRows().empty()) << "nothing is taken from the file before the answer";
    settle();
    shot("emu_myteam_resume_cn");
    tap("pop_notice.confirm_pb_1");
    EXPECT_TRUE(screen()->isRunning());
    ASSERT_EQ(screen()->myteamRows().size(), savedRows);
    EXPECT_EQ(screen()->myteamRows().front().battleCount, savedCount);
    EXPECT_EQ(text("frame_emu.myteam.eb_times"), "3") << "the saved parameters come back into their boxes";
    awaitBattles(1);
    EXPECT_TRUE(screen()->isRunning());
    EXPECT_EQ(screen()->myteamRows().front().battleCount, savedCount + 1) << "the resumed run counts on";
}

TEST_F(DevtoolsJourneyEmu, LeavingTheEmulatorGivesPlayItsManaDropsSoundAndMonsterLevelBackAndLetsGoOfItsScreen) {
    constexpr int kFought = 7;
    standInCamp();
    // Both the live state of the sound and the stored setting are noted first: the emulator mutes
    // the one while it runs and must leave the other alone.
    const bool soundBefore = Sound::isSoundOn();
    const std::string storedBefore = Cookie::get("soundEnabled").text();
    enterOwnTeam();
    fill("frame_emu.myteam.eb_monster_level", std::to_string(kFought));
    fill("frame_emu.myteam.eb_monster_level_max", std::to_string(kFought));
    fill("frame_emu.myteam.eb_times", "1");
    tap("frame_emu.myteam.bt_start");
    ASSERT_TRUE(waitUntil([] { return !screen()->isRunning(); }, kRunSeconds));
    settle();
    tap("pop_confirm.confirm_pb");
    // At least, not exactly, because a run goes on to the level above its last one before it
    // stops, as the first test shows with levels 3 and 4.
    ASSERT_GE(MapEventManager::getMonsterInfo(1).level, kFought) << "the emulator's battles are at its levels";
    EXPECT_TRUE(global.inEmu);
    EXPECT_TRUE(global.monsterNoDropItem);
    EXPECT_FALSE(Sound::isSoundOn());
    EXPECT_EQ(Cookie::get("soundEnabled").text(), storedBefore) << "the device's sound setting is not touched";
    // Weak references, because strong ones would themselves keep the screen and the map alive and
    // the checks below could not pass. The map is asserted to be there first, so that its absence
    // later means something.
    const Weak<FRAME_emu> left = screen();
    const Weak<Map> leftMap = Map::current;
    ASSERT_TRUE(leftMap);
    MyApp::enterScene("DungeonScene");
    settle();
    EXPECT_FALSE(left) << "the emulator's screen outlives its scene";
    EXPECT_FALSE(leftMap) << "the emulator's map outlives its scene";
    EXPECT_FALSE(global.inEmu);
    EXPECT_FALSE(global.monsterNoDropItem);
    EXPECT_FALSE(global.noEffect);
    EXPECT_EQ(Sound::isSoundOn(), soundBefore);
    EXPECT_EQ(MapEventManager::getMonsterInfo(1).level, InfoDungeon::getLevel())
        << "monsters are born at the run's level";
}

/// Started by its flag the emulator has no scene data: it offers the fixed and the over-level tests. The gear of the
/// levels fought is cached beforehand, so that no search holds the test up.
class DevtoolsJourneyEmuByFlag : public DevtoolsJourneyEmu {
protected:
    // The order matters: the gear file, the speed and the flag have to be in place before
    // launch(), which goes straight to the emulator. An empty object for each level from 1 to 40
    // counts as cached gear, and the highest monster level typed in these tests is 30.
    void SetUp() override {
        DevtoolsJourneyEmu::SetUp();
        Value gear = Value::object();
        for (int level = 1; level <= kLevels; ++level) gear.set(std::to_string(level), Value::object());
        ASSERT_TRUE(engine::files::write(engine::files::writableFolder() + "emu_equips.txt", Json::encode(gear)));
        Cookie::set("emu_speed_ratio", kSpeed, true);
        QUICK_TEST_SCENE = EmuScene::kName;
        launch();
        ASSERT_TRUE(screen());
    }

    // The flag is global and would send the next test's launch to the emulator too, so it is
    // cleared before the base fixture is taken down.
    void TearDown() override {
        QUICK_TEST_SCENE.reset();
        DevtoolsJourneyEmu::TearDown();
    }

    /// Stops the run, leaves the scene and comes back as the flag does, and takes the offer to resume. Returns the
    /// state file as the stop left it.
    Value stopAndResume(const std::string& panel) {
        tap("frame_emu." + panel + ".bt_start");
        EXPECT_FALSE(screen()->isRunning());
        settle();
        tap("pop_confirm.confirm_pb");
        EXPECT_FALSE(isShown("frame_emu." + panel)) << "a stopped run closes its panel";
        // Read before the run is resumed, because a run writes this file again whenever it stages
        // a battle.
        const Value saved = Json::tryDecode(readFile("emu_" + panel + "_state.txt")).value_or(Value());
        MyApp::enterScene(EmuScene::kName);
        EXPECT_TRUE(reachesScene(EmuScene::kName));
        // Looked at between the stop and the resume, while no run is on: a limit found here could
        // only be a leftover.
        EXPECT_FALSE(WarMachine::loseTimeout()) << "the stopped run's time limit outlives its scene, for every battle";
        tap("frame_emu.bt_" + panel);
        settle();
        EXPECT_TRUE(showsText("继续之前的测试？"));
        tap("pop_notice.confirm_pb_1");
        EXPECT_TRUE(screen()->isRunning());
        return saved;
    }

    static constexpr int kLevels = 40;
    static constexpr int kSpeed = 100;
};

TEST_F(DevtoolsJourneyEmuByFlag, AFixedTestRaisesTheHeroLevelAtOneLossOfThreeAndResumes) {
    EXPECT_FALSE(global.inEmu && screen()->isRunning());
    tap("frame_emu.bt_fixed");
    settle();
    fill("frame_emu.fixed.eb_monster_level", "30");
    fill("frame_emu.fixed.eb_times", "3");
    // With three battles and a pass mark of 67 percent one loss decides: two wins of three are
    // 66.7 percent, just short of the mark.
    fill("frame_emu.fixed.eb_pass", "67");
    fill("frame_emu.fixed.eb_init_hero", "1");
    fill("frame_emu.fixed.eb_monster_create_id", "999");
    tap("frame_emu.fixed.bt_start");
    EXPECT_THAT(takeToasts(), ElementsAre("monster_create不存在"));
    EXPECT_FALSE(screen()->isRunning());
    fill("frame_emu.fixed.eb_monster_create_id", "100");
    tap("frame_emu.fixed.bt_start");
    ASSERT_TRUE(screen()->isRunning());
    // Heroes of level 1 lose to monsters of level 30: every loss raises the level at once.
    awaitBattles(3);
    const TeamEntry& first = screen()->teams().front();
    // The team starts at level 1 and rises with each loss, so three losses bring it to level 3 at
    // the least. Its battle count starts again at each new level, which is why it can be no more
    // than 1 below.
    EXPECT_GE(first.teamLevel, 3);
    EXPECT_EQ(first.battleCount - first.winCount, first.battleCount) << "no battle of the level was won";
    EXPECT_LE(first.battleCount, 1) << "a loss decides the level: no second battle is fought at it";
    // Nobody has logged in: the monsters met are recorded in no codex, and nothing is refused.
    EXPECT_TRUE(requests<proto::manual_monster_meet>().empty());
    EXPECT_THAT(takeToasts(), IsEmpty());
    // A run does not come to rest, as its battles follow one another: its pictures are taken as a result comes in.
    shot("emu_fixed_cn");
    const Value saved = stopAndResume("fixed");
    // The level is taken from the file and compared before any further battle ends, since a loss
    // in the resumed run raises it again.
    const int levelBefore = static_cast<int>(saved["teamData"][0]["teamLevel"].integer());
    EXPECT_EQ(screen()->teams().front().teamLevel, levelBefore) << "the teams come back from the state file";
    awaitBattles(1);
    EXPECT_GE(screen()->teams().front().teamLevel, levelBefore);

    // The screen is built afresh in English, and the run resumes once more.
    setLanguage("en");
    MyApp::enterScene(EmuScene::kName);
    ASSERT_TRUE(reachesScene(EmuScene::kName));
    tap("frame_emu.bt_fixed");
    settle();
    EXPECT_TRUE(showsText("Go on with the last test?"));
    tap("pop_notice.confirm_pb_1");
    ASSERT_TRUE(screen()->isRunning());
    awaitBattles(1);
    EXPECT_TRUE(showsNoChinese());
    shot("emu_fixed_en");
}

TEST_F(DevtoolsJourneyEmuByFlag, TheControlsHideTheListsSwitchTheVisualsAndChooseTheGearAndAreKept) {
    tap("frame_emu.bt_fixed");
    settle();
    EXPECT_TRUE(global.noEffect) << "visuals are off until they are switched on";
    EXPECT_TRUE(isShown("frame_emu.control.no_effect"));
    EXPECT_TRUE(isShown("frame_emu.fixed.flag_list_bg"));
    EXPECT_TRUE(isShown("frame_emu.control.hide_list"));
    EXPECT_EQ(find("frame_emu.control.mask")->getOpacity(), 255);
    EXPECT_TRUE(isShown("frame_emu.fixed.equip_level_1"));

    // The speed ratio is floored and held to 1 to 100; a text that is no number keeps the ratio before it.
    const std::pair<const char*, int> ratios[] = {{"250", 100}, {"abc", 100}, {"0.5", 1}, {"1e20", 100}, {"-1e20", 1}};
    // The order of the values counts: "abc" keeps the 100 left by 250, and 0.5 is floored to 0 and
    // raised to 1, so that the 100 after 1e20 is a visible change. 1e20 does not fit a 64-bit
    // integer, so it has to be held to the range before it is converted.
    for (const auto& [typed, ratio] : ratios) {
        fill("frame_emu.control.eb_ratio", typed);
        EXPECT_EQ(Cookie::get("emu_speed_ratio").integer(), ratio) << typed;
        EXPECT_EQ(text("frame_emu.control.eb_ratio"), std::to_string(ratio)) << typed;
    }

    tap("frame_emu.control.bt_hide_list");
    tap("frame_emu.control.bt_no_effect");
    tap("frame_emu.fixed.bt_equip_level_2");
    // Used twice, right after the taps and again on a newly built screen, so both see the same set
    // of choices.
    const auto expectChosen = [this] {
        EXPECT_FALSE(isShown("frame_emu.fixed.flag_list_bg"));
        EXPECT_FALSE(isShown("frame_emu.control.hide_list"));
        EXPECT_EQ(find("frame_emu.control.mask")->getOpacity(), 100);
        EXPECT_FALSE(global.noEffect);
        EXPECT_FALSE(isShown("frame_emu.control.no_effect"));
        EXPECT_FALSE(isShown("frame_emu.fixed.equip_level_1"));
        EXPECT_TRUE(isShown("frame_emu.fixed.equip_level_2"));
    };
    expectChosen();
    settle();
    shot("emu_controls_cn");
    EXPECT_EQ(Cookie::get(FRAME_emu::kFixedKey)["equip_level"].integer(), 2);

    // The choices are stored: the next screen starts with them.
    MyApp::enterScene(EmuScene::kName);
    ASSERT_TRUE(reachesScene(EmuScene::kName));
    tap("frame_emu.bt_fixed");
    settle();
    expectChosen();
    tap("frame_emu.control.bt_hide_list");
    EXPECT_TRUE(isShown("frame_emu.fixed.flag_list_bg"));
}

TEST_F(DevtoolsJourneyEmuByFlag, AnOverLevelTestJumpsWhileEveryTeamPassesAndResumes) {
    tap("frame_emu.bt_overlevel");
    settle();
    fill("frame_emu.overlevel.eb_init_abyss", "9");
    fill("frame_emu.overlevel.eb_init_hero", "30");
    fill("frame_emu.overlevel.eb_lvup_jump", "3");
    fill("frame_emu.overlevel.eb_times", "1");
    fill("frame_emu.overlevel.eb_pass", "1");
    tap("frame_emu.overlevel.bt_start");
    ASSERT_TRUE(screen()->isRunning());
    // One battle at a pass mark of 1 percent means that a single win passes a team, so the first
    // change of level is the jump from 9 to 12.
    ASSERT_TRUE(waitUntil([] { return screen()->currentLevel() > 9 || !screen()->isRunning(); }, kRunSeconds));
    EXPECT_EQ(screen()->currentLevel(), 12) << "every team passed level 9 at its first hero level: a jump of 3";
    const std::vector<std::string> record = lines(readFile("emu_overlevel_record equip_by_abyss.csv"));
    ASSERT_GE(record.size(), 2U);
    EXPECT_EQ(record[0], "深渊等级,通关等级_1,通关战力_1,战斗时间_1,通关等级_3,通关战力_3,战斗时间_3");
    EXPECT_THAT(record[1], StartsWith("9,30,"));
    settle();
    shot("emu_overlevel_cn");

    const Value saved = stopAndResume("overlevel");
    EXPECT_EQ(screen()->currentLevel(), saved["data"]["currentLevel"].integer());
    EXPECT_EQ(text("frame_emu.overlevel.eb_lvup_jump"), "3");
}

TEST_F(DevtoolsJourneyEmu, TheEmulatorIsRefusedDuringARun) {
    standInAbyss(1);
    EXPECT_FALSE(EmuScene::enterForOwnTeam());
    EXPECT_THAT(takeToasts(), ElementsAre("战斗中不能进入模拟器"));
    // A scene change that had been started in spite of the refusal would be through by now, so the
    // two checks below would see it.
    settle();
    EXPECT_FALSE(FRAME_emu::current.lock());
    EXPECT_FALSE(global.inEmu);
}

}
