/*
 * Fights a war battle between two camps, round by round, from one seed. `pvp` or `pve` loads the
 * sheets into `Settings`, places both camps and calls `finishSetup`; after that `start` plays
 * silently to the end, or a caller steps with `next` and can get a record of each turn. A round
 * runs through the rows of `turnTable`, and each hit goes through `damage`, which updates hit
 * points, counts and the boss's level. The draws come from one generator, so the order of units,
 * targets and rolls is part of the result. `endRound` stops battles that nobody can win.
 */
#include "rules/gwar_core.h"

#include "base/md5.h"
#include "proto/union.h"
#include "runtime/csv_parser.h"
#include "runtime/string_util.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <set>
#include <tuple>

namespace {

constexpr int kCamps = 2;
constexpr int kColumns = 5;
/// The column facing column c across the field is kMirror - c.
constexpr int kMirror = 6;
constexpr int kBossClass = 3;
/// The hero class that has no job of its own in the war.
constexpr int kPriestClass = 4;
// Enough to tell two equally distant columns apart, by 0.2 between them, but too little to put a
// farther column before a nearer one: distance 1 scores at most 1.1, distance 2 at least 1.9.
constexpr double kTieStep = 0.1;
// Makes one criterion outrank the other in a target score: mages weigh the column distance with it
// and add the line, warriors weigh the line and add the column distance.
constexpr double kLineWeight = 100;
constexpr double kPercent = 100;
constexpr int kJobSlots = 4;

using JOB = GwarCore::JOB;

/// W, A, M, S → 0 to 3; anything else → -1.
int slotOf(int job) {
    switch (job) {
    case JOB::W: return 0;
    case JOB::A: return 1;
    case JOB::M: return 2;
    case JOB::S: return 3;
    default: return -1;
    }
}

// The place of a job here equals its `slotOf`. `onNewRound` relies on that when it pairs
// `kAllJobs[slot]` with `tables[slot]`, and `playArchers` when it fills its weights.
constexpr std::array<int, kJobSlots> kAllJobs{JOB::W, JOB::A, JOB::M, JOB::S};

int otherCamp(int camp) {
    return camp == 1 ? 2 : 1;
}

std::array<int, 2> campOrder(int index) {
    return index == 1 ? std::array<int, 2>{1, 2} : std::array<int, 2>{2, 1};
}

bool standing(const teamOne& unit) {
    return unit.battleData.hp > 0;
}

Cell config(const std::string& key) {
    const Row row = CsvParser::getCsvData("union_config", key);
    return row ? row["value"] : Cell{};
}

/// The generator that the server makes from a battle seed: its first step multiplies in unsigned 64-bit arithmetic,
/// whose wrap keeps the product exact modulo the generator's modulus, so the seed counts only modulo that.
Random generatorOf(std::int64_t seed) {
    constexpr std::uint64_t kModulus = 65536;
    // Seeds 1 and 65537 give the same generator, and -1 counts as 65535, because the cast to
    // unsigned keeps the value modulo a multiple of 65536.
    return Random(static_cast<double>(static_cast<std::uint64_t>(seed) % kModulus));
}

}

// ---- Job attribute tables

struct GwarJobAttrs::Index {
    // `ids` and `defaults` run in parallel, and `positions` gives the place of an id in both. The
    // values of each `GwarJobAttrs` follow the same order.
    std::vector<std::string> ids;
    std::vector<double> defaults;
    std::map<std::string, int, std::less<>> positions;
    std::array<int, kKnownCount> known{};
};

std::shared_ptr<const GwarJobAttrs::Index> GwarJobAttrs::loadIndex() {
    // The order must match the constants such as `kDodge` that index `known_`; a name out of place
    // would silently feed one attribute into the rule of another.
    static constexpr std::array<std::string_view, kKnownCount> kNames{
        "dodge",    "critical", "criticalmp", "block", "block_dmgresis", "dmgadd",       "dmgadd_w",     "dmgadd_a",
        "dmgadd_m", "dmgadd_s", "hp_percent", "heal",  "shield",         "attack_times", "archer_weight"};
    auto index = std::make_shared<Index>();
    for (const Row& row : CsvParser::getCsvRaw("gwar_attr")) {
        index->positions.emplace(row.text("id"), static_cast<int>(index->ids.size()));
        index->ids.push_back(row.text("id"));
        index->defaults.push_back(row.number("default"));
    }
    for (std::size_t known = 0; known < kNames.size(); ++known) {
        const auto found = index->positions.find(kNames[known]);
        index->known[known] = found == index->positions.end() ? -1 : found->second;
    }
    return index;
}

// `values_` is built from the member `index_`, since the parameter has been moved away by then;
// this needs `index_` to be declared before `values_`. `known_` then holds copies of some values
// for access without a lookup by name.
GwarJobAttrs::GwarJobAttrs(std::shared_ptr<const Index> index) : index_(std::move(index)), values_(index_->defaults) {
    for (std::size_t known = 0; known < known_.size(); ++known) {
        const int position = index_->known[known];
        known_[known] = position < 0 ? 0 : values_[static_cast<std::size_t>(position)];
    }
}

double GwarJobAttrs::get(std::string_view id) const {
    if (!index_) return 0;
    const auto found = index_->positions.find(id);
    return found == index_->positions.end() ? 0 : values_[static_cast<std::size_t>(found->second)];
}

void GwarJobAttrs::add(std::string_view id, double amount) {
    if (!index_) return;
    const auto found = index_->positions.find(id);
    if (found == index_->positions.end()) return;
    values_[static_cast<std::size_t>(found->second)] += amount;
    for (std::size_t known = 0; known < known_.size(); ++known) {
        if (index_->known[known] == found->second) known_[known] = values_[static_cast<std::size_t>(found->second)];
    }
}

double GwarJobAttrs::dmgaddAgainst(int targetJob) const {
    switch (targetJob) {
    case JOB::W: return known_[kDmgaddW];
    case JOB::A: return known_[kDmgaddA];
    case JOB::M: return known_[kDmgaddM];
    case JOB::S: return known_[kDmgaddS];
    default: return 0;
    }
}

// ---- What a battle reads of the sheets, once

namespace {

struct BuffEntry {
    std::string attr;
    double amount = 0;
};

struct Buff {
    double roundStart = 0;
    double roundEnd = 0;
    int job = 0;
    std::vector<BuffEntry> entries;

    // Both ends count: a buff from 3 to 6 applies in rounds 3, 4, 5 and 6.
    bool appliesIn(int round) const { return roundStart <= round && round <= roundEnd; }
};

Buff loadBuff(int id) {
    const Row row = CsvParser::getCsvData("union_battle_buff", id);
    if (!row) fail("union_battle_buff has no row {}", id);
    Buff buff{.roundStart = row.number("round_start"), .roundEnd = row.number("round_end"), .job = row.integer("job")};
    // The list ends at the first number for which both columns are missing; an entry with just one
    // of them still counts.
    for (int n = 1; row.has(Column("attr_", n)) || row.has(Column("add_value_", n)); ++n) {
        buff.entries.push_back({row.text(Column("attr_", n)), row.number(Column("add_value_", n))});
    }
    return buff;
}

}

