// Random taps, drags and back keys, from the camp, a run and a battle. Whatever they do, the game must report no error,
// and the player must always be able to close what is open and walk again.

#include "engine/director.h"
#include "shake/shake.h"
#include "shake/shake_fixture.h"
#include "world/map/map_event_manager.h"

#include <deque>
#include <random>
#include <set>

using engine::Vec2;

namespace {

constexpr int kActionsAlone = 300;
/// How often the monkey stops to see that the party can still walk.
constexpr int kActionsBetweenChecks = 500;
constexpr size_t kActionsRemembered = 12;

class ShakeMonkey : public ShakeFixture {
protected:
    void SetUp() override {
        ShakeFixture::SetUp();
        random_.seed(shake::seed());
    }

    /// Acts `shake::size` times, and checks now and then that the party can walk. Stops at the first failure, saying
    /// what the last actions were.
    void play() {
        const int actions = shake::size(kActionsAlone);
        for (int done = 0; done < actions && !HasFailure(); ++done) {
            if (hasLeftTheGame()) return report(done, "the game was left through its own question");
            act();
            if ((done + 1) % kActionsBetweenChecks == 0 || done + 1 == actions) EXPECT_TRUE(getsBackToWalking());
            if (HasFailure()) {
                ADD_FAILURE() << "after action " << done + 1 << " of seed " << shake::seed() << "; the last were:\n"
                              << fmt::format("{}", fmt::join(history_, "\n"));
                return report(done + 1, "failed");
            }
        }
        report(actions, "all done");
    }

private:
    double uniform(double low, double high) { return std::uniform_real_distribution(low, high)(random_); }

    Vec2 anyPoint() {
        const engine::Size view = engine::Director::viewSize();
        return {uniform(0, view.width), uniform(0, view.height)};
    }

    void remember(std::string action) {
        const std::string top = topPopUp();
        if (!top.empty()) screensSeen_.insert(top);
        history_.push_back(fmt::format("{} (on top: '{}')", action, top));
        if (history_.size() > kActionsRemembered) history_.pop_front();
    }

    void act() {
        // A player who means to stay answers the question to quit with no; one who taps it away goes on below.
        if (topPopUp() == "com_exit" && uniform(0, 1) < 0.9) {
            remember("stay");
            tap("com_exit.cancel_pb");
            return;
        }
        const double kind = uniform(0, 1);
        const Vec2 from = anyPoint();
        if (kind < 0.75) {
            remember(fmt::format("tap {:.0f},{:.0f}", from.x, from.y));
            tap(from);
        } else if (kind < 0.93) {
            const Vec2 to = anyPoint();
            const double seconds = uniform(0.05, 0.6);
            remember(
                fmt::format("drag {:.0f},{:.0f} to {:.0f},{:.0f} in {:.2f} s", from.x, from.y, to.x, to.y, seconds));
            drag(from, to, seconds);
        } else {
            remember("back");
            pressKey(engine::Key::Back);
        }
        wait(uniform(0, 0.25));
    }

    void report(int done, const std::string& how) {
        fmt::print("shake: seed {} tried {} actions: {}; it saw {} screens: {}\n", shake::seed(), done, how,
                   screensSeen_.size(), fmt::join(screensSeen_, " "));
    }

    std::mt19937 random_;
    std::deque<std::string> history_;
    std::set<std::string> screensSeen_;
};

TEST_F(ShakeMonkey, FromTheCamp) {
    standInCamp();
    play();
}

TEST_F(ShakeMonkey, FromARun) {
    hireVeterans(5);
    standInAbyss();
    play();
}

TEST_F(ShakeMonkey, FromABattle) {
    hireVeterans(20);
    standInAbyss();
    engage(MapEventManager::getEventByTagOne("monster"));
    play();
}

}
