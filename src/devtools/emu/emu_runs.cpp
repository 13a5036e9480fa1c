/*
 * Keeps the books of emulator runs: it counts battles, decides when a team passes, rises or drops
 * out, and turns the results into comma-separated text. Test teams go through book, which fills
 * the `passRecord` that fixedRecord and overlevelRecord print. The player's own team goes through
 * bookMyteam, which updates a running row for the current level and moves on to the next;
 * myteamRecord prints those rows. The state is held by the caller and can be stored and restored
 * through toValue and fromValue.
 */
#include "devtools/emu/emu_runs.h"

#include "runtime/csv_parser.h"

#include <algorithm>
#include <cmath>

namespace EmuRuns {
namespace {

constexpr double kPercent = 100;
constexpr double kTenths = 10;
constexpr double kHundredths = 100;
constexpr double kBasisPoints = 10000;

// Keeps a missing number apart from 0, so that a team that never passed has no pass level after
// loading.
std::optional<int> optionalInt(const Value& value) {
    if (!value.isNumber()) return std::nullopt;
    return static_cast<int>(value.integer());
}

std::string teamName(int id) {
    return CsvParser::getCsvData("emu_hero_team", id).text("name");
}

// Puts the line end between lines and not after the last. Empty lines are kept, since fixedRecord
// uses them as placeholders.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (index > 0) text += kLineEnd;
        text += lines[index];
    }
    return text;
}

/// floor(value × scale) / scale, shown with its unit.
std::string cut(double value, double scale, std::string_view unit) {
    return numberText(std::floor(value * scale) / scale) + std::string(unit);
}

/// A share in percent with two decimals, cut: floor(share × 10000) / 100.
std::string percent(double share) {
    return numberText(std::floor(share * kBasisPoints) / kPercent) + "%";
}

}

// The part in whole percent, cut: 2 of 3 gives 66, which misses a pass mark of 67. `times` below 1
// counts as 1, so the division is defined.
int rate(double part, int times) {
    const double whole = std::max(times, 1);
    return static_cast<int>(std::floor(part / whole * kPercent));
}

// Turns frames into seconds and cuts them to one decimal, so 12.38 seconds become 12.3.
double recordSeconds(double frames) {
    return std::floor(frames / kFramesPerSecond * kTenths) / kTenths;
}

std::string numberText(double number) {
    return Value(number).text();
}

// Clears what belongs to the present hero level; the level itself, the score and the passes stay.
void TeamEntry::resetCounts() {
    battleCount = winCount = 0;
    winBattleTime = 0;
}

// Levels become text keys because an object's keys are text. `score` and `passLevel` are written
// only when they are set, and fromValue reads their absence back as unset.
Value TeamEntry::toValue() const {
    Value record = Value::object();
    for (const auto& [level, pass] : passRecord) {
        record.set(std::to_string(level),
                   Value::object({{"level", pass.level}, {"score", pass.score}, {"time", pass.time}}));
    }
    Value entry = Value::object({{"id", id},
                                 {"teamLevel", teamLevel},
                                 {"battleCount", battleCount},
                                 {"winCount", winCount},
                                 {"winBattleTime", winBattleTime},
                                 {"passRecord", std::move(record)},
                                 {"isLevelMax", isLevelMax}});
    if (score) entry.set("score", *score);
    if (passLevel) entry.set("passLevel", *passLevel);
    return entry;
}

// Counterpart of toValue. A missing `teamLevel` reads as 1, and passes under a key that is no
// number are left out.
TeamEntry TeamEntry::fromValue(const Value& value) {
    TeamEntry team{.id = static_cast<int>(value["id"].integer()),
                   .teamLevel = static_cast<int>(value["teamLevel"].integer(1)),
                   .battleCount = static_cast<int>(value["battleCount"].integer()),
                   .winCount = static_cast<int>(value["winCount"].integer()),
                   .winBattleTime = value["winBattleTime"].number(),
                   .passLevel = optionalInt(value["passLevel"]),
                   .isLevelMax = value["isLevelMax"].boolean()};
    if (value["score"].isNumber()) team.score = value["score"].integer();
    if (value["passRecord"].isObject()) {
        for (const auto& [levelText, pass] : value["passRecord"].members()) {
            const std::optional<double> level = toNumber(levelText);
            if (!level) continue;
            team.passRecord[static_cast<int>(*level)] = {.level = static_cast<int>(pass["level"].integer()),
                                                         .score = pass["score"].integer(),
                                                         .time = static_cast<int>(pass["time"].integer())};
        }
    }
    return team;
}