// Read once per battle by `pvp` or `pve` and left as it is while turns are played. It must be
// loaded after `buffMap` is set, since `load` reads the buffs that either camp lists. `stage` and
// `stageAttackTimes` are filled by `setStage`, for PvE alone.
struct GwarCore::Settings {
    std::shared_ptr<const GwarJobAttrs::Index> attrIndex;
    /// Attacker slot (W, A, M) × target slot (W, A, M, S).
    std::array<std::array<double, kJobSlots>, kJobSlots> jobMulti{};
    double damageRatio = 0;
    std::vector<double> damageAdd;
    std::array<double, kJobSlots> attackTimes{};
    std::array<double, kJobSlots> stageAttackTimes{};
    std::array<double, kJobSlots> archerWeight{};
    Row stage;
    /// By level, from 1; entry 0 is unused.
    std::vector<Row> levels;
    /// `class3_score` of the levels below each level.
    std::vector<double> scoreBelow;
    std::map<int, Buff> buffs;

    static std::unique_ptr<Settings> load(const std::map<int, std::vector<int>>& buffLists) {
        auto settings = std::make_unique<Settings>();
        settings->attrIndex = GwarJobAttrs::loadIndex();
        // The fourth job is left out as an attacker: `damage` takes its multiplier from the `dmg_`
        // columns of the monster's row.
        for (const int attacker : {JOB::W, JOB::A, JOB::M}) {
            for (const int target : kAllJobs) {
                const std::string key =
                    fmt::format("gwar_{}_{}", GwarCore::UNIT_KEY::of(attacker), GwarCore::UNIT_KEY::of(target));
                settings
                    ->jobMulti[static_cast<std::size_t>(slotOf(attacker))][static_cast<std::size_t>(slotOf(target))] =
                    config(key).number();
            }
        }
        settings->damageRatio = config("gwar_damage_ratio").number();
        for (const std::string& item : StringUtil::split(config("gwar_damage_add").text(), ",")) {
            settings->damageAdd.push_back(Cell::parse(item).number());
        }
        for (const int job : kAllJobs) {
            const auto slot = static_cast<std::size_t>(slotOf(job));
            const std::string_view letter = GwarCore::UNIT_KEY::of(job);
            settings->archerWeight[slot] = config(fmt::format("gwar_archer_weight_{}", letter)).number();
        }
        // Only the three fighting jobs strike in turns of their own; the fourth's strikes stay at 0.
        for (const int job : {JOB::W, JOB::A, JOB::M}) {
            settings->attackTimes[static_cast<std::size_t>(slotOf(job))] =
                config(fmt::format("gwar_attack_times_{}", GwarCore::UNIT_KEY::of(job))).number();
        }
        const int top = GwarCore::maxLevel();
        settings->levels.resize(static_cast<std::size_t>(top) + 1);
        settings->scoreBelow.resize(static_cast<std::size_t>(top) + 1);
        double below = 0;
        for (int level = 1; level <= top; ++level) {
            const Row row = CsvParser::getCsvData("gwar_base_num", level);
            settings->levels[static_cast<std::size_t>(level)] = row;
            // Stored before this level's own score is added: scores of 100, 200 and 300 give 0,
            // 100 and 300 for levels 1 to 3.
            settings->scoreBelow[static_cast<std::size_t>(level)] = below;
            below += row ? row.number("class3_score") : 0;
        }
        for (const auto& [camp, list] : buffLists) {
            for (const int id : list) {
                if (!settings->buffs.contains(id)) settings->buffs.emplace(id, loadBuff(id));
            }
        }
        return settings;
    }

    void setStage(int stageID) {
        stage = CsvParser::getCsvData("gwar_monster_create", stageID);
        if (!stage) fail("gwar_monster_create has no row {}", stageID);
        for (const int job : {JOB::W, JOB::A, JOB::M}) {
            stageAttackTimes[static_cast<std::size_t>(slotOf(job))] =
                stage.number(fmt::format("gwar_attack_times_{}", GwarCore::UNIT_KEY::of(job)));
        }
    }

    double multiplier(int attackerJob, int targetJob) const {
        const int attacker = slotOf(attackerJob);
        const int target = slotOf(targetJob);
        if (attacker < 0 || attacker >= slotOf(JOB::S) || target < 0) return 0;
        return jobMulti[static_cast<std::size_t>(attacker)][static_cast<std::size_t>(target)];
    }

    double ratioIn(int type, int round) const {
        double ratio = damageRatio;
        if (type == GwarCore::TYPE::PVP && !damageAdd.empty()) {
            // With additions of 0.1, 0.2 and 0.5, round 2 gets 0.2 and round 9 still gets 0.5. The
            // addition is for PvP alone.
            const auto position = std::min(static_cast<std::size_t>(std::max(round, 1)), damageAdd.size());
            ratio += damageAdd[position - 1];
        }
        return ratio;
    }

    const Row& levelRow(int level) const {
        const Row& row = levels.at(static_cast<std::size_t>(level));
        if (!row) fail("gwar_base_num has no level {}", level);
        return row;
    }
};

namespace {

/// What the guard compares: all that the next rounds depend on once the rules stay the same.
struct GuardState {
    struct Unit {
        int id = 0;
        gwarBattleData data;
        int x = 0;
        int y = 0;
        gwarAttrs attrs;

        bool operator==(const Unit&) const = default;
    };
    std::map<int, std::vector<Unit>> lists;
    std::map<int, int> counts;
    int level = 0;
    double score = 0;
    bool bossUped = false;
    // With the same generator state and the same units, the rounds ahead must repeat the ones
    // already played.
    double generator = 0;

    bool operator==(const GuardState&) const = default;
};

GuardState stateOf(const GwarCore& core) {
    GuardState state{.counts = core.teamCountMap,
                     .level = core.level,
                     .score = core.pveScore,
                     .bossUped = core.bossUpedRound,
                     .generator = core.random.state()};
    for (const auto& [camp, list] : core.teamArrMap) {
        auto& units = state.lists[camp];
        for (const TeamOneRef& unit : list) {
            units.push_back(
                {.id = unit->id, .data = unit->battleData, .x = unit->x, .y = unit->y, .attrs = unit->attrs});
        }
    }
    return state;
}

}

/// What ends a battle that no side can win: see `endRound`.
struct GwarCore::Guard {
    /// From this round on, neither the buffs nor the damage addition change from round to round.
    int steadyFrom = 2;
    /// The rounds at which the buffs or the damage addition change.
    std::set<int> changes;
    std::optional<GuardState> saved;
    int savedRound = 0;
    /// Whether a hit did damage in the round being played.
    bool hurtThisRound = false;
    /// The standing units and the level at the last look, and whether someone could hurt then.
    std::optional<std::tuple<int, int, bool>> lastLook;
};

// ---- Constants

int GwarCore::JOB::ofClass(int heroClass) {
    return heroClass == kPriestClass ? M : heroClass;
}

int GwarCore::UNIT_SORT::of(int job) {
    switch (job) {
    case JOB::W: return W;
    case JOB::M: return M;
    case JOB::A: return A;
    default: return 0;
    }
}

std::string_view GwarCore::UNIT_KEY::of(int job) {
    switch (job) {
    case JOB::W: return W;
    case JOB::A: return A;
    case JOB::M: return M;
    case JOB::S: return S;
    default: return {};
    }
}

