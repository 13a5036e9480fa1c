#include "devtools/bench/bench_helper.h"
#include "devtools/bench/benchmark.h"
#include "devtools/bench/frame_benchmark.h"
#include "driver/game_fixture.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "model/user/login_flow.h"
#include "proto/login.h"
#include "runtime/config.h"
#include "runtime/cookie.h"
#include "runtime/global.h"
#include "runtime/string_util.h"
#include "standin/hero.h"
#include "ui/list_of.h"

#include <gmock/gmock.h>

#include <chrono>
#include <regex>

namespace {

using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// The number of characters fill can erase. Text longer than this would keep its beginning in front
// of the new value.
constexpr int kLongestField = 24;

/// The load test, entered by its start flag in a developer build, against a stand-in that takes the developer's
/// requests. Its players speak the protocol over sockets of their own.
class DevtoolsJourneyBench : public GameFixture {
protected:
    // Leaves the launch to each test, because the flag and the configuration must be in place by
    // then. A test can also choose its language first.
    void SetUp() override {
        GameFixture::SetUp();
        serverOptions.devMode = true;
        config.set("dev_mode", true);
        config.set("bench_password", "load-test-secret");
        QUICK_TEST_SCENE = Benchmark::kName;
    }

    void TearDown() override {
        // The flag is a global that outlives the fixture. Left set, it would carry over into the
        // next test of the same process.
        QUICK_TEST_SCENE.reset();
        GameFixture::TearDown();
    }

    // The old text is erased key by key, since typing adds to what the field holds. Enter then
    // commits the value. An empty value leaves the field empty, which is how the missing name is
    // tested.
    void fill(const std::string& path, const std::string& value) {
        tap(path);
        for (int erased = 0; erased < kLongestField; ++erased) pressKey(engine::Key::Backspace);
        type(value);
        pressKey(engine::Key::Enter);
    }

    // Players are named after the code, an underscore and a number from 1, as in Fifty_1. Speed is
    // in players a second and the log interval in seconds. Fields not named here, such as the log
    // size, keep what a test gave them before.
    void setUpRun(const std::string& code, int players, double speed, double logInterval) {
        fill("frame_benchmark_ready.eb_code", code);
        fill("frame_benchmark_ready.eb_max", std::to_string(players));
        fill("frame_benchmark_ready.eb_speed", fmt::format("{}", speed));
        fill("frame_benchmark_ready.eb_log_interval", fmt::format("{}", logInterval));
    }

    // Looks the screen up afresh at each call, among the direct children of the running scene, and
    // gives an empty reference when there is none. Tests assert it once after the start, because
    // blocks() uses it unchecked.
    static Ref<FRAME_benchmark> run() {
        for (const auto& child : engine::Director::runningScene()->getChildren()) {
            if (const auto screen = child.as<FRAME_benchmark>()) return screen;
        }
        return {};
    }

    // Gives 0 while no run screen exists, so it can be polled inside waitUntil.
    static int count(const std::function<bool(const BenchUnit&)>& test) {
        const auto screen = run();
        if (!screen) return 0;
        return static_cast<int>(
            std::ranges::count_if(screen->players(), [&](const auto& player) { return test(*player); }));
    }

    /// The statistics blocks of the log so far.
    static std::vector<std::string> blocks() {
        std::vector<std::string> found;
        for (const std::string& entry : run()->logEntries()) {
            // A block is told from the other entries, such as "::Started", by the 35 dashes it
            // opens with.
            if (entry.starts_with(std::string(35, '-'))) found.push_back(entry);
        }
        return found;
    }