// Books one battle and says at once what follows from it, without waiting for the remaining ones.
// With 10 times and a pass mark of 80, the third loss leaves at most 70% and raises the team,
// while the eighth win passes it. After `times` battles wins and losses add up to `times`, so one
// of the two tests decides and FightOn is not returned.
Outcome book(TeamEntry& team, bool isWin, double frames, const Rules& rules) {
    ++team.battleCount;
    if (isWin) {
        ++team.winCount;
        team.winBattleTime += frames;
    }
    const int losses = team.battleCount - team.winCount;
    // A `times` that is no number reads as 0: it counts as 1 here too, so that nothing is divided by it.
    const int times = std::max(rules.times, 1);
    // The rate still within reach if all remaining battles were won.
    if (rate(times - losses, times) < rules.pass) {
        if (team.teamLevel >= rules.topHeroLevel) {
            team.isLevelMax = true;
            return Outcome::DroppedOut;
        }
        ++team.teamLevel;
        // Battles at the lower level must not count for the new one. On a pass or a drop-out the
        // counts stay as they are.
        team.resetCounts();
        return Outcome::Raised;
    }
    if (rate(team.winCount, times) >= rules.pass) {
        // The average length of the won battles in whole frames; lost battles add nothing to the
        // sum. A pass mark of 0 can be met without a win, and the time is then 0.
        const int time = team.winCount > 0 ? static_cast<int>(std::floor(team.winBattleTime / team.winCount)) : 0;
        team.passRecord[rules.challengeLevel] = {
            .level = team.teamLevel, .score = team.score.value_or(0), .time = time};
        team.passLevel = rules.challengeLevel;
        return Outcome::Passed;
    }
    return Outcome::FightOn;
}

// One line per team for a single challenge level, under a heading. A team that has not passed it
// gets an empty line, so the line's place still tells the team.
std::string fixedRecord(const std::vector<TeamEntry>& teams, int challengeLevel) {
    std::vector<std::string> lines{"挑战等级,队伍id,队伍名字,通关等级,通关战力,战斗时间"};
    for (const TeamEntry& team : teams) {
        const auto found = team.passRecord.find(challengeLevel);
        if (found == team.passRecord.end()) {
            lines.emplace_back();
            continue;
        }
        const Pass& pass = found->second;
        lines.push_back(std::to_string(challengeLevel) + "," + std::to_string(team.id) + "," + teamName(team.id) + "," +
                        std::to_string(pass.level) + "," + std::to_string(pass.score) + "," +
                        numberText(recordSeconds(pass.time)));
    }
    return joinLines(lines);
}

// One line per level and three columns per team. The lines run from the lowest to the highest
// level that any team passed, so passes at 3 and 5 also give a line for 4. Without any pass the
// text is empty, with no heading.
std::string overlevelRecord(const std::vector<TeamEntry>& teams) {
    std::optional<int> lowest;
    std::optional<int> highest;
    for (const TeamEntry& team : teams) {
        for (const auto& [level, pass] : team.passRecord) {
            lowest = std::min(lowest.value_or(level), level);
            highest = std::max(highest.value_or(level), level);
        }
    }
    if (!lowest) return {};
    std::string heading = "深渊等级";
    for (const TeamEntry& team : teams) {
        const std::string id = std::to_string(team.id);
        heading += ",通关等级_" + id + ",通关战力_" + id + ",战斗时间_" + id;
    }
    std::vector<std::string> lines{heading};
    for (int level = *lowest; level <= *highest; ++level) {
        std::string line = std::to_string(level);
        for (const TeamEntry& team : teams) {
            const auto found = team.passRecord.find(level);
            if (found == team.passRecord.end()) {
                // Three empty cells keep the columns of the following teams in their places.
                line += ",,,";
                continue;
            }
            line += "," + std::to_string(found->second.level) + "," + std::to_string(found->second.score) + "," +
                    numberText(recordSeconds(found->second.time));
        }
        lines.push_back(line);
    }
    return joinLines(lines);
}

// Clears the sums of one level. `hasLose` has to stay, as it governs the steps of the whole run.
void MyteamData::resetCounts() {
    battleCount = winCount = timeCount = hpCount = dieCount = 0;
    timeTotal = hpTotal = dieTotal = 0;
}

Value MyteamData::toValue() const {
    return Value::object({{"battleCount", battleCount},
                          {"winCount", winCount},
                          {"timeTotal", timeTotal},
                          {"timeCount", timeCount},
                          {"hpTotal", hpTotal},
                          {"hpCount", hpCount},
                          {"dieTotal", dieTotal},
                          {"dieCount", dieCount},
                          {"hasLose", hasLose},
                          {"monster_create_id", monster_create_id},
                          {"currentLevel", currentLevel},
                          {"maxLevel", maxLevel},
                          {"times", times}});
}