// Each row holds a type, a monster turn and a job, of which an attack sets one of the last two. A
// forward step stands before each attack, so the fallen are cleared and the lines closed before
// anyone picks targets. The jobs strike in the order M, A, W, with the monster turns 1 to 4 around
// them.
const std::array<gwarTurnRow, GwarCore::kTurns>& GwarCore::turnTable() {
    using T = TURN_TYPE;
    static constexpr std::array<gwarTurnRow, kTurns> kTable{{
        {T::FORWARD, 0, 0},
        {T::ATTACK, 1, 0},
        {T::FORWARD, 0, 0},
        {T::ATTACK, 0, JOB::M},
        {T::FORWARD, 0, 0},
        {T::ATTACK, 2, 0},
        {T::FORWARD, 0, 0},
        {T::ATTACK, 0, JOB::A},
        {T::FORWARD, 0, 0},
        {T::ATTACK, 3, 0},
        {T::FORWARD, 0, 0},
        {T::ATTACK, 0, JOB::W},
        {T::FORWARD, 0, 0},
        {T::ATTACK, 4, 0},
    }};
    return kTable;
}

gwarHero GwarCore::makeHero(std::shared_ptr<const proto::gwarHeroInfo> info) {
    gwarHero hero{.info = info};
    hero.attrs = {.hp = static_cast<double>(*info->attr_hp),
                  .atk = static_cast<double>(*info->attr_atk),
                  .def = static_cast<double>(*info->attr_def)};
    const Row row = CsvParser::getCsvData("hero", *info->base_id);
    hero.job = row ? JOB::ofClass(row.integer("class")) : 0;
    return hero;
}

int GwarCore::maxLevel() {
    return CsvParser::getMaxID("gwar_base_num").value_or(1);
}

// ---- Setting up

GwarCore::GwarCore() = default;
GwarCore::~GwarCore() = default;

// Sorts the army by job and id, then fills lines from 1 upwards. A line ends when the columns of
// `RAW_ARR` are used up or the job changes, so units of different jobs never share a line at the
// start. The sort by id makes the formation independent of the order in which the army was handed
// over.
void GwarCore::placeArmy(int camp, TeamArr army) {
    std::stable_sort(army.begin(), army.end(), [](const TeamOneRef& left, const TeamOneRef& right) {
        const int leftSort = UNIT_SORT::of(left->job);
        const int rightSort = UNIT_SORT::of(right->job);
        return leftSort != rightSort ? leftSort < rightSort : left->id < right->id;
    });
    int line = 1;
    std::size_t position = 1;
    std::optional<int> previousJob;
    for (const TeamOneRef& unit : army) {
        unit->camp = camp;
        if ((previousJob && unit->job != *previousJob) || position > RAW_ARR.size()) {
            ++line;
            position = 1;
        }
        unit->x = RAW_ARR[position - 1];
        unit->y = line;
        ++position;
        previousJob = unit->job;
    }
    teamCountMap[camp] = static_cast<int>(army.size());
    teamInitCountMap[camp] = static_cast<int>(army.size());
    teamArrMap[camp] = std::move(army);
}

// Places the stage's monsters as camp 2, with ids that no unit of camp 1 has, since records such
// as `roundData` are keyed by the id alone. So camp 1 has to be placed first: if it holds ids 1
// and 2, the monsters start at 3.
void GwarCore::placeMonsters() {
    constexpr int kCamp = 2;
    std::set<int> taken;
    for (const TeamOneRef& unit : teamArrMap[1]) taken.insert(unit->id);
    int nextID = 1;
    TeamArr& list = teamArrMap[kCamp];
    const Row& stage = settings_->stage;
    for (int n = 1; stage.has(Column("monster_", n)) || stage.has(Column("location_", n)); ++n) {
        const int baseID = stage.integer(Column("monster_", n));
        const std::string places = stage.text(Column("location_", n));
        for (const std::string_view place : StringUtil::splitViews(places, ";")) {
            if (place.empty()) continue;
            const auto numbers = StringUtil::splitViews(place, ",");
            if (numbers.size() < 2)
                fail("gwar_monster_create {}: the place \"{}\" is not a line and a column", stage.id(), place);
            while (taken.contains(nextID)) ++nextID;
            const int id = nextID++;
            const auto unit = make<teamOne>();
            unit->camp = kCamp;
            unit->base_id = baseID;
            unit->type = TEAM_TYPE::MONSTER;
            unit->id = id;
            unit->x = kMirror - Cell::parse(numbers[1]).integer();
            unit->y = Cell::parse(numbers[0]).integer();
            makeMonster(*unit, 1);
            unit->battleData.hp = unit->battleData.hpMax = unit->attrs.hp;
            // The layout is kept apart from the unit so that `onNewRound` can put a monster that
            // has left the list back at its first place.
            monsterMap[id] = {
                .camp = kCamp, .base_id = baseID, .type = unit->type, .id = id, .x = unit->x, .y = unit->y};
            list.push_back(unit);
        }
    }
    teamCountMap[kCamp] = static_cast<int>(list.size());
    teamInitCountMap[kCamp] = static_cast<int>(list.size());
}

// Starts the battle state from what `pvp` or `pve` has set: the type, the seed, the settings and
// both camps must be in place. It also collects the rounds at which the rules change, which
// `endRound` needs.
void GwarCore::finishSetup() {
    over = false;
    round = 1;
    turn = 1;
    random = generatorOf(seed);
    guard_ = std::make_unique<Guard>();
    // Round 1 differs from the later ones (hp_percent, no heal); after that only the buffs and the addition change.
    const int afterAddition = type == TYPE::PVP ? static_cast<int>(settings_->damageAdd.size()) : 0;
    // Five additions change the rules in rounds 2 to 5 and keep the fifth from then on, so as far
    // as they go the rounds are steady from 5.
    guard_->steadyFrom = std::max(2, afterAddition);
    for (int change = 2; change <= afterAddition; ++change) guard_->changes.insert(change);
    for (const auto& [id, buff] : settings_->buffs) {
        // A buff changes the rules when it starts and in the round after its last: from 3 to 6
        // gives the changes 3 and 7, and an end of 6.5 also gives 7.
        for (const double edge : {buff.roundStart, std::floor(buff.roundEnd) + 1}) {
            if (!(edge > 1)) continue;
            const int change = edge >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                                       : static_cast<int>(std::ceil(edge));
            guard_->changes.insert(change);
            guard_->steadyFrom = std::max(guard_->steadyFrom, change);
        }
    }
    // A camp that is empty from the start decides the battle here, before a turn is played.
    onTeamChange();
}

void GwarCore::pvp(TeamArr first, TeamArr second, std::int64_t seedValue, std::vector<int> firstBuffs,
                   std::vector<int> secondBuffs) {
    type = TYPE::PVP;
    teamTypeMap = {{1, TEAM_TYPE::PLAYER}, {2, TEAM_TYPE::PLAYER}};
    buffMap = {{1, std::move(firstBuffs)}, {2, std::move(secondBuffs)}};
    settings_ = Settings::load(buffMap);
    placeArmy(1, std::move(first));
    placeArmy(2, std::move(second));
    seed = seedValue;
    finishSetup();
}

