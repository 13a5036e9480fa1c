// Prints what 10,000 seeded abyss floors become: their tiles and events, the loot of their packs, and for one floor
// in ten the course of the first fight; how 1,000 seeded arena fights between the robot teams end, played and then
// replayed at twice the speed; the stage cards of 1,000 seeded dust choices; how 1,000 seeded guild battles end, guild
// wars and guild boss fights, run whole and then turn by turn; and 1,000 seeded waves of the core trial, their places,
// boons and fights. Every build must print the same, since the server repeats all of it from the same seeds; CI
// compares the release build's lines with the checked build's. A run may take one part of each kind's seeds, so that
// several processes share the work; each seed's lines are the same whatever part prints them.

#include "base/json.h"
#include "base/md5.h"
#include "driver/offscreen_world.h"
#include "driver/sparrer.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "model/arena/info_arena.h"
#include "model/attr/combat_attr.h"
#include "model/dungeon/dungeon_terrain.h"
#include "model/dungeon/dungeon_where.h"
#include "proto/arena.h"
#include "rules/core_wave.h"
#include "rules/dust_stage.h"
#include "rules/event_draws.h"
#include "rules/gwar_core.h"
#include "rules/monster_group.h"
#include "rules/rantile.h"
#include "rules/run_plan.h"
#include "rules/run_type.h"
#include "runtime/csv_parser.h"
#include "runtime/log.h"
#include "runtime/looper.h"
#include "runtime/random.h"
#include "runtime/sheet_util.h"
#include "world/battle/arena_fight.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/hero_copy.h"

#include <fmt/format.h>

#include <charconv>
#include <optional>
#include <string_view>