    /// The count and the lag of one event's line of a block.
    static std::optional<std::pair<int, int>> lineOf(const std::string& block, const std::string& name) {
        // The name goes into the pattern as it is, so it must hold no regex metacharacters. For
        // "camp_move", a line "└camp_move times:50 lag:12" gives the pair 50 and 12; a block
        // without such a line gives nothing.
        const std::regex line("└" + name + " times:(\\d+) lag:(\\d+)");
        std::smatch match;
        if (!std::regex_search(block, match, line)) return std::nullopt;
        return std::pair(std::stoi(match[1]), std::stoi(match[2]));
    }
};

TEST_F(DevtoolsJourneyBench, FiftyPlayersSignInGetThreeHeroesAndPlayWhileTheLogCountsThem) {
    const auto began = std::chrono::steady_clock::now();
    launch();
    ASSERT_TRUE(reachesScene(Benchmark::kName));
    EXPECT_TRUE(global.isBenchmark) << "no error code of the server is shown";
    // Fifty players at 100 a second are all created in about half a second, so the wait below is
    // spent on signing in and getting heroes. A block is written every 3 seconds.
    setUpRun("Fifty", 50, 100, 3);
    shot("benchmark_ready_cn");
    tap("frame_benchmark_ready.bt_start");
    ASSERT_TRUE(run());
    EXPECT_FALSE(isShown("frame_benchmark_ready"));

    // Having heroes is the last stage, so only that is waited for. On a failure the two counts
    // tell whether the players stuck at the sign-in or after it.
    ASSERT_TRUE(waitUntil([] { return count([](const BenchUnit& player) { return player.isHeroReady(); }) == 50; }, 40))
        << count([](const BenchUnit& player) { return player.isLoginReady(); }) << " signed in, "
        << count([](const BenchUnit& player) { return player.isHeroReady(); }) << " with three heroes";
    for (int index = 1; index <= 50; ++index) {
        standin::Account* account = server().findAccount(fmt::format("Fifty_{}", index));
        ASSERT_NE(account, nullptr) << "player " << index << " made its account";
        EXPECT_EQ(standin::teamOf(*account).size(), 3U) << "player " << index;
    }
    EXPECT_EQ(text("frame_benchmark.flag_total"), "50/50");
    EXPECT_EQ(text("frame_benchmark.flag_connected"), "50");
    EXPECT_EQ(text("frame_benchmark.flag_hero_ready"), "50");

    // Every player fights, walks and refreshes the tavern at the events' intervals: two whole blocks of play.
    const std::size_t before = blocks().size();
    // Two more blocks take about 6 seconds at one every 3, within the 10 allowed. Counting from
    // before leaves out the blocks written while players were still signing in.
    ASSERT_TRUE(waitUntil([&] { return blocks().size() >= before + 2; }, 10));
    const std::string block = blocks().back();
    EXPECT_THAT(block, HasSubstr("连接数:50"));
    std::map<std::string, int> counted;
    // The counts are summed over all blocks, since a player's entry into a run may fall in any of
    // them. Each block must carry all four lines, even those whose count is zero.
    for (const std::string& each : blocks()) {
        for (const char* name : {"深渊进入", "深渊战斗", "酒馆刷新", "营地走动"}) {
            const auto line = lineOf(each, name);
            ASSERT_TRUE(line) << name << " in\n" << each;
            counted[name] += line->first;
        }
    }
    EXPECT_GE(counted["深渊进入"], 50) << "each player entered a run";
    EXPECT_GT(counted["深渊战斗"], 0);
    EXPECT_GT(counted["酒馆刷新"], 0);
    // The loop above has already asserted this line in every block, so it can be used unchecked.
    // At one walk a second, 50 players make about 150 in a 3-second block; 50 is a loose floor.
    const auto walks = lineOf(block, "营地走动");
    EXPECT_GE(walks->first, 50) << "every player walks once a second";
    EXPECT_GT(walks->second, 0) << "the lag of the replies, in milliseconds";
    // The English run screen is the next test's picture: this one's screen was built in Chinese.
    shot("benchmark_run_cn");
    // Real time is printed but not asserted, so a slow machine does not fail the test.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::cout << "50 load-test players: " << seconds << " s of real time\n";
}

}