// Levels and `times` fall back to 1 when they are missing, the counts to 0.
MyteamData MyteamData::fromValue(const Value& value) {
    const auto whole = [&](std::string_view key, int fallback = 0) {
        return static_cast<int>(value[key].integer(fallback));
    };
    return {.battleCount = whole("battleCount"),
            .winCount = whole("winCount"),
            .timeTotal = value["timeTotal"].number(),
            .timeCount = whole("timeCount"),
            .hpTotal = value["hpTotal"].number(),
            .hpCount = whole("hpCount"),
            .dieTotal = value["dieTotal"].number(),
            .dieCount = whole("dieCount"),
            .hasLose = value["hasLose"].boolean(),
            .monster_create_id = whole("monster_create_id"),
            .currentLevel = whole("currentLevel", 1),
            .maxLevel = whole("maxLevel", 1),
            .times = whole("times", 1)};
}

// Time, health and deaths are stored as the finished text with unit, not as numbers, so a loaded
// row shows just what was shown before.
Value MyteamRow::toValue() const {
    return Value::object({{"level", level},
                          {"battleCount", battleCount},
                          {"winCount", winCount},
                          {"time", time},
                          {"hp", hp},
                          {"die", die}});
}

MyteamRow MyteamRow::fromValue(const Value& value) {
    return {.level = static_cast<int>(value["level"].integer()),
            .battleCount = static_cast<int>(value["battleCount"].integer()),
            .winCount = static_cast<int>(value["winCount"].integer()),
            .time = value["time"].text(),
            .hp = value["hp"].text(),
            .die = value["die"].text()};
}

// Books one battle of the player's team and refreshes the row of the current level. Returns true
// when the run is over; otherwise, after `times` battles, it moves `data` on to the next level.
bool bookMyteam(MyteamData& data, std::vector<MyteamRow>& rows, bool isWin, double frames,
                const std::vector<HeroLeft>& heroes, int lvupJump) {
    ++data.battleCount;
    if (isWin) ++data.winCount;
    // Won and lost battles both count here, unlike in book.
    data.timeTotal += frames;
    ++data.timeCount;

    // Two heroes with 50 of 100 and -10 of 100 health give 50 left of 200, a loss of 0.75, and one
    // dead of two, 0.5. Health below 0 counts as 0, so that it does not eat into what the others
    // have left.
    double left = 0;
    double full = 0;
    int dead = 0;
    for (const HeroLeft& hero : heroes) {
        left += std::max(hero.hp, 0.0);
        full += hero.maxHp;
        if (hero.hp <= 0) ++dead;
    }
    // A team without heroes, or without health to lose, has lost all of it.
    data.hpTotal += full > 0 ? 1 - left / full : 1;
    data.dieTotal += heroes.empty() ? 1 : static_cast<double>(dead) / static_cast<double>(heroes.size());
    ++data.hpCount;
    ++data.dieCount;

    // The row shows averages over the battles of this level so far, so it is rebuilt after each
    // battle.
    MyteamRow row{.level = data.currentLevel,
                  .battleCount = data.battleCount,
                  .winCount = data.winCount,
                  .time = cut(data.timeTotal / data.timeCount / kFramesPerSecond, kHundredths, "S"),
                  .hp = percent(data.hpTotal / data.hpCount),
                  .die = percent(data.dieTotal / data.dieCount)};
    // The first battle of a level puts a new row in front, and the later ones overwrite it. The
    // newest level is therefore first, and callers must not reorder `rows` during a level.
    if (data.battleCount == 1) {
        rows.insert(rows.begin(), row);
    } else if (!rows.empty()) {
        rows.front() = row;
    }

    if (data.battleCount < std::max(data.times, 1)) return false;
    if (data.currentLevel > data.maxLevel) return true;
    if (data.winCount < data.battleCount) data.hasLose = true;
    // The run leaps by `lvupJump` until a level has a lost battle, and from then on goes up by 1.
    // With a jump of 5 it fights the levels 1, 6 and 11; after a loss on 11 come 12 and 13.
    data.currentLevel += data.hasLose ? 1 : lvupJump;
    data.resetCounts();
    return false;
}

// Prints the rows in the order given, newest level first as bookMyteam keeps them. `teamLine`, if
// there is one, stands above the heading.
std::string myteamRecord(const std::optional<std::string>& teamLine, const std::vector<MyteamRow>& rows) {
    std::vector<std::string> lines;
    if (teamLine) lines.push_back(*teamLine);
    lines.emplace_back("挑战等级,平均时长,血量损耗,平均阵亡,胜负");
    for (const MyteamRow& row : rows)
        lines.push_back(std::to_string(row.level) + "," + row.time + "," + row.hp + "," + row.die);
    return joinLines(lines);
}

}