void GwarCore::pve(TeamArr army, int stageID, std::int64_t seedValue, std::vector<int> buffs) {
    type = TYPE::PVE;
    pveID = stageID;
    level = 1;
    pveScore = 0;
    teamTypeMap = {{1, TEAM_TYPE::PLAYER}, {2, TEAM_TYPE::MONSTER}};
    buffMap = {{1, std::move(buffs)}, {2, {}}};
    settings_ = Settings::load(buffMap);
    settings_->setStage(stageID);
    placeArmy(1, std::move(army));
    placeMonsters();
    seed = seedValue;
    finishSetup();
}

// ---- Monsters

void GwarCore::makeMonster(teamOne& record, int atLevel) {
    atLevel = std::min(atLevel, maxLevel());
    record.monsterRow = CsvParser::getCsvData("gwar_monster", record.base_id);
    if (!record.monsterRow) fail("gwar_monster has no row {}", record.base_id);
    record.job = record.monsterRow.integer("type");
    record.turn = record.monsterRow.integer("turn");
    record.size = record.monsterRow.integer("size", 1);
    if (record.monsterRow.integer("class") == kBossClass) {
        bossID = record.id;
        record.isBoss = true;
    }
    makeMonsterAttrs(record, atLevel);
}

// Sets the attributes for a level and leaves the hit points alone, so a caller that wants the
// monster at full strength has to set `hp` and `hpMax` afterwards. Each attribute is the level's
// base for the monster's class times the monster's own ratio, cut to a whole number: 1001 times
// 1.5 gives 1501.
void GwarCore::makeMonsterAttrs(teamOne& record, int atLevel) {
    atLevel = std::min(atLevel, maxLevel());
    const Row& base = settings_->levelRow(atLevel);
    const int monsterClass = record.monsterRow.integer("class");
    const auto attribute = [&](std::string_view name) {
        return std::floor(base.number(fmt::format("class{}_{}", monsterClass, name)) *
                          record.monsterRow.number(fmt::format("{}_ratio", name)));
    };
    record.attrs = {.hp = attribute("hp"), .atk = attribute("atk"), .def = attribute("def")};
}

double GwarCore::bossHpAt(const Row& monster, int atLevel) {
    atLevel = std::min(atLevel, maxLevel());
    const Row base = CsvParser::getCsvData("gwar_base_num", atLevel);
    if (!base) return 0;
    return base.number(fmt::format("class{}_hp", monster.integer("class"))) * monster.number("hp_ratio");
}

// Works out a score as `onBossDmg` does, but from the sheets, without loaded settings. With 100
// points for level 1 and 200 for level 2, a boss of level 2 at 250 of 1000 hit points gives 100 +
// floor(0.75 * 200) = 250. Hit points below 0 count as 0, so overkill earns nothing beyond the
// level's points.
double GwarCore::bossScore(int atLevel, double hpAttr, double hp) {
    double below = 0;
    for (int lower = 1; lower < atLevel; ++lower) {
        const Row row = CsvParser::getCsvData("gwar_base_num", lower);
        if (row) below += row.number("class3_score");
    }
    const Row row = CsvParser::getCsvData("gwar_base_num", atLevel);
    const double share = row ? row.number("class3_score") : 0;
    return below + std::floor((hpAttr - std::max(hp, 0.0)) / hpAttr * share);
}

// Runs after each hit on the boss in PvE that gets as far as its damage. The score is worked out
// before a level-up, so a felled boss brings the full points of its level. It isn't removed: it
// gets fresh attributes and full hit points, damage beyond its last hit point is lost, and
// `bossUpedRound` tells `onNewRound` to raise the other monsters as well.
void GwarCore::onBossDmg(teamOne& boss) {
    const Row& current = settings_->levelRow(level);
    pveScore = settings_->scoreBelow[static_cast<std::size_t>(level)] +
               std::floor((boss.attrs.hp - std::max(boss.battleData.hp, 0.0)) / boss.attrs.hp *
                          current.number("class3_score"));
    if (boss.battleData.hp > 0) return;
    if (level < maxLevel()) ++level;
    makeMonsterAttrs(boss, level);
    boss.battleData.hp = boss.battleData.hpMax = boss.attrs.hp;
    bossUpedRound = true;
}

// ---- Rounds and turns

namespace {

/// The tables of a camp's four jobs in a round, with the buffs that apply then.
std::array<GwarJobAttrs, kJobSlots> tablesOf(const std::shared_ptr<const GwarJobAttrs::Index>& index,
                                             const std::map<int, Buff>& buffs, const std::vector<int>& list,
                                             bool isPlayer, int round) {
    std::array<GwarJobAttrs, kJobSlots> tables{GwarJobAttrs(index), GwarJobAttrs(index), GwarJobAttrs(index),
                                               GwarJobAttrs(index)};
    if (!isPlayer) return tables;
    for (const int id : list) {
        const Buff& buff = buffs.at(id);
        if (!buff.appliesIn(round)) continue;
        for (const BuffEntry& entry : buff.entries) {
            // A buff with job 0 goes to each of the four tables; one for a job that has no slot
            // has no effect.
            if (buff.job == 0) {
                for (GwarJobAttrs& table : tables) table.add(entry.attr, entry.amount);
            } else if (slotOf(buff.job) >= 0) {
                tables[static_cast<std::size_t>(slotOf(buff.job))].add(entry.attr, entry.amount);
            }
        }
    }
    return tables;
}

}

// Runs once at the start of a round, before its first turn. It rebuilds the attribute tables of
// both camps from the defaults, so a buff that ran out needs no undoing, then sets or heals hit
// points and renews shields. After a boss level-up it also raises the monsters and puts missing
// ones back. It returns those that were put back, but fills that list and `roundData` just for a
// recorded battle.
TeamArr GwarCore::onNewRound(bool play, std::map<int, gwarHeal>* roundData) {
    TeamArr returned;
    for (int camp = 1; camp <= kCamps; ++camp) {
        const bool isPlayer = teamTypeMap[camp] == TEAM_TYPE::PLAYER;
        const auto tables = tablesOf(settings_->attrIndex, settings_->buffs, buffMap[camp], isPlayer, round);
        auto& campTables = jobAttrMap[camp];
        for (std::size_t slot = 0; slot < kAllJobs.size(); ++slot) campTables[kAllJobs[slot]] = tables[slot];
        for (const TeamOneRef& unit : teamArrMap[camp]) {
            // A unit whose job has no slot borrows the table of W; `damage` and `canHurtAny` do
            // the same.
            const GwarJobAttrs& table = campTables[slotOf(unit->job) < 0 ? JOB::W : unit->job];
            gwarBattleData& data = unit->battleData;
            if (round == 1) {
                // 1000 hit points with a `hp_percent` of 10 start at 1100. This also replaces the
                // hit points that were set at placing.
                data.hpMax = std::floor(unit->attrs.hp * (1 + table.get(GwarJobAttrs::kHpPercent) / kPercent));
                data.hp = data.hpMax;
            } else if (data.hp > 0 && table.get(GwarJobAttrs::kHeal) > 0) {
                const double healed =
                    std::min(data.hpMax, std::floor(data.hp + data.hpMax * table.get(GwarJobAttrs::kHeal) / kPercent));
                // The heal stops at `hpMax`: at 950 of 1000, a heal of 10 percent adds 50, and
                // that is what the record shows. A unit at full strength gets no entry.
                if (healed != data.hp) {
                    if (play && roundData) (*roundData)[unit->id] = {.hp = healed, .heal = healed - data.hp};
                    data.hp = healed;
                }
            }
            // Set anew, not added up: unused shields don't carry over into the next round.
            data.shield = table.get(GwarJobAttrs::kShield);
        }
        if (teamTypeMap[camp] != TEAM_TYPE::MONSTER || !bossUpedRound) continue;
        TeamArr& list = teamArrMap[camp];
        std::set<int> listed;
        for (const TeamOneRef& unit : list) {
            if (!monsterMap.contains(unit->id)) continue;
            listed.insert(unit->id);
            makeMonsterAttrs(*unit, level);
        }
        for (const auto& [id, layout] : monsterMap) {
            if (listed.contains(id)) continue;
            const auto unit = make<teamOne>();
            unit->camp = layout.camp;
            unit->base_id = layout.base_id;
            unit->type = layout.type;
            unit->id = layout.id;
            unit->x = layout.x;
            unit->y = layout.y;
            makeMonster(*unit, level);
            unit->battleData.hp = unit->battleData.hpMax = unit->attrs.hp;
            list.push_back(unit);
            if (play) returned.push_back(unit);
        }
        // The count must follow the list, since `damage` counts it down and `onTeamChange` ends
        // the battle at 0.
        teamCountMap[camp] = static_cast<int>(list.size());
    }
    bossUpedRound = false;
    std::ranges::sort(returned, {}, [](const TeamOneRef& unit) { return unit->id; });
    return returned;
}

