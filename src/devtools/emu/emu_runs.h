#pragma once

#include "base/value.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The bookkeeping of the emulator's runs: what a battle's result does to a team or a level, and the record files.
/// Plain state, so that a run can be written to its state file after every staged battle and resumed from it.
namespace EmuRuns {

/// Between the lines of a record file; the last line has none.
inline constexpr std::string_view kLineEnd = "\r\n";
/// The frames of a battle second.
inline constexpr double kFramesPerSecond = 60;

/// floor(part / times × 100), in that order; a `times` below 1 counts as 1.
int rate(double part, int times);
/// Seconds with one decimal, cut: floor(frames / 60 × 10) / 10.
double recordSeconds(double frames);
/// Whole numbers without a point, others without trailing zeros.
std::string numberText(double number);

struct Pass {
    int level = 0;
    std::int64_t score = 0;
    /// The mean battle frames of the wins, 0 without a win.
    int time = 0;
};

/// A test team of a fixed or over-level run.
struct TeamEntry {
    int id = 0;
    int teamLevel = 1;
    int battleCount = 0;
    int winCount = 0;
    double winBattleTime = 0;
    std::optional<std::int64_t> score;
    /// By challenge level.
    std::map<int, Pass> passRecord;
    std::optional<int> passLevel;
    bool isLevelMax = false;

    void resetCounts();
    Value toValue() const;
    static TeamEntry fromValue(const Value& value);
};

enum class Outcome {
    FightOn,
    /// The hero level rose; the team fights the level again.
    Raised,
    Passed,
    /// It failed at the top hero level and takes no further part.
    DroppedOut,
};

struct Rules {
    int times = 1;
    int pass = 1;
    int topHeroLevel = 1;
    int challengeLevel = 1;
};

/// One result of the team: as soon as the outcome of its hero level is certain, it is decided.
Outcome book(TeamEntry& team, bool isWin, double frames, const Rules& rules);

/// Fixed mode's record: the heading, then one line per team, empty for a team without a pass at the level.
std::string fixedRecord(const std::vector<TeamEntry>& teams, int challengeLevel);
/// Over-level mode's: one line per level from the lowest to the highest passed; empty when nothing has passed.
std::string overlevelRecord(const std::vector<TeamEntry>& teams);

// ---- The own team

struct MyteamData {
    int battleCount = 0;
    int winCount = 0;
    double timeTotal = 0;
    int timeCount = 0;
    double hpTotal = 0;
    int hpCount = 0;
    double dieTotal = 0;
    int dieCount = 0;
    bool hasLose = false;
    int monster_create_id = 0;
    int currentLevel = 1;
    int maxLevel = 1;
    int times = 1;

    void resetCounts();
    Value toValue() const;
    static MyteamData fromValue(const Value& value);
};

struct MyteamRow {
    int level = 0;
    int battleCount = 0;
    int winCount = 0;
    std::string time;
    std::string hp;
    std::string die;

    Value toValue() const;
    static MyteamRow fromValue(const Value& value);
};

/// What is left of a staged hero when the battle ends.
struct HeroLeft {
    double hp = 0;
    double maxHp = 0;
};

/// One own-team result; the rows are newest level first. Returns whether the run stops.
bool bookMyteam(MyteamData& data, std::vector<MyteamRow>& rows, bool isWin, double frames,
                const std::vector<HeroLeft>& heroes, int lvupJump);
std::string myteamRecord(const std::optional<std::string>& teamLine, const std::vector<MyteamRow>& rows);

}