namespace {

constexpr int kFloors = 10000;
/// Every floor's maps and loot are printed, and the first fight of one floor in ten: fights cost the checked build
/// about half a second each. The floor fought in each ten alternates between an odd and an even seed, so that fights
/// are seen on both kinds of floor and on every layer.
constexpr int kFloorsPerFight = 10;
bool isFought(int seed) {
    const int index = seed - 1;
    return index % kFloorsPerFight == (index / kFloorsPerFight) % 2;
}
constexpr int kDustChoices = 1000;
/// The first layers, up to and with the first of the void: a rest, a lair and seeded floors of every kind.
constexpr int kLayers = 9;
constexpr ViewSize kView{1136, 640};
/// A minute of fighting at most.
constexpr int kBattleFrames = 3600;
constexpr double kFrameSeconds = 1 / FrameLooper::kFramesPerSecond;
constexpr int kArenaSide = 13;

/// Exact, so that the last bit of a double counts.
std::string exact(double number) {
    return fmt::format("{:a}", number);
}

std::string describeMap(const MapFile& file) {
    std::string text = file.setup.name + file.setup.params + file.mapData.name + file.mapData.texture;
    for (const Value& tile : file.mapData.tileMap) text += Json::encode(tile);
    for (const Value& object : file.mapData.objMap) text += Json::encode(object);
    for (const auto& stack : file.mapData.stacks) {
        for (const int entry : stack) text += fmt::format("{},", entry);
    }
    for (const BorderLine& line : file.mapData.border) {
        text += fmt::format("{}_{}-{}_{}{};", line.from.x, line.from.y, line.to.x, line.to.y, line.horizontal);
    }
    return text;
}

std::string describeEvents(const MapEventList& events) {
    std::string text;
    for (const MapEventRef& event : events) {
        text += fmt::format("{}|{}|{}|{},{},{},{}|{}|{}|{}\n", event->index, event->tag, event->seed, event->x,
                            event->y, event->w, event->h, event->info, event->depth.value_or(0), event->link.size());
    }
    return text;
}

/// The monsters of a pack, wave by wave, as the server makes them.
std::vector<MonsterGroups::Member> membersOf(const MapEvent& pack, int level) {
    const auto group = MonsterGroups::ofEvent(EventDraws::cellOf(pack.parsedInfo()["id"]), pack.seed,
                                              {.depth = pack.depth, .maxDepth = 1, .level = level});
    std::vector<MonsterGroups::Member> members;
    for (const monsterGroup& wave : group.waves) {
        for (const auto& member : MonsterGroups::membersOf(wave)) members.push_back(member);
    }
    return members;
}

std::string describeLoot(const std::vector<MonsterGroups::Member>& members, int level) {
    const Loot::Finder closed{.isOpen = [](std::string_view) { return false; }, .held = [](int) { return 0; }};
    std::string text;
    for (const auto& member : members) {
        const Row monster = MonsterGroups::monsterRow(member.id);
        text += fmt::format("{}/{}:", member.id, member.seed);
        if (!monster.isSet("drop_id_1")) continue;
        for (const Loot::itemStack& stack : Loot::drop(monster.integer("drop_id_1"), level, 0, member.seed, closed)) {
            text += fmt::format("{}x{}q{},", stack.base_id, stack.num, stack.quality);
        }
        text += ";";
    }
    return text;
}

/// The first pack against three heroes of fixed strength, on open ground, until one side falls or time runs out.
std::string describeBattle(OffScreenWorld& world, const std::vector<MonsterGroups::Member>& members, int level,
                           int seed) {
    const Ref<Map> map = world.openBattle(kArenaSide, seed);
    const AttrSet hero{{"hp", 900}, {"atk", 40}, {"def", 12}, {"critical", 10}};
    std::vector<Ref<Sparrer>> units;
    const auto join = [&](int camp, int column, int row, Sparrer::Traits traits) {
        units.push_back(Sparrer::join(camp, column, row, std::move(traits)));
    };
    join(WarMachine::kOwnCamp, 2, 6, {UnitType::kHeroCopy, "hero_male", hero, {10001, 11001}});
    join(WarMachine::kOwnCamp, 2, 5, {UnitType::kHeroCopy, "hero_male", hero, {10002, 12001}});
    join(WarMachine::kOwnCamp, 1, 6, {UnitType::kHeroCopy, "hero_male", hero, {10003, 13001}});
    int placed = 0;
    for (const auto& member : members) {
        const Row monster = MonsterGroups::monsterRow(member.id);
        std::vector<int> skills;
        if (monster.isSet("attack_id")) skills.push_back(monster.integer("attack_id"));
        join(WarMachine::kEnemyCamp, kArenaSide - 2 - placed / kArenaSide, placed % kArenaSide,
             {.model = monster.text("model"), .attrs = CombatAttr::getMonsterAttr(member.id, level), .skills = skills});
        ++placed;
    }
    WarMachine::start();
    while (WarMachine::on() && WarMachine::frame() < kBattleFrames) engine::Director::step(kFrameSeconds);

    std::string text = fmt::format("frames {} on {}:", WarMachine::frame(), WarMachine::on());
    for (const Ref<Sparrer>& unit : units) text += exact(unit->battleData.hp) + ",";
    OffScreenWorld::endBattle(map);
    engine::Director::step(0);
    return text;
}

// ---- Arena fights

constexpr int kArenaFights = 1000;
constexpr int kArenaFightFrames = 7200;

/// A robot's team as the stand-in stores it, its seeds from the fight's.
proto::arenaTeam robotTeam(const Row& robot, int seed) {
    Value heroes = Value::array();
    for (const Row& slot : SheetUtil::getColumnList(robot, {"hero_", "level_"}, {"base_id", "level"})) {
        const std::int64_t heroSeed = seed * 10 + static_cast<std::int64_t>(heroes.size());
        heroes.push(Value::object({{"base_id", slot.integer("base_id")},
                                   {"level", slot.integer("level")},
                                   {"quality", 1 + heroSeed % 3},
                                   {"body", "hero_male"},
                                   {"hair", "hair_m1"},
                                   {"seed", heroSeed},
                                   {"hp_seed", heroSeed % 97},
                                   {"atk_seed", heroSeed % 89},
                                   {"def_seed", heroSeed % 83}}));
    }
    proto::arenaTeam team;
    team.copy = Json::encode(Value::object({{"hero", heroes}}));
    return team;
}

struct ArenaEnd {
    int frames = 0;
    bool isWin = false;
    std::string record;
    std::string health;
};

ArenaEnd playArena(OffScreenWorld& world, const std::vector<proto::arenaTeam>& teams, int seed, bool isReplay,
                   const std::string& record, double speed) {
    ArenaFight fight(isReplay, seed, 1 + seed % 20, teams, record);
    fight.begin();
    const auto map = world.scene().add<Map>();
    Map::current = map;
    map->load(InfoArena::getArenaMap(seed));
    fight.initTeams(*map);
    if (!isReplay) fight.recordStart();
    std::optional<bool> result;
    fight.start([&](bool isWin) { result = isWin; });
    MapFrameManager::setSuperTimeRatio(speed);
    for (int frame = 0; !result && frame < kArenaFightFrames; ++frame) engine::Director::step(kFrameSeconds);
    ArenaEnd end{.frames = result ? WarMachine::preFrame() : WarMachine::frame(),
                 .isWin = result.value_or(false),
                 .record = fight.recordText()};
    for (const int camp : {1, 2}) {
        for (const Ref<HeroCopy>& hero : fight.team(camp)) end.health += exact(hero->battleData.hp) + ",";
    }
    MapFrameManager::clearSuperTimeRatio();
    OffScreenWorld::endBattle(map);
    engine::Director::step(0);
    return end;
}

/// One fight between two robot teams that the seed picks, and its replay.
std::string describeArenaFight(OffScreenWorld& world, int seed) {
    const std::vector<Row> robots = CsvParser::getCsvList("arena_robot");
    if (robots.empty()) return "no robots";
    const std::size_t count = robots.size();
    const std::vector<proto::arenaTeam> teams{robotTeam(robots[static_cast<std::size_t>(seed) % count], seed),
                                              robotTeam(robots[static_cast<std::size_t>(seed / 3) % count], seed + 1)};
    const ArenaEnd live = playArena(world, teams, seed, false, "", 1);
    const ArenaEnd replay = playArena(world, teams, seed, true, live.record, 2);
    return fmt::format("{} {} {} {}|{} {} {}", live.frames, live.isWin, live.health, live.record, replay.frames,
                       replay.isWin, replay.frames == live.frames && replay.isWin == live.isWin ? "same" : "DIFFERS");
}

// ---- Guild battles

constexpr int kGuildBattles = 1000;
constexpr int kMostLines = 21;
constexpr int kLineSize = 5;

/// An army that the seed makes: 1 to 21 lines of heroes of the three jobs, of mixed strength.
TeamArr guildArmy(Random& maker, int camp, int& nextID) {
    TeamArr army;
    const int size = maker.nextInt(1, kMostLines * kLineSize);
    for (int index = 0; index < size; ++index) {
        const auto unit = make<teamOne>();
        unit->id = nextID++;
        unit->camp = camp;
        unit->job = GwarCore::JOBS[static_cast<std::size_t>(maker.nextInt(0, 2))];
        unit->attrs = {.hp = static_cast<double>(maker.nextInt(1200, 4000)),
                       .atk = static_cast<double>(maker.nextInt(150, 450)),
                       .def = static_cast<double>(maker.nextInt(40, 200))};
        unit->battleData.hp = unit->attrs.hp;
        army.push_back(unit);
    }
    return army;
}

std::vector<int> guildBuffs(Random& maker, const std::vector<Row>& buffs) {
    std::vector<int> picked;
    for (const Row& buff : buffs) {
        if (maker.nextInt(0, 2) == 0) picked.push_back(buff.id());
    }
    return picked;
}

/// Sets up the battle of the seed: odd seeds a guild war, even ones a guild boss fight.
void setUpGuildBattle(GwarCore& core, int seed) {
    Random maker(seed * 7 + 3);
    const std::vector<Row> buffs = CsvParser::getCsvRaw("union_battle_buff");
    int nextID = 1;
    TeamArr first = guildArmy(maker, 1, nextID);
    const std::vector<int> firstBuffs = guildBuffs(maker, buffs);
    if (seed % 2 == 1) {
        TeamArr second = guildArmy(maker, 2, nextID);
        core.pvp(std::move(first), std::move(second), seed, firstBuffs, guildBuffs(maker, buffs));
        return;
    }
    const std::vector<Row> stages = CsvParser::getCsvRaw("gwar_monster_create");
    core.pve(std::move(first), stages.at(static_cast<std::size_t>(seed / 2) % stages.size()).id(), seed, firstBuffs);
}

std::string describeGuildBattle(int seed) {
    GwarCore whole;
    setUpGuildBattle(whole, seed);
    const gwarOutcome outcome = whole.start();
    // Turn by turn with the turn records, as the playback asks: the same draws, the same end.
    GwarCore played;
    setUpGuildBattle(played, seed);
    played.currRound = 0;
    std::string turns;
    while (!played.isOver().first) {
        const auto step = played.next(true);
        for (const auto& [attacker, hits] : step->turn.attackData.hits) {
            for (const gwarHit& hit : hits) turns += fmt::format("{}>{}:{};", attacker, hit.target, hit.pack.dmg);
        }
        for (const auto& strike : step->turn.attackData.strikes) {
            for (const gwarMeleeHit& hit : strike)
                turns += fmt::format("{}>{}:{};", hit.attacker, hit.target, hit.pack.dmg);
        }
        for (const gwarHitMap& group : step->turn.attackData.groups) {
            for (const auto& [attacker, hits] : group) {
                for (const gwarHit& hit : hits) turns += fmt::format("{}>{}:{};", attacker, hit.target, hit.pack.dmg);
            }
        }
    }
    const bool alike = played.getHash() == whole.getHash() && played.round == outcome.round;
    return fmt::format("{} {} {} {} {} {} {} {}", whole.type, outcome.winCamp, outcome.round, exact(outcome.lossRatio),
                       exact(whole.pveScore), whole.level, whole.getHash(),
                       alike ? Md5::hex(turns) : std::string("DIFFERS"));
}

struct Floor {
    std::string map;
    std::string loot;
    std::string battle;
};

Floor describeFloor(OffScreenWorld& world, int seed) {
    // The cells that no room covers take filler from the unseeded generator, and an assembled layout is kept for the
    // next floor that draws it: each floor starts from the same generator and no kept layout, so that its lines do not
    // hang on the floors printed before it.
    Unseeded::seed(static_cast<std::uint64_t>(seed));
    Rantile::clear();
    Floor floor;
    Random server(seed);
    const int layer = 1 + (seed - 1) % kLayers;
    const auto picked = RunPlan::pickLayer(layer, seed % 2 == 0, seed, std::nullopt);
    if (!picked) return {.map = fmt::format("layer {} has no row", layer)};
    const RunPlan::Identity identity{
        .type = RunType::ABYSS, .dungeonID = std::to_string(picked->id), .abyssSeed = seed};
    const RunPlan::Rows rows = RunPlan::rowsOf(identity);
    const int level = rows.run.integer("level", 1);
    floor.map = fmt::format("layer {} row {} level {}\n", layer, picked->id, level);

    std::optional<MapEventRef> firstPack;
    for (const std::string& name : RunPlan::mapsOf(identity)) {
        const int mapSeed = server.nextInt(1, RunPlan::kMaxSeed);
        const Ref<const MapFile> file = Rantile::getMapData(name, mapSeed, kView);
        const EventDraws::Setting setting{
            .runType = RunType::ABYSS, .runRow = rows.run, .mapSeed = mapSeed, .level = level};
        const auto seeds = RunPlan::eventSeeds(mapSeed, file->eventData.size());
        const MapEventList events =
            EventDraws::makeEvents(*file, setting, [&](int index) { return seeds.at(index - 1); });
        floor.map += name + describeMap(*file) + describeEvents(events);
        for (const MapEventRef& event : events) {
            if (event->tag != "monster" || !event->parsedInfo().has("id")) continue;
            const auto members = membersOf(*event, level);
            floor.loot += describeLoot(members, level) + "\n";
            if (!firstPack && !members.empty()) {
                firstPack = event;
                if (isFought(seed)) floor.battle = describeBattle(world, members, level, event->seed);
            }
        }
    }
    return floor;
}

}