void GwarCore::onTeamChange() {
    const int first = teamCountMap[1];
    const int second = teamCountMap[2];
    if (first == 0 && second == 0) {
        winCamp = random.getInt(1, 2);
    } else if (first == 0) {
        winCamp = 2;
    } else if (second == 0) {
        winCamp = 1;
    } else {
        return;
    }
    over = true;
}

// Plays one row of the turn table. The same draws and hits are made whether or not `play` asks for
// a record, so a silent run and a shown one of the same battle agree. After the last row it moves
// to the next round and lets `endRound` look at the one just finished.
std::optional<gwarStep> GwarCore::next(bool play) {
    const gwarTurnRow& row = turnTable()[static_cast<std::size_t>(turn - 1)];
    gwarStep step;
    step.turn.turnData = row;
    if (currRound != round) {
        currRound = round;
        std::map<int, gwarHeal> roundData;
        step.returned = onNewRound(play, &roundData);
        if (play) step.turn.roundData = std::move(roundData);
        guard_->hurtThisRound = false;
    }
    // Drawn in each turn, also for warriors, who ignore it and draw an order per strike. Leaving
    // it out there would shift the draws that follow.
    const auto order = campOrder(random.getInt(1, 2));
    gwarTurn* record = play ? &step.turn : nullptr;
    if (row.type == TURN_TYPE::FORWARD) {
        playForward(order, record);
    } else if (row.turn > 0) {
        playMonsters(row.turn, order, record);
    } else if (row.job == JOB::M) {
        playMages(order, record);
    } else if (row.job == JOB::A) {
        playArchers(order, record);
    } else {
        playWarriors(record);
    }
    if (++turn > kTurns) {
        turn = 1;
        ++round;
        endRound();
    }
    if (!play) return std::nullopt;
    return step;
}

// Removes the fallen and, for players, closes the empty lines; monsters keep their lines.
// `teamCountMap` isn't touched, as `damage` has already counted the fallen.
void GwarCore::playForward(const std::array<int, 2>& order, gwarTurn* record) {
    for (const int camp : order) {
        TeamArr kept;
        for (const TeamOneRef& unit : teamArrMap[camp]) {
            if (standing(*unit)) {
                kept.push_back(unit);
            } else if (record) {
                record->dieArr.push_back(unit->id);
            }
        }
        if (teamTypeMap[camp] == TEAM_TYPE::PLAYER && !kept.empty()) {
            int highest = 0;
            for (const TeamOneRef& unit : kept) highest = std::max(highest, unit->y);
            std::vector<bool> occupied(static_cast<std::size_t>(highest) + 1, false);
            for (const TeamOneRef& unit : kept) {
                if (unit->y >= 1) occupied[static_cast<std::size_t>(unit->y)] = true;
            }
            // emptyBelow[l]: the empty lines among 1 to l.
            std::vector<int> emptyBelow(occupied.size(), 0);
            for (std::size_t line = 1; line < occupied.size(); ++line) {
                emptyBelow[line] = emptyBelow[line - 1] + (occupied[line] ? 0 : 1);
            }
            for (const TeamOneRef& unit : kept) {
                if (unit->y >= 1) unit->y -= emptyBelow[static_cast<std::size_t>(unit->y)];
            }
        }
        teamArrMap[camp] = std::move(kept);
    }
}

// Lists whom a monster's strike hits, in the order in which they are then hit. That order matters,
// since a hit can draw from the generator. `affect_target` 1 covers areas fixed by `affect_type`,
// without a draw; 2 goes by `target_type` and makes one draw.
TeamArr GwarCore::getAffectTarget(const teamOne& attacker, const TeamArr& enemies) {
    const Row& row = attacker.monsterRow;
    const int affectTarget = row.integer("affect_target");
    const int range = row.integer("affect_range");
    const auto at = [&](int column, int line) -> TeamOneRef {
        for (const TeamOneRef& enemy : enemies) {
            if (standing(*enemy) && enemy->x == column && enemy->y == line) return enemy;
        }
        return nullptr;
    };
    TeamArr targets;
    const auto take = [&](int column, int line) {
        if (const TeamOneRef enemy = at(column, line)) targets.push_back(enemy);
    };
    if (affectTarget == 1) {
        switch (row.integer("affect_type")) {
        case 1:
            for (int column = 1; column <= kColumns; ++column) {
                for (int line = 1; line <= range; ++line) take(column, line);
            }
            break;
        case 2:
            // Type 2 hits the columns facing the attacker, which reaches from its `x` down to
            // lower columns by its size: size 2 at column 3 covers 2 and 3, which face 4 and 3.
            for (int column = attacker.x - (attacker.size - 1); column <= attacker.x; ++column) {
                for (int line = 1; line <= range; ++line) take(kMirror - column, line);
            }
            break;
        case 3:
            for (const TeamOneRef& enemy : enemies) {
                if (standing(*enemy)) targets.push_back(enemy);
            }
            break;
        default: break;
        }
    } else if (affectTarget == 2) {
        TeamArr standingEnemies;
        for (const TeamOneRef& enemy : enemies) {
            if (standing(*enemy)) standingEnemies.push_back(enemy);
        }
        // Always one draw, also where the area ignores it; with no enemy it yields 1 and picks nobody.
        const int drawn = random.getInt(1, static_cast<int>(standingEnemies.size()));
        const int targetType = row.integer("target_type");
        if (targetType == 1) {
            if (drawn >= 1 && drawn <= static_cast<int>(standingEnemies.size())) {
                targets.push_back(standingEnemies[static_cast<std::size_t>(drawn - 1)]);
            }
        } else if (targetType == 2 || targetType == 3) {
            for (int dx = -range; dx <= range; ++dx) {
                for (int dy = -range; dy <= range; ++dy) {
                    // Target type 3 cuts the corners off the square: a range of 1 leaves 5 of its
                    // 9 places.
                    if (targetType == 3 && std::abs(dx) + std::abs(dy) > range) continue;
                    take(kMirror - (attacker.x + dx), attacker.y + dy);
                }
            }
        }
    }
    return targets;
}

