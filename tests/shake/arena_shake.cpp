// The arena under the monkey and the line's faults. The monkey plays the arena's screens from its main screen, fights
// included, and the faults meet each request of an arena road: the main screen, a look at an opponent's team, a fight
// and its report, and the camp's entry after it. Whatever happens, the player must get back to walking, no fight may
// stay open once the camp has been entered, and the client must agree with the server on the points.

#include "engine/director.h"
#include "model/arena/info_arena.h"
#include "model/building/building_tag.h"
#include "model/dungeon/info_dungeon.h"
#include "model/home/info_home.h"
#include "proto/arena.h"
#include "proto/user.h"
#include "shake/shake.h"
#include "shake/shake_fixture.h"
#include "standin/building.h"
#include "standin/dungeon.h"
#include "ui/list.h"
#include "ui/transition.h"
#include "view/arena/arena_scene.h"
#include "view/dungeon/dungeon_scene.h"

#include <algorithm>
#include <iterator>
#include <random>
#include <set>

using engine::Vec2;

namespace {

constexpr int kArenaNpc = 10033;
constexpr int kActionsAlone = 200;
/// How many of the monkey's actions go by between visits to the arena's main screen.
constexpr int kActionsPerVisit = 60;
constexpr int kAttempts = 4;
/// A fight between two teams of three takes some twenty seconds of the battle's clock.
constexpr double kFightSeconds = 120;

class ShakeArena : public ShakeFixture {
protected:
    /// The arena built, a party that can fight, and the top area, whose main screen also leads to the formations.
    void SetUp() override {
        ShakeFixture::SetUp();
        standin::setBuildingLevel(account(), InfoBuilding::TAG::ARENA, 1);
        hireVeterans(20);
        standin::reachLayer(account(), 10, 1);
        account().state<proto::userInfo>().nickname = "Ada";
        account().state<proto::arenaInfo>().ranking_level = InfoArena::kTopArea;
        standInCamp();
        forgetRequests();
    }

    /// From walking in the camp to the arena's main screen, through its ring. The monkey's taps beside the arena may
    /// have led the party into the home, whose own button leads back, or out to a stage of the wild map: it comes back
    /// by the exit strip, and the wild map, which the camp opens again by itself where the party left from it, is
    /// closed.
    bool openArena() {
        if (InfoHome::inMap()) {
            tap("frame_dungeon.homeUI.top.bt_exit");
            awaitParty();
        }
        if (!InfoDungeon::isCamp()) {
            tap("frame_dungeon.exitUI.bt_exit");
            settle();
            tap("frame_dungeon_exit.bt_exit");
            awaitParty();
        }
        if (isShown("frame_wild.nav.bt_exit")) {
            tap("frame_wild.nav.bt_exit");
            settle();
        }
        walkUpTo(kArenaNpc);
        tap("frame_dungeon.nav_arena.button_1");
        return waitUntil([&] { return topPopUp() == "frame_arena"; }, 5);
    }

    /// Every fight that was started has been reported or settled, and both sides count the same points.
    testing::AssertionResult arenaAgrees() {
        const proto::arenaInfo& server = account().state<proto::arenaInfo>();
        if (account().state<proto::arenaPlayer>().open == 1) return testing::AssertionFailure() << "a fight stays open";
        if (server.battle_index_start != server.battle_index_over) {
            return testing::AssertionFailure() << "fight " << *server.battle_index_start << " was started, "
                                               << *server.battle_index_over << " settled";
        }
        if (InfoArena::selfPoints() != server.points) {
            return testing::AssertionFailure()
                   << "the client counts " << InfoArena::selfPoints() << " points, the server " << *server.points;
        }
        return testing::AssertionSuccess();
    }