/// The entry card of a dust run and the cards of a next-floor choice. Run seeds reach past where seeding in doubles
/// is exact; event seeds stay below 65536, as the maps give them.
std::string describeDustChoice(int n) {
    const Row season = CsvParser::getCsvData("dust", 1);
    std::string text;
    const auto add = [&text](const DustStage::Card& card) {
        text += fmt::format("{},{},{},{},{},{};", card.stageName, card.isSp, card.isMutate, card.isBoss, card.mutateID,
                            card.terrainID);
    };
    const int level = 1 + n % 4;
    const DustStage::Choice entry{
        .season = season, .seed = static_cast<double>(n) * 65537, .isEnter = true, .enterIndex = 1, .level = level};
    add(DustStage::getStageName(entry, InfoDungeon::getStageMutate));
    for (int index = 1; index <= DustStage::getStageNum(season); ++index) {
        const DustStage::Choice card{.spCd = n % 3,
                                     .season = season,
                                     .seed = static_cast<double>(n * 331 % 65536),
                                     .enterIndex = index,
                                     .level = level + 1};
        add(DustStage::getStageName(card, InfoDungeon::getStageMutate));
    }
    return text;
}

// ---- Core waves

constexpr int kCoreWaves = 1000;
/// The free tiles of the core trial ground's anchor.
constexpr int kCoreAnchorTiles = 28;
/// A week of the year 2026, from which the waves run on.
constexpr std::int64_t kCoreFirstWeek = 2905;