// Plays the monsters whose sheet row names this turn, in the order of `action_sort` and then id.
// Targets are chosen and hit one monster after the other, so a monster doesn't aim at an enemy
// that an earlier one felled.
void GwarCore::playMonsters(int monsterTurn, const std::array<int, 2>& order, gwarTurn* record) {
    for (const int camp : order) {
        TeamArr attackers;
        for (const TeamOneRef& unit : teamArrMap[camp]) {
            if (unit->type == TEAM_TYPE::MONSTER && unit->turn == monsterTurn) attackers.push_back(unit);
        }
        if (attackers.empty()) continue;
        std::ranges::stable_sort(attackers, [](const TeamOneRef& left, const TeamOneRef& right) {
            const int leftSort = left->monsterRow.integer("action_sort");
            const int rightSort = right->monsterRow.integer("action_sort");
            return leftSort != rightSort ? leftSort < rightSort : left->id < right->id;
        });
        const TeamArr enemies = teamArrMap[otherCamp(camp)];
        std::map<int, std::size_t> combined;
        for (const TeamOneRef& attacker : attackers) {
            const TeamArr targets = getAffectTarget(*attacker, enemies);
            std::vector<gwarHit> hits;
            for (const TeamOneRef& target : targets) {
                hits.push_back({.target = target->id, .pack = damage(*attacker, *target, 1)});
            }
            if (!record || targets.empty()) continue;
            auto& groups = record->attackData.groups;
            if (attacker->monsterRow.integer("action_combine") == 1) {
                // The group's index is stored before the group exists; `made` tells that it has to
                // be added now. Later monsters of the same `base_id` in this camp's turn join it,
                // so their strikes stand together in the record.
                const auto [found, made] = combined.emplace(attacker->base_id, groups.size());
                if (made) groups.emplace_back();
                groups[found->second][attacker->id] = std::move(hits);
            } else {
                groups.emplace_back()[attacker->id] = std::move(hits);
            }
        }
    }
}

namespace {

/// The tie direction of a mage or warrior turn: which of two equally distant columns counts as nearer.
double tieDirection(Random& random) {
    // One draw holds for both camps and the whole turn. For a unit in column 3 with enemies facing
    // columns 2 and 4, a step of 0.1 gives the distances 1.1 and 0.9, so column 4 wins; with -0.1
    // column 2 does.
    return random.next() < 0.5 ? -kTieStep : kTieStep;
}

/// The first candidate of the lowest score, in list order.
template <class Score>
TeamOneRef lowest(const TeamArr& enemies, Score score) {
    TeamOneRef best;
    double bestScore = 0;
    for (const TeamOneRef& enemy : enemies) {
        if (!standing(*enemy)) continue;
        const double value = score(*enemy);
        if (!best || value < bestScore) {
            best = enemy;
            bestScore = value;
        }
    }
    return best;
}

}

// Each mage hits the standing enemy in the nearest column, and within a column the one on the
// lowest line. The mages of a camp strike once each before anyone strikes again, and targets are
// sought anew each time, so a fallen enemy is passed over. A mage felled earlier in this turn
// still gets its strikes, since the fallen leave the list in `playForward`.
void GwarCore::playMages(const std::array<int, 2>& order, gwarTurn* record) {
    const double direction = tieDirection(random);
    for (const int camp : order) {
        const auto [times, base] = getAttackTimes(camp, JOB::M);
        const TeamArr& enemies = teamArrMap[otherCamp(camp)];
        const TeamArr own = teamArrMap[camp];
        for (int strike = 1; strike <= times; ++strike) {
            for (const TeamOneRef& mage : own) {
                if (mage->job != JOB::M) continue;
                const TeamOneRef target = lowest(enemies, [&](const teamOne& enemy) {
                    const int facing = kMirror - enemy.x;
                    if (enemy.size <= 1) {
                        return std::abs(facing - mage->x - direction) * kLineWeight + enemy.y;
                    }
                    // A large enemy covers `size` columns and lines, down from its own `x` and
                    // `y`. Its nearest column counts for the distance and its lowest line for the
                    // line: size 2 at column 4 faces columns 2 and 3.
                    double distance = std::abs(facing - mage->x - direction);
                    for (int i = 1; i < enemy.size; ++i) {
                        distance = std::min(distance, std::abs(facing + i - mage->x - direction));
                    }
                    return distance * kLineWeight + (enemy.y - (enemy.size - 1));
                });
                if (!target) continue;
                const dmgPack pack = damage(*mage, *target, base);
                if (record) record->attackData.hits[mage->id].push_back({.target = target->id, .pack = pack});
            }
        }
    }
}

// Each archer draws its target among the standing enemies, with a chance by the weight of their
// jobs. The total is summed anew for each shot, since enemies fall in between.
void GwarCore::playArchers(const std::array<int, 2>& order, gwarTurn* record) {
    for (const int camp : order) {
        const auto [times, base] = getAttackTimes(camp, JOB::A);
        const int enemyCamp = otherCamp(camp);
        const TeamArr& enemies = teamArrMap[enemyCamp];
        const TeamArr own = teamArrMap[camp];
        std::array<double, kJobSlots> weights{};
        for (std::size_t slot = 0; slot < kAllJobs.size(); ++slot) {
            weights[slot] = getArcherWeight(enemyCamp, kAllJobs[slot]);
        }
        const auto weightOf = [&](const teamOne& unit) {
            const int slot = slotOf(unit.job);
            return slot < 0 ? getArcherWeight(enemyCamp, unit.job) : weights[static_cast<std::size_t>(slot)];
        };
        for (int strike = 1; strike <= times; ++strike) {
            for (const TeamOneRef& archer : own) {
                if (archer->job != JOB::A) continue;
                double total = 0;
                bool any = false;
                for (const TeamOneRef& enemy : enemies) {
                    if (!standing(*enemy)) continue;
                    total += weightOf(*enemy);
                    any = true;
                }
                if (!any) continue;
                double left = random.next() * total;
                // Weights that add up to 0 or less choose no one: the draw is made and nothing is hit.
                if (!(total > 0)) continue;
                TeamOneRef chosen;
                for (const TeamOneRef& enemy : enemies) {
                    if (!standing(*enemy)) continue;
                    const double weight = weightOf(*enemy);
                    // With weights 1, 2 and 1 and a draw of 2.5, the first takes off 1 and leaves
                    // 1.5, which is less than 2, so the second is hit.
                    if (weight > left) {
                        chosen = enemy;
                        break;
                    }
                    left -= weight;
                }
                if (!chosen) continue;
                const dmgPack pack = damage(*archer, *chosen, base);
                if (record) record->attackData.hits[archer->id].push_back({.target = chosen->id, .pack = pack});
            }
        }
    }
}