namespace {

TEST_F(DevtoolsJourneyBench, TheSetupKeepsItsChoicesAndARunPausesWithoutABurst) {
    setLanguage("en");
    launch();
    ASSERT_TRUE(reachesScene(Benchmark::kName));
    fill("frame_benchmark_ready.eb_code", "");
    tap("frame_benchmark_ready.bt_start");
    // An empty name is refused with a toast, and the setup stays open for the rest of the test.
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"A name is needed"});
    EXPECT_TRUE(isShown("frame_benchmark_ready"));

    // Finds a row by its event's id, so that the order of the list does not matter.
    const auto rowOfEvent = [&](const std::string& id) {
        return rowWhere<BenchEvent>("frame_benchmark_ready.flag_list",
                                    [&](const BenchEvent& event) { return event.id == id; });
    };
    fill(rowOfEvent("tavern_refresh") + ".bt_modify", "x");
    settle();
    EXPECT_EQ(Cookie::get("benchmark_interval_tavern_refresh"), Value(1)) << "a non-number stores the default";
    fill(rowOfEvent("camp_move") + ".bt_modify", "4");
    settle();
    EXPECT_EQ(Cookie::get("benchmark_interval_camp_move"), Value(4));
    EXPECT_EQ(text(rowOfEvent("camp_move") + ".flag_value"), "4");
    // This one switch takes both abyss lines out of the blocks, as the end of the test checks.
    tap(rowOfEvent("abyss_battle") + ".bt_open");
    settle();
    EXPECT_EQ(Cookie::get("benchmark_open_abyss_battle"), Value(false));
    EXPECT_FALSE(isShown(rowOfEvent("abyss_battle") + ".open"));
    fill("frame_benchmark_ready.eb_max", "many");
    EXPECT_EQ(Cookie::get("benchmark_params_max"), Value(1000)) << "a non-number stores the default";
    // A log size beyond any count keeps every entry, as the largest one does.
    fill("frame_benchmark_ready.eb_log_max", "1e20");
    // Replaces the stored maximum of 1000 with 20, but leaves the log size alone. The first entry
    // is therefore still in the log when it is looked for below.
    setUpRun("Paused", 20, 2, 1);
    shot("benchmark_ready_en");
    tap("frame_benchmark_ready.bt_start");
    ASSERT_TRUE(run());

    ASSERT_TRUE(waitUntil([] { return run()->players().size() >= 2; }, 5));
    tap("frame_benchmark.bt_pause");
    EXPECT_EQ(text("frame_benchmark.bt_pause"), "Resume creating");
    const std::size_t paused = run()->players().size();
    // At 2 players a second, 3 paused seconds would owe 6 players if the time were saved up. The
    // check two frames after resuming allows one at most.
    wait(3);
    EXPECT_EQ(run()->players().size(), paused);
    tap("frame_benchmark.bt_pause");
    EXPECT_EQ(text("frame_benchmark.bt_pause"), "Pause creating");
    frames(2);
    EXPECT_LE(run()->players().size(), paused + 1) << "creation goes on at its rate, without catching up";
    // 1.2 seconds at 2 a second is 2.4 players, so two or three are made, depending on how far the
    // next one was along at the pause.
    wait(1.2);
    EXPECT_LE(run()->players().size(), paused + 3);
    EXPECT_GE(run()->players().size(), paused + 2);

    const std::vector<std::string> entries = run()->logEntries();
    EXPECT_EQ(entries.front(), "::Started");
    EXPECT_NE(std::ranges::find(entries, "::Creation paused"), entries.end());
    EXPECT_NE(std::ranges::find(entries, "::Creation resumed"), entries.end());
    // Without this, the loop below would pass on an empty log having checked nothing.
    ASSERT_FALSE(blocks().empty());
    for (const std::string& block : blocks()) {
        EXPECT_THAT(block, Not(HasSubstr("Abyss"))) << "neither abyss line without its switch";
        EXPECT_THAT(block, HasSubstr("Tavern refreshes times:"));
        EXPECT_THAT(block, HasSubstr("Camp walks times:"));
    }
    shot("benchmark_run_en");
}

}