/// A wave of a week as the server draws it: where its monsters stand, the boons it offers, and how its fight goes.
std::string describeCoreWave(OffScreenWorld& world, int n) {
    const std::int64_t week = kCoreFirstWeek + n / 10;
    const std::vector<Row> maps = CsvParser::getCsvList("core_battle");
    const int wave = 1 + n % std::max(1, CsvParser::getMaxID("core_wave").value_or(1));
    const Row& map = maps.at(static_cast<std::size_t>(CoreWave::mapPosition(week, static_cast<int>(maps.size())) - 1));
    const Row waveRow = CsvParser::getCsvData("core_wave", wave);
    const int level = waveRow.integer("level", 1);
    const int seed = static_cast<int>(CoreWave::waveSeed(week, wave));
    std::string placed;
    std::vector<MonsterGroups::Member> members;
    for (const CoreWave::Spawn& spawn :
         CoreWave::planWave(map.integer(fmt::format("battle_{}", wave)), week, wave, level, kCoreAnchorTiles)) {
        placed += fmt::format("{}@{},", spawn.monsterID, spawn.tile);
        members.push_back({.id = spawn.monsterID, .seed = seed});
    }
    std::vector<int> group;
    for (const Row& row : CsvParser::getCsvList("core_wave_reward")) {
        if (row.integer("group") == waveRow.integer("reward_group")) group.push_back(row.id());
    }
    std::string boons;
    if (waveRow.integer("is_reward") == 1) {
        for (const int id : CoreWave::waveRewards(group, week, wave)) boons += fmt::format("{},", id);
    }
    return fmt::format("{}/{} {} boons {} battle {}", week, wave, placed, boons,
                       Md5::hex(describeBattle(world, members, level, seed)));
}