// For each strike the camp order is drawn anew, and a camp with fewer strikes sits out the later
// ones. Just the foremost warrior of each column strikes, at the enemy on the lowest line and,
// within a line, in the nearest column.
void GwarCore::playWarriors(gwarTurn* record) {
    const double direction = tieDirection(random);
    const std::array<gwarAttackTimes, 2> times{getAttackTimes(1, JOB::W), getAttackTimes(2, JOB::W)};
    const double most = std::max(times[0].times, times[1].times);
    if (record && most >= 1) record->attackData.strikes.resize(static_cast<std::size_t>(std::floor(most)));
    for (int strike = 1; strike <= most; ++strike) {
        for (const int camp : campOrder(random.getInt(1, 2))) {
            const gwarAttackTimes& own = times[static_cast<std::size_t>(camp - 1)];
            if (own.times < strike) continue;
            const TeamArr list = teamArrMap[camp];
            std::map<int, TeamOneRef> front;
            for (const TeamOneRef& unit : list) {
                // `die` is set below for the fallen of this turn, so the next warrior in the
                // column moves up to strike in their place when the camp has its next go.
                if (unit->job != JOB::W || unit->battleData.die) continue;
                auto [found, made] = front.emplace(unit->x, unit);
                if (!made && unit->y < found->second->y) found->second = unit;
            }
            const TeamArr& enemies = teamArrMap[otherCamp(camp)];
            for (const TeamOneRef& warrior : list) {
                const auto found = front.find(warrior->x);
                if (found == front.end() || found->second != warrior) continue;
                const TeamOneRef target = lowest(enemies, [&](const teamOne& enemy) {
                    return enemy.y * kLineWeight + std::abs(kMirror - enemy.x - warrior->x - direction);
                });
                if (!target) continue;
                const dmgPack pack = damage(*warrior, *target, own.base);
                if (target->battleData.hp <= 0) target->battleData.die = true;
                if (record) {
                    record->attackData.strikes[static_cast<std::size_t>(strike - 1)].push_back(
                        {.attacker = warrior->id, .target = target->id, .pack = pack});
                }
            }
        }
    }
}

// ---- Hits

gwarAttackTimes GwarCore::getAttackTimes(int camp, int job) const {
    const int slot = slotOf(job);
    if (slot < 0) return {};
    const auto index = static_cast<std::size_t>(slot);
    // The stage sets the strikes of the monsters' camp in PvE; elsewhere the general configuration
    // does.
    const double base =
        type == TYPE::PVE && camp == 2 ? settings_->stageAttackTimes[index] : settings_->attackTimes[index];
    double extra = 0;
    if (const auto tables = jobAttrMap.find(camp); tables != jobAttrMap.end()) {
        if (const auto table = tables->second.find(job); table != tables->second.end()) {
            extra = table->second.get(GwarJobAttrs::kAttackTimes);
        }
    }
    // `base` goes into `damage` as the divisor, so the base strikes together do one full attack
    // and extra ones come on top: a base of 2 with 1 extra gives 3 strikes of half the damage, 1.5
    // attacks in all.
    return {.times = base + extra, .base = base};
}

double GwarCore::getArcherWeight(int camp, int job) const {
    const int slot = slotOf(job);
    double weight = slot < 0 ? 0 : settings_->archerWeight[static_cast<std::size_t>(slot)];
    if (const auto tables = jobAttrMap.find(camp); tables != jobAttrMap.end()) {
        if (const auto table = tables->second.find(job); table != tables->second.end()) {
            weight += table->second.get(GwarJobAttrs::kArcherWeight);
        }
    }
    return weight;
}

double GwarCore::damageRatio() const {
    return settings_->ratioIn(type, round);
}

// Works out one hit, applies it and reports it. The order is fixed: a shield swallows the hit
// without a draw, then dodge, critical and block each make one draw, even at a chance of 0, and a
// dodge ends the draws. A hit after the end of the battle does nothing and draws nothing.
dmgPack GwarCore::damage(teamOne& attacker, teamOne& target, double divisor) {
    dmgPack pack;
    if (over) return pack;
    const GwarJobAttrs& own = jobAttrMap[attacker.camp][slotOf(attacker.job) < 0 ? JOB::W : attacker.job];
    const GwarJobAttrs& their = jobAttrMap[target.camp][slotOf(target.job) < 0 ? JOB::W : target.job];
    // The plain hit is the square of the attack over the sum of attack and defence: 300 against
    // 100 gives 90000 / 400 = 225, or 112.5 with a divisor of 2.
    const double atk = attacker.attrs.atk;
    const double def = target.attrs.def;
    // No attack and no defence is no damage, not a division by zero.
    double dmg = atk + def == 0 ? 0 : atk * atk / (atk + def) / divisor;
    if (target.battleData.shield > 0) {
        target.battleData.shield -= 1;
        pack.isShield = true;
        return pack;
    }
    if (random.next() < their.get(GwarJobAttrs::kDodge) / kPercent) {
        pack.isDodge = true;
        return pack;
    }
    if (random.next() < own.get(GwarJobAttrs::kCritical) / kPercent) {
        pack.isCritical = true;
        dmg = dmg * own.get(GwarJobAttrs::kCriticalmp) / kPercent;
    }
    if (random.next() < their.get(GwarJobAttrs::kBlock) / kPercent) {
        pack.isBlock = true;
        dmg = dmg * (1 - their.get(GwarJobAttrs::kBlockDmgresis) / kPercent);
    }
    const double multiplier = attacker.job == JOB::S
                                  ? attacker.monsterRow.number(fmt::format("dmg_{}", UNIT_KEY::of(target.job)))
                                  : settings_->multiplier(attacker.job, target.job);
    const double bonus = own.get(GwarJobAttrs::kDmgadd) + own.dmgaddAgainst(target.job);
    // Cut to a whole number once, at the end, and kept from going below 0: 225 with a multiplier
    // of 1.2, a ratio of 1 and a bonus of 10 gives 297.
    pack.dmg = std::max(0.0, std::floor(dmg * multiplier * damageRatio() * (kPercent + bonus) / kPercent));
    const bool wasStanding = standing(target);
    target.battleData.hp -= pack.dmg;
    if (pack.dmg > 0) guard_->hurtThisRound = true;
    // The boss in PvE is left out of the count, because `onBossDmg` refills it instead of letting
    // it fall.
    if (type == TYPE::PVE && target.isBoss) {
        onBossDmg(target);
    } else if (wasStanding && !standing(target)) {
        --teamCountMap[target.camp];
        onTeamChange();
    }
    return pack;
}

// ---- The end

namespace {

/// The most that one hit can do, critical and unblocked, before it is floored.
double mostOf(double atk, double def, double divisor, const GwarJobAttrs& own, double multiplier, double ratio,
              int targetJob) {
    // Follows the formula of `damage` and has to change along with it, or the guard could end a
    // battle that can still be won.
    const double plain = atk + def == 0 ? 0 : atk * atk / (atk + def) / divisor;
    const double critical = plain * own.get(GwarJobAttrs::kCriticalmp) / kPercent;
    const double bonus = own.get(GwarJobAttrs::kDmgadd) + own.dmgaddAgainst(targetJob);
    double most = 0;
    for (const double dmg : {plain, critical}) {
        most = std::max(most, std::floor(dmg * multiplier * ratio * (kPercent + bonus) / kPercent));
    }
    return most;
}

}