    /// Back in the camp after anything, the main screen opened once more runs the check that settles an unreported
    /// fight, as the camp's entry does.
    testing::AssertionResult settlesInTheCamp() {
        if (!getsBackToWalking()) return testing::AssertionFailure() << "the party cannot walk after the arena";
        if (!openArena()) return testing::AssertionFailure() << "the arena does not open again";
        settle();
        if (!getsBackToWalking()) return testing::AssertionFailure() << "the party cannot walk after the check";
        settle(); // a reconnection's login batch brings the record back
        return arenaAgrees();
    }
};

// ---- The monkey

/// What the monkey reaches for in the arena: the main screen's, its opponents', the fight's and the results' controls.
const char* const kControls[] = {
    "frame_arena.flag_list[1].bt_start",
    "frame_arena.flag_list[2].bt_start",
    "frame_arena.flag_list[3].flag_name",
    "frame_arena.flag_mini.bt_ranking",
    "frame_arena.flag_mini.bt_ready",
    "frame_arena.flag_mini.bg_reward_day",
    "frame_arena.flag_mini.bg_reward_week",
    "frame_arena.bt_refresh",
    "frame_arena.bt_buy_count",
    "frame_arena.bt_rule",
    "frame_arena_prepare.auto_bg_1",
    "frame_arena_prepare.bt_start",
    "frame_dungeon_battle.arenaUI.bt_exit",
    "pop_notice.confirm_pb_1",
    "frame_arena_win.bt_exit",
    "frame_arena_lose.bt_exit",
    "frame_arena_ready.bt_side",
    "frame_arena_ready.bt_custom",
    "frame_arena_ready.bt_default",
    "frame_arena_ready.bt_confirm",
    "frame_arena_ready.bt_close",
};

class ShakeArenaMonkey : public ShakeArena {
protected:
    void SetUp() override {
        ShakeArena::SetUp();
        random_.seed(shake::seed());
    }

    /// Visits the main screen again and again, and plays at random from there.
    void play() {
        const int actions = shake::size(kActionsAlone);
        int done = 0;
        int fights = 0;
        while (done < actions && !HasFailure()) {
            if (hasLeftTheGame()) break;
            if (!openArena()) {
                EXPECT_TRUE(getsBackToWalking()) << "after a way to the arena that did not open it";
                continue;
            }
            for (int step = 0; step < kActionsPerVisit && done < actions && !hasLeftTheGame(); ++step, ++done) {
                act();
                if (ArenaScene::running()) ++fights;
            }
            EXPECT_TRUE(getsBackToWalking()) << "after action " << done << " of seed " << shake::seed();
        }
        fmt::print("shake: seed {} tried {} actions in the arena, {} of them in its scene\n", shake::seed(), done,
                   fights);
    }

private:
    double uniform(double low, double high) { return std::uniform_real_distribution(low, high)(random_); }

    /// Now and then a tap on one of the arena's controls where it is shown, so that fights and the screens behind the
    /// main one are reached; else a tap anywhere, a drag or the back key.
    void act() {
        const engine::Size view = engine::Director::viewSize();
        const Vec2 point{uniform(0, view.width), uniform(0, view.height)};
        const double kind = uniform(0, 1);
        if (kind < 0.3) {
            const auto at = static_cast<std::size_t>(uniform(0, static_cast<double>(std::size(kControls))));
            const std::string control = kControls[std::min(at, std::size(kControls) - 1)];
            // A curtain may take the screen away while the tap waits for the control to come to rest.
            if (isShown(control)) (void)tapsWhileShown(control);
        } else if (kind < 0.8) {
            tap(point);
        } else if (kind < 0.95) {
            drag(point, {uniform(0, view.width), uniform(0, view.height)}, uniform(0.05, 0.6));
        } else {
            pressKey(engine::Key::Back);
        }
        wait(uniform(0, 0.25));
    }

    std::mt19937 random_;
};

TEST_F(ShakeArenaMonkey, FromTheMainScreen) {
    play();
    if (!HasFailure() && !hasLeftTheGame()) {
        EXPECT_TRUE(settlesInTheCamp());
    }
}

// ---- The faults

class ShakeArenaFaults : public ShakeArena {
protected:
    /// Plays the road with that fault at the seed's request.
    void playWith(const standin::Interference& fault, const std::string& what) {
        interfereAt(shake::seed(), fault);
        road();
        const auto names = requestNames();
        const std::string hit = shake::seed() <= int(names.size()) ? names.at(shake::seed() - 1) : "none";
        fmt::print("shake: {} at request {}, {}\n", what, shake::seed(), hit);
        if (HasFailure()) ADD_FAILURE() << "with " << what << " at request " << shake::seed() << ", " << hit;
    }