/// Which share of each kind's seeds this run prints: part `index` of `count`, each a run of consecutive seeds.
struct Part {
    int index = 1;
    int count = 1;

    /// The seeds from 1 to `total` that fall to this part.
    [[nodiscard]] std::pair<int, int> range(int total) const {
        const auto bound = [&](int part) { return static_cast<int>(static_cast<std::int64_t>(total) * part / count); };
        return {bound(index - 1) + 1, bound(index)};
    }
};

std::optional<Part> parsePart(std::string_view text) {
    Part part;
    const auto slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const auto number = [](std::string_view digits, int& into) {
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), into);
        return error == std::errc{} && end == digits.data() + digits.size();
    };
    if (!number(text.substr(0, slash), part.index) || !number(text.substr(slash + 1), part.count)) return std::nullopt;
    if (part.count < 1 || part.index < 1 || part.index > part.count) return std::nullopt;
    return part;
}

/// Prints a line for each seed of this part's share of `total`.
template <typename Describe>
void printSeeds(std::FILE* out, const Part& part, int total, Describe describe) {
    const auto [first, last] = part.range(total);
    for (int seed = first; seed <= last; ++seed) fmt::print(out, "{}\n", describe(seed));
}

/// Writes the lines to the file that the argument names; the game's warnings and errors alone reach the terminal.
int main(int argc, char** argv) {
    const std::optional<Part> part = argc == 2                                            ? Part{}
                                     : argc == 4 && std::string_view(argv[2]) == "--part" ? parsePart(argv[3])
                                                                                          : std::nullopt;
    if (!part) {
        fmt::print(stderr, "Usage: torchway_digest FILE [--part K/N]   write a line for each seeded floor, fight, "
                           "choice and wave, or for part K of N of each kind's seeds\n");
        return 2;
    }
    OffScreenWorld world("torchway-digest");
    Log::setQuiet(true);

    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        fmt::print(stderr, "Cannot write {}\n", argv[1]);
        return 1;
    }
    printSeeds(out, *part, kFloors, [&](int seed) {
        const Floor floor = describeFloor(world, seed);
        return fmt::format("floor {:5} map {} loot {} battle {}", seed, Md5::hex(floor.map), Md5::hex(floor.loot),
                           isFought(seed) ? Md5::hex(floor.battle) : std::string("-"));
    });
    printSeeds(out, *part, kArenaFights, [&](int seed) {
        const std::string fight = describeArenaFight(world, seed);
        return fmt::format("arena {:4} {} {}", seed, Md5::hex(fight),
                           fight.find("DIFFERS") == std::string::npos ? "replays" : "DIFFERS");
    });
    printSeeds(out, *part, kDustChoices, [](int n) { return fmt::format("dust {:4} {}", n, describeDustChoice(n)); });
    printSeeds(out, *part, kGuildBattles,
               [](int seed) { return fmt::format("guild {:4} {}", seed, describeGuildBattle(seed)); });
    // The trial's battle stays on across its waves: the engine leaves winning and losing to the trial.
    InfoDungeon::setType(RunType::CORE);
    printSeeds(out, *part, kCoreWaves,
               [&](int n) { return fmt::format("core {:4} {}", n, describeCoreWave(world, n)); });
    const bool written = std::fclose(out) == 0;
    std::fflush(nullptr);
    std::_Exit(written ? 0 : 1); // modules keep their state until the process ends
}