bool GwarCore::canAnyoneHurt() const {
    // The rounds to come that differ: the next one, and each at which a buff or the addition changes.
    std::vector<int> rounds{round};
    for (const int change : guard_->changes) {
        // `round` has already moved on when `endRound` asks. In round 4 with changes at 3, 6 and
        // 9, the rounds 4, 6 and 9 are tried; those between follow the same rules as the one
        // before them.
        if (change > round) rounds.push_back(change);
    }
    return std::ranges::any_of(rounds, [&](int at) { return canHurtIn(at); });
}

bool GwarCore::canHurtIn(int at) const {
    CampTables tables;
    for (int camp = 1; camp <= kCamps; ++camp) {
        const auto buffs = buffMap.find(camp);
        tables[camp] = tablesOf(settings_->attrIndex, settings_->buffs,
                                buffs == buffMap.end() ? std::vector<int>{} : buffs->second,
                                teamTypeMap.at(camp) == TEAM_TYPE::PLAYER, at);
    }
    const double ratio = settings_->ratioIn(type, at);
    for (int camp = 1; camp <= kCamps; ++camp) {
        for (const TeamOneRef& attacker : teamArrMap.at(camp)) {
            if (standing(*attacker) && canHurtAny(*attacker, tables, ratio)) return true;
        }
    }
    return false;
}

// Repeats the rules by which a unit gets to strike, without drawing: its job's turn, a monster's
// own turn, and the archers' weights. Shields, dodges and blocks are left out; a yes that proves
// too hopeful just lets the battle go on until its state repeats.
bool GwarCore::canHurtAny(const teamOne& attacker, const CampTables& tables, double ratio) const {
    const int camp = attacker.camp;
    const int enemyCamp = otherCamp(camp);
    const auto tableOf = [&](int forCamp, int job) -> const GwarJobAttrs& {
        const int slot = slotOf(job);
        return tables.at(forCamp)[static_cast<std::size_t>(slot < 0 ? 0 : slot)];
    };
    // The divisors with which it can strike: its job's turn, and a monster's own turn.
    std::vector<double> divisors;
    const bool isMonster = attacker.type == TEAM_TYPE::MONSTER;
    if (attacker.job == JOB::W || attacker.job == JOB::A || attacker.job == JOB::M) {
        const auto index = static_cast<std::size_t>(slotOf(attacker.job));
        divisors.push_back(type == TYPE::PVE && camp == 2 ? settings_->stageAttackTimes[index]
                                                          : settings_->attackTimes[index]);
    }
    const int affectTarget = isMonster ? attacker.monsterRow.integer("affect_target") : 0;
    if (affectTarget == 1 || affectTarget == 2) divisors.push_back(1);
    if (divisors.empty()) return false;
    const GwarJobAttrs& own = tableOf(camp, attacker.job);
    for (const TeamOneRef& enemy : teamArrMap.at(enemyCamp)) {
        if (!standing(*enemy)) continue;
        if (attacker.job == JOB::A && !isMonster) {
            const int slot = slotOf(enemy->job);
            const double weight = (slot < 0 ? 0 : settings_->archerWeight[static_cast<std::size_t>(slot)]) +
                                  tableOf(enemyCamp, enemy->job).get(GwarJobAttrs::kArcherWeight);
            // The draw in `playArchers` can't land on an enemy whose weight is 0 or less, so such
            // an enemy offers no way to hurt.
            if (!(weight > 0)) continue;
        }
        const double multiplier = attacker.job == JOB::S
                                      ? attacker.monsterRow.number(fmt::format("dmg_{}", UNIT_KEY::of(enemy->job)))
                                      : settings_->multiplier(attacker.job, enemy->job);
        for (const double divisor : divisors) {
            if (mostOf(attacker.attrs.atk, enemy->attrs.def, divisor, own, multiplier, ratio, enemy->job) > 0) {
                return true;
            }
        }
    }
    return false;
}

/// A battle that no side can win would never end, and the server, which runs the same code, would hang with it. At
/// the end of a round it ends when no standing unit can hurt any standing enemy in any round to come, or when, past
/// the last round at which the rules change, the whole state has come back to the one saved at the last power of two.
/// Every battle that ends anyway ends unchanged, since the guard draws nothing until then.
void GwarCore::endRound() {
    if (over) return;
    Guard& guard = *guard_;
    // `next` has already counted `round` up, so the round to judge is the one before.
    const int finished = round - 1;
    bool stuck = false;
    if (!guard.hurtThisRound) {
        int standingUnits = 0;
        for (const auto& [camp, list] : teamArrMap) {
            for (const TeamOneRef& unit : list) standingUnits += standing(*unit) ? 1 : 0;
        }
        const bool steady = finished >= guard.steadyFrom;
        // Once the rules are steady, the last answer is reused while the number of standing units
        // and the level stay the same, which saves a full search in each idle round.
        if (steady && guard.lastLook && std::get<0>(*guard.lastLook) == standingUnits &&
            std::get<1>(*guard.lastLook) == level) {
            stuck = !std::get<2>(*guard.lastLook);
        } else {
            const bool canHurt = canAnyoneHurt();
            stuck = !canHurt;
            if (steady) guard.lastLook = std::make_tuple(standingUnits, level, canHurt);
        }
    }
    if (!stuck && finished >= guard.steadyFrom) {
        // The generator's state alone tells most rounds apart, without a copy of the whole state.
        if (guard.saved && guard.savedRound >= guard.steadyFrom && guard.saved->generator == random.state()) {
            stuck = *guard.saved == stateOf(*this);
        }
        // True for 1, 2, 4, 8 and so on. Since the gaps keep growing, a state saved late enough is
        // followed by a stretch longer than the cycle: with a cycle of 3 rounds from round 5 on,
        // the state saved at 8 comes back at 11.
        if (!stuck && (finished & (finished - 1)) == 0) {
            guard.saved = stateOf(*this);
            guard.savedRound = finished;
        }
    }
    if (!stuck) return;
    over = true;
    // A PvE battle that is stuck is lost for the army, while PvP draws a winner.
    winCamp = type == TYPE::PVE ? 2 : random.getInt(1, 2);
}

gwarOutcome GwarCore::start() {
    currRound = 0;
    while (!over) next(false);
    const int atStart = teamInitCountMap[winCamp];
    const int left = teamCountMap[winCamp];
    // The winner's losses: 10 units at the start and 7 left give 0.3, and a winner that started
    // without units gives 0.
    const double loss = atStart == 0 ? 0 : static_cast<double>(atStart - left) / atStart;
    return {.winCamp = winCamp, .round = round, .lossRatio = loss};
}

const TeamArr& GwarCore::getTeamArr(int camp) const {
    static const TeamArr kNone;
    const auto found = teamArrMap.find(camp);
    return found == teamArrMap.end() ? kNone : found->second;
}

// A fingerprint for comparing two runs of a battle: outcome, position, level, score, the hit
// points of the listed units and the generator's state, which also tells apart runs that differ
// just in their draws. The order and format of the fields are part of the hash, so changing them
// makes earlier values incomparable.
std::string GwarCore::getHash() const {
    std::string text =
        fmt::format("{}|{}|{}|{}|{}|{}|{}|{}", type, seed, winCamp, round, turn, level, pveScore, random.state());
    for (const auto& [camp, list] : teamArrMap) {
        text += fmt::format(";{}:{}", camp, teamCountMap.at(camp));
        for (const TeamOneRef& unit : list) text += fmt::format(",{}/{}", unit->id, unit->battleData.hp);
    }
    return Md5::hex(text);
}