    void road() {
        bool hasLooked = false;
        reach("an opponent's team", [&] { return hasLooked; }, [&] { hasLooked = lookAtFirstOpponent(); });
        bool hasFought = false;
        reach("a fight's result", [&] { return hasFought; }, [&] { hasFought = fightFirstOpponent(); });
        EXPECT_TRUE(settlesInTheCamp());
        EXPECT_LE(requests<proto::arena_battle_over>().size(), 2U) << "a fight is reported once, or sent again once";
    }

    bool lookAtFirstOpponent() {
        if (!openArena()) return false;
        tap("frame_arena.flag_list[1].flag_name");
        if (!waitUntil([&] { return topPopUp() == "frame_arena_look"; }, 5)) return false;
        tap(engine::Vec2{20, 20}); // beside every panel
        settle();
        tapOutside();
        settle();
        return true;
    }

    /// Takes on the first opponent still to be fought and not yet tried, and leaves the result for the camp. An
    /// opponent whose fight a fault settled still shows its button until the list is fetched again; the server
    /// refuses it, and the player tries the next.
    bool fightFirstOpponent() {
        if (!openArena()) return false;
        const auto list = find("frame_arena.flag_list").as<List>();
        for (int row = 1; row <= list->getItemCount(); ++row) {
            const std::string start = fmt::format("frame_arena.flag_list[{}].bt_start", row);
            if (!isShown(start) || !tried_.insert(row).second) continue;
            tap(start);
            break;
        }
        if (!waitUntil([] { return ArenaScene::running() != nullptr; }, 5)) return false;
        if (!waitUntil([&] { return topPopUp() == "frame_arena_prepare"; }, 5)) return false;
        // A touch goes through only once the curtain has lifted.
        if (!waitUntil([] { return !Transition::exists(); }, 5)) return false;
        tap("frame_arena_prepare.bt_start");
        const auto isResult = [&] { return topPopUp() == "frame_arena_win" || topPopUp() == "frame_arena_lose"; };
        if (!waitUntil(isResult, kFightSeconds)) return false;
        tap(topPopUp() + ".bt_exit");
        return waitUntil([] { return ArenaScene::running() == nullptr && DungeonScene::running(); }, 10);
    }

    /// Tries `attempt` until `isThere`, finding the way back to walking after each try that a fault broke.
    void reach(const std::string& goal, const std::function<bool()>& isThere, const std::function<void()>& attempt) {
        for (int tries = 0; tries < kAttempts && !HasFailure(); ++tries) {
            if (isThere()) return;
            try {
                attempt();
            } catch (const std::exception& error) {
                fmt::print("shake: a try for {} broke off: {}\n", goal, error.what());
            }
            if (!isThere()) {
                EXPECT_TRUE(getsBackToWalking()) << "on the way to " << goal;
            }
        }
        if (!HasFailure() && !isThere()) ADD_FAILURE() << "the player never reaches " << goal;
    }

    std::set<int> tried_;
};

TEST_F(ShakeArenaFaults, Road) {
    road();
    fmt::print("shake: the road has {} requests\n", requestNames().size());
    for (size_t n = 0; n < requestNames().size(); ++n) fmt::print("shake: request {}: {}\n", n + 1, requestNames()[n]);
}

TEST_F(ShakeArenaFaults, CutBefore) {
    playWith({.isHandled = false, .isAnswered = false, .cutsLine = true}, "a cut before");
}

TEST_F(ShakeArenaFaults, CutAfter) {
    playWith({.isAnswered = false, .cutsLine = true}, "a cut after");
}

TEST_F(ShakeArenaFaults, Refuse) {
    playWith({.err = "server_error"}, "a refusal");
}

}
