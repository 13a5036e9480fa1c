#pragma once

#include "driver/run_fixture.h"

#include <map>

/// What the shakes share: a run fixture whose unseeded source follows the shake's seed, and a player who can always
/// find the way back to walking.
class ShakeFixture : public RunFixture {
protected:
    void SetUp() override;

    /// What a fault case does to the first request of a name: "cut_before", "cut_after" or "refuse".
    static const std::map<std::string, standin::Interference>& faults();
    /// The fault that TORCHWAY_SHAKE_FAULT asks for, "KIND NAME"; both are empty when it asks none.
    static std::pair<std::string, std::string> askedFault();

    /// Whether the game was left through one of its own questions: to quit, or to log out. A login screen that the
    /// game fell back to on its own is none.
    static bool hasLeftTheGame();
    static bool isFighting();
    /// The layout of the top pop-up, question or notice that holds the player; "" when none does.
    static std::string topPopUpHold();

    /// As a player would: back keys, close buttons and the reconnect button, and patience while a battle, a curtain or
    /// a reconnect lasts, until the party walks.
    testing::AssertionResult getsBackToWalking();
    /// One try at closing the top pop-up: the back key, its own close button, a common one, or a tap beside it, at the
    /// next corner of those that `besideTaps` counts.
    void closeTopPopUp(const std::string& top, std::size_t& besideTaps);
    /// A tap in a corner of the screen, the next of those that `besideTaps` counts.
    void tapBeside(std::size_t& besideTaps);
    /// Pictures the stuck screen and says what holds the party.
    testing::AssertionResult whatHoldsTheParty();

    /// The results of an arena fight or chat duel, which close only through their "bt_exit".
    static bool isArenaResult(const std::string& layout);
    /// One step of a player towards the camp from the arena's scene or its result; false where there is none to take.
    bool stepsOutOfTheArena();
    /// Takes the way home from the screen of a lost battle; false where none is open.
    bool takesTheWayHomeFromADefeat();
    /// What the spotlight of the hint that shows points at, where it is shown; "" where the hint has no spotlight.
    std::string pointedByTheHint();
    /// Leaves a shared stage by the exit strip, where the party has fallen and the player only watches the others;
    /// false elsewhere, or where a pop-up of another kind stands over it.
    bool leavesTheWatch();
    /// Leaves the home's furniture editor by its cancel button, giving up what was changed; false where it is closed or
    /// a pop-up stands over it.
    bool leavesTheHomeEditor();
    /// One step towards the camp from the defence's or the guild war's scene, or from a core wave.
    bool stepsOutOfASideScene();

    /// Lets a way out come to rest and taps it, as `tap` does; false, with nothing tapped, when it goes or hides while
    /// the shaker waits: a map's fade may take it away at any frame.
    bool tapsWhileShown(const std::string& path);

    /// Taps the ground two tiles away, all round, until the party sets off.
    bool walks();

    /// The stand-in's clock and the client's move on together, by that many seconds: what is claimed once a day or
    /// once a week is due again past its reset.
    void passTime(std::int64_t seconds);
};
