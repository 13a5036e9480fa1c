// The emulator's runs, each resumed from its state file after a kill at each change of the folder while the resumed run
// wrote on: the state that a start takes up must be the one that the run was resumed from, or the one that it wrote
// next, never less. A start is the emulator's own: its scene entered again, and its offer to go on taken.

#include "app/my_app.h"
#include "base/json.h"
#include "devtools/emu/emu_scene.h"
#include "devtools/emu/frame_emu.h"
#include "driver/game_fixture.h"
#include "engine/files.h"
#include "runtime/cookie.h"

#include <filesystem>

namespace files = engine::files;
namespace fs = std::filesystem;

namespace {

/// The highest challenge level that the runs below reach, whose gear is cached so that no search holds them up.
constexpr int kCachedLevels = 40;
constexpr int kSpeed = 100;
/// Game seconds for a battle at the speed of 100.
constexpr double kBattleSeconds = 300;

struct StoredRun {
    const char* panel;
    const char* paramsKey;
    const char* stateFile;
    Value params;
};

const StoredRun kRuns[] = {
    {"fixed", FRAME_emu::kFixedKey, FRAME_emu::kFixedState,
     Value::object({{"monster_level", 30}, {"times", 3}, {"pass", 67}, {"init_hero", 1}, {"monster_create_id", 100}})},
    {"overlevel", FRAME_emu::kOverlevelKey, FRAME_emu::kOverlevelState,
     Value::object(
         {{"init_abyss", 9}, {"init_hero", 1}, {"lvup_jump", 3}, {"times", 1}, {"pass", 1}, {"timeout", 1800}})},
    {"myteam", FRAME_emu::kMyteamKey, FRAME_emu::kMyteamState,
     Value::object({{"monster_level", 2}, {"monster_level_max", 30}, {"times", 3}})},
};

class ShakeEmulatorRuns : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Value gear = Value::object();
        for (int level = 1; level <= kCachedLevels; ++level) gear.set(std::to_string(level), Value::object());
        ASSERT_TRUE(files::write(files::writableFolder() + std::string(Emu::kEquipFile), Json::encode(gear)));
        Cookie::set("emu_speed_ratio", kSpeed, true);
        standInCamp();
    }

    static Ref<FRAME_emu> screen() { return FRAME_emu::current.lock(); }

    /// The own team's run is entered from the camp; the others as the start flag enters, with their panel opened.
    void enter(const StoredRun& run) {
        MyApp::enterScene("DungeonScene");
        settle();
        if (run.panel == std::string("myteam")) {
            ASSERT_TRUE(EmuScene::enterForOwnTeam());
        } else {
            MyApp::enterScene(EmuScene::kName);
        }
        ASSERT_TRUE(reachesScene(EmuScene::kName));
        settle();
        ASSERT_TRUE(screen());
        if (run.panel != std::string("myteam")) tap(fmt::format("frame_emu.bt_{}", run.panel));
        settle();
    }

    /// Counts the writes of the run's state file, and tells `observer_` of every change of the folder.
    void watch(const StoredRun& run) {
        stateWrites_ = 0;
        files::observeChanges([this, state = files::writableFolder() + run.stateFile](std::string_view path) {
            if (path == state) ++stateWrites_;
            if (observer_) observer_(path);
        });
    }

    /// Until the screen has booked a battle and the run has written its state as it staged the next one.
    void awaitTheNextStaging(const StoredRun& run) {
        const auto isBooked = [] { return screen()->battlesEnded() >= 1 || !screen()->isRunning(); };
        ASSERT_TRUE(waitUntil(isBooked, kBattleSeconds));
        const int booked = stateWrites_;
        ASSERT_TRUE(waitUntil([&] { return stateWrites_ > booked || !screen()->isRunning(); }, kBattleSeconds));
        ASSERT_TRUE(screen()->isRunning()) << run.panel << " stopped before it staged a second battle";
    }

    void stop(const StoredRun& run) {
        tap(fmt::format("frame_emu.{}.bt_start", run.panel));
        ASSERT_FALSE(screen()->isRunning());
        settle();
        tap("pop_confirm.confirm_pb");
        settle();
    }

    /// Enters again and takes the offer to go on: what the run takes up from its file, or "no offer".
    std::string resume(const StoredRun& run) {
        enter(run);
        if (HasFatalFailure()) return "not entered";
        if (!showsText("继续之前的测试？")) return "no offer";
        tap("pop_notice.confirm_pb_1");
        const Ref<FRAME_emu> emu = screen();
        if (!emu->isRunning()) return "not resumed";
        Value taken = Value::array();
        if (emu->runningMode() == FRAME_emu::Mode::Myteam) {
            taken.push(emu->myteamData().toValue());
            for (const auto& row : emu->myteamRows()) taken.push(row.toValue());
        } else {
            taken.push(emu->currentLevel());
            for (const auto& team : emu->teams()) {
                Value entry = team.toValue();
                entry.erase("score"); // counted again as each battle is staged
                taken.push(entry);
            }
        }
        return Json::encode(taken);
    }

    void restore(const std::string& kept) {
        const std::string& folder = files::writableFolder();
        fs::remove_all(folder);
        fs::copy(kept, folder, fs::copy_options::recursive);
    }

    void killedAtEachWrite(const StoredRun& run) {
        Cookie::set(run.paramsKey, run.params, true);
        watch(run);
        enter(run);
        tap(fmt::format("frame_emu.{}.bt_start", run.panel));
        ASSERT_TRUE(screen()->isRunning()) << run.panel;
        ASSERT_NO_FATAL_FAILURE(awaitTheNextStaging(run));
        ASSERT_NO_FATAL_FAILURE(stop(run));
        const std::string resumedFrom = fmt::format("{}/{}-resumed-from", scratchFolder(), run.panel);
        fs::copy(files::writableFolder(), resumedFrom, fs::copy_options::recursive);
        const std::string first = resume(run);
        ASSERT_NO_FATAL_FAILURE(stop(run));

        // Resumed from the same folder, the run stages its battle again, books it and stages the next, writing its
        // state each time; the folder is kept as a kill before each change would have left it.
        restore(resumedFrom);
        std::vector<std::pair<std::string, std::string>> kills; // where the folder was kept, and what was to change
        const std::string& folder = files::writableFolder();
        observer_ = [&](std::string_view path) {
            // The stand-in keeps its accounts elsewhere: only the player's folder is the client's.
            if (path.starts_with("/") && !path.starts_with(folder)) return;
            const std::string kept = fmt::format("{}/{}-kill-{}", scratchFolder(), run.panel, kills.size() + 1);
            fs::copy(folder, kept, fs::copy_options::recursive);
            kills.emplace_back(kept, path);
        };
        ASSERT_NE(resume(run), "no offer");
        ASSERT_NO_FATAL_FAILURE(awaitTheNextStaging(run));
        observer_ = {};
        ASSERT_NO_FATAL_FAILURE(stop(run));
        const std::string second = resume(run);
        ASSERT_NO_FATAL_FAILURE(stop(run));
        ASSERT_NE(first, second) << run.panel << ": the resumed run wrote nothing new that a start takes up";
        ASSERT_FALSE(kills.empty());
        for (std::size_t kill = 0; kill < kills.size(); ++kill) {
            restore(kills[kill].first);
            const std::string found = resume(run);
            fmt::print("shake: the {} run killed before changing {}: a start takes up {}\n", run.panel,
                       kills[kill].second,
                       found == first    ? "the state it was resumed from"
                       : found == second ? "the state written next"
                                         : found);
            EXPECT_TRUE(found == first || found == second)
                << run.panel << ", killed at change " << kill + 1 << " of " << kills[kill].second << ": " << found
                << "; resumed from " << first << ", written next " << second;
            if (screen() && screen()->isRunning()) {
                ASSERT_NO_FATAL_FAILURE(stop(run));
            }
        }
        files::observeChanges({});
    }

    void TearDown() override {
        files::observeChanges({});
        GameFixture::TearDown();
    }

    std::function<void(std::string_view)> observer_;
    int stateWrites_ = 0;
};

TEST_F(ShakeEmulatorRuns, EachStateFileKilledAtEachWrite) {
    for (const StoredRun& run : kRuns) ASSERT_NO_FATAL_FAILURE(killedAtEachWrite(run)) << run.panel;
}

}