namespace {

/// The packet log of the player's own connection, while the bench switch is on.
class DevtoolsJourneyBenchLog : public GameFixture {
protected:
    // A file that cannot be read gives the same empty text as one with nothing in it, so an empty
    // result does not show whether the file was made.
    static std::string read(std::string_view name) {
        return engine::files::read(engine::files::writableFolder() + std::string(name)).value_or("");
    }
};

TEST_F(DevtoolsJourneyBenchLog, TheSwitchLogsTheTrafficWithoutTheSignInOrItsSecrets) {
    // Set by the developer configuration at start-up, so that the sign-in goes while it is on.
    config.set("isBench", true);
    logIn();
    EXPECT_FALSE(CONFIG.isBench) << "the login reply sets the switch again, and this server does not ask for it";
    EXPECT_EQ(read(BenchHelper::kRequestFile), "") << "the sign-in is not logged";
    // As a server that asks for it does.
    CONFIG.isBench = true;
    std::string token;
    // Changing the line is used because its reply carries a token. The real value is kept, to be
    // searched for in both files afterwards.
    InfoUser::selectLine(2, [&](const proto::user_request_change_line::Reply& reply) { token = *reply.token; });
    settle();
    // An empty token is found in any text, so the search for it below would fail whatever was
    // logged.
    ASSERT_FALSE(token.empty());

    const std::string packages = read(BenchHelper::kPackageFile);
    const std::string requests = read(BenchHelper::kRequestFile);
    EXPECT_THAT(packages, StartsWith("----- bench start ----- "));
    EXPECT_THAT(packages, HasSubstr("cmd:user_request_change_line msgId:"));
    EXPECT_THAT(requests, HasSubstr("\"发包 cmd:user_request_change_line msgId:"));
    EXPECT_THAT(requests, HasSubstr("\"返包 cmd:user_request_change_line msgId:"));
    // The token's key stays in the log with six asterisks as its value. The checks after it make
    // sure that neither the real token nor any sign-in command appears in either file.
    EXPECT_THAT(requests, ContainsRegex(R"("token" += "\*{6}")"));
    EXPECT_THAT(packages + requests, Not(HasSubstr(token)));
    EXPECT_THAT(packages + requests, Not(HasSubstr("auth_")));
}

/// Settings of a run under which no player is ever made.
struct IdleRun {
    // Serves both as the test's name suffix, which googletest limits to letters, digits and
    // underscores, and as the code typed into the setup.
    const char* name;
    double speed;
    double logInterval;
};

// Takes over the bench fixture whole, with its start flag and helpers, and adds only the
// parameter.
class DevtoolsJourneyBenchIdle : public DevtoolsJourneyBench, public testing::WithParamInterface<IdleRun> {};

INSTANTIATE_TEST_SUITE_P(, DevtoolsJourneyBenchIdle,
                         testing::Values(IdleRun{"SpeedZero", 0, 1}, IdleRun{"LogEveryFrame", 100, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(DevtoolsJourneyBenchIdle, NoPlayerIsMade) {
    launch();
    ASSERT_TRUE(reachesScene(Benchmark::kName));
    setUpRun(GetParam().name, 5, GetParam().speed, GetParam().logInterval);
    tap("frame_benchmark_ready.bt_start");
    ASSERT_TRUE(run());
    const std::size_t before = blocks().size();
    // Long enough for two blocks at one a second but not for a third. At 60 frames a second it is
    // also about 150 frames, more than enough to fill a log of 100 entries.
    wait(2.5);
    EXPECT_TRUE(run()->players().empty());
    EXPECT_TRUE(requests<proto::auth_login>().empty());
    if (GetParam().logInterval == 0) {
        // Each frame writes a block and does nothing else, so the counts are never shown.
        EXPECT_GE(blocks().size(), before + 99) << "a block every frame, up to the log's 100 entries";
        // The label stays empty rather than reading "0/5", which shows that it was never
        // refreshed.
        EXPECT_EQ(text("frame_benchmark.flag_total"), "");
    } else {
        EXPECT_EQ(blocks().size(), before + 2) << "a block a second";
        EXPECT_EQ(text("frame_benchmark.flag_total"), "0/5");
    }
}

}
