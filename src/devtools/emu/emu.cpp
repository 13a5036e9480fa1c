/*
 * Builds both sides of an emulated fight and finds the gear that the test teams wear. Gear comes
 * from a repeated simulated drop: getEquipMap runs dropBestEquip for a level it does not hold, and
 * that calls drop, dropEquip and generateEquip, keeps the highest score of each class and writes
 * the result to the cache file. createHeroTeam then dresses heroes from such a set, by the columns
 * of a pay tier. The gear cache lives until it is cleared or loaded again, while the candidate
 * lists and indexes are dropped as soon as the sheets change. init has to run first, because it
 * fills the gear cache from disk.
 */
#include "devtools/emu/emu.h"

#include "base/json.h"
#include "base/wire/record.h"
#include "engine/files.h"
#include "model/building/building_tag.h"
#include "model/building/info_building.h"
#include "model/card/info_card.h"
#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "model/pet/info_pet.h"
#include "proto/records/card.h"
#include "proto/records/hero.h"
#include "proto/records/pet.h"
#include "runtime/cell.h"
#include "runtime/conf_parser.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "runtime/sheet_util.h"
#include "runtime/sheets_kept.h"
#include "runtime/string_util.h"
#include "world/map/map_event_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace Emu {
namespace {

using proto::equipInfo;

/// A draw of a roll's seed, from 1 to this.
constexpr int kMaxSeed = 65535;
/// Slightly below the middle of the growth seeds' range.
constexpr int kGrowthSeed = 32762;
constexpr int kTeamSize = 3;
constexpr int kMostPets = 3;
constexpr int kPetEquipSlots = 4;
/// A type's rank is this, less its place among the wanted ones.
constexpr int kGemRankTop = 1000;
/// The socket count is always read at the top of its cell.
constexpr double kTopOfRange = 0.9999;
// Card growths are kept as whole thousandths: a sheet value of 0.25 becomes 250.
constexpr double kCardGrowthScale = 1000;
constexpr int kCardGrowths = 3;
constexpr int kSkillEncs = 5;
/// Every test hero wears the pack's female body with one hair of its own.
constexpr const char* kTestBody = "hero_female";
constexpr const char* kTestHair = "hair_f4";

// The gear search reads `equip_times` from here at the moment it runs, so levels already cached
// keep the gear found under the earlier value.
Params params_;
// Hero level to the best gear found for it, mirrored in the cache file. getEquipMap hands out
// references into this map; they survive later insertions but not a clear.
std::map<int, GearSet> gearCache;
// Grows by one for each simulated drop of a search and is not reset with the cache, so a caller
// can compare two readings.
long searched = 0;
// Keyed by equipment class and affix position; filled on first use by getAffixID.
std::map<std::pair<int, int>, std::vector<Row>> affixCandidates;
// Keyed by level and conditions. The rarity bonus is no part of the key, since it changes the
// weights and not the choice of rows.
std::map<std::pair<int, Loot::Conditions>, std::vector<Row>> affixGenCandidates;
/// Class to level to id of "pet_equip".
std::optional<std::map<int, std::map<int, int>>> petEquipIndex;
// Gem level to the rows of that level, in sheet order.
std::optional<std::map<int, std::vector<Row>>> gemIndex;

/// The candidates and indexes go with the sheets that they were read from.
void followSheets() {
    static int readIn = 0;
    // The exchange stores the present generation and yields the one seen last, so the clearing
    // below runs once per reload. Every function that uses these containers has to call this
    // first, or it would go on with rows of the former sheets.
    if (std::exchange(readIn, CsvParser::generation()) == CsvParser::generation()) return;
    affixCandidates.clear();
    affixGenCandidates.clear();
    petEquipIndex.reset();
    gemIndex.reset();
}

std::string equipFilePath() {
    return engine::files::writableFolder() + std::string(kEquipFile);
}

// Writes the whole map as level to class to piece, with the numbers as text keys. The file is
// replaced entirely, so a level that is not in memory is lost from it.
void saveGearCache() {
    Value all = Value::object();
    for (const auto& [level, gear] : gearCache) {
        Value set = Value::object();
        for (const auto& [equipClass, piece] : gear) set.set(std::to_string(equipClass), proto::toValue(piece));
        all.set(std::to_string(level), std::move(set));
    }
    if (!engine::files::write(equipFilePath(), Json::encode(all))) Log::warn("the gear cache could not be written");
}

// Replaces the cache in memory with the file's content. A file that is absent or does not decode
// to an object leaves the cache empty, and the levels are then searched anew.
void loadGearCache() {
    gearCache.clear();
    const std::optional<std::string> text = engine::files::read(equipFilePath());
    const std::optional<Value> all = text ? Json::tryDecode(*text) : std::nullopt;
    if (!all || !all->isObject()) return;
    for (const auto& [levelText, set] : all->members()) {
        const std::optional<double> level = toNumber(levelText);
        if (!level || !set.isObject()) continue;
        // The level's entry is made before its pieces are read, so a level with an empty object
        // counts as found and is not searched again.
        GearSet& gear = gearCache[static_cast<int>(*level)];
        for (const auto& [classText, piece] : set.members()) {
            const std::optional<double> equipClass = toNumber(classText);
            if (equipClass && piece.isObject())
                gear[static_cast<int>(*equipClass)] = proto::fromValue<equipInfo>(piece);
        }
    }
}

// Drawn from the unseeded source, so two runs of the emulator get different rolls.
int drawSeed() {
    return Unseeded::nextInt(1, kMaxSeed);
}

/// One pick by the weights 1 / `rare`; absent without rows.
Row pickByRarity(const std::vector<Row>& rows, Random& random) {
    if (rows.empty()) return {};
    std::vector<double> weights;
    // The caller must pass rows whose `rare` is above 0. Rows with `rare` 1 and 3 get the weights
    // 1 and 1/3, that is 75% and 25% of the picks.
    for (const Row& row : rows) weights.push_back(1 / row.number("rare"));
    // The chosen index counts from 1, hence the step back by one when the row is taken.
    const auto chosen = SheetUtil::getPowerRandomIndex(weights, random);
    return chosen ? rows[*chosen - 1] : Row();
}

// Draws the level of a piece from the numbered column pairs of the drop level's row, weighted by 1
// / rare. Gives 0 when no pair can be drawn.
int drawPieceLevel(int dropLevel, Random& random) {
    const Row levels = CsvParser::getCsvData("abyss_base_num", dropLevel);
    std::vector<int> candidates;
    std::vector<double> weights;
    // The columns are numbered without gaps: the first number for which neither column exists ends
    // the list.
    for (int n = 1; levels.has({"equip_level_", n}) || levels.has({"equip_rare_", n}); ++n) {
        const double rare = levels.number({"equip_rare_", n});
        // A rarity of 0 or less marks a pair that cannot drop; skipping it also keeps the division
        // below defined.
        if (rare <= 0) continue;
        candidates.push_back(levels.integer({"equip_level_", n}));
        weights.push_back(1 / rare);
    }
    if (candidates.empty()) return 0;
    const auto chosen = SheetUtil::getPowerRandomIndex(weights, random);
    return chosen ? candidates[*chosen - 1] : 0;
}

// Makes `count` independent draws from the same candidates, so one affix may come up more than
// once. Without candidates the list stays shorter than `count`, and generateEquip fills it up with
// zeros.
std::vector<int> drawAffixes(int count, int equipClass, int pos, Random& random) {
    std::vector<int> affixes;
    for (int index = 0; index < count; ++index) {
        if (const Row affix = pickByRarity(getAffixID(equipClass, pos), random)) affixes.push_back(affix.id());
    }
    return affixes;
}

// Reads a cell such as "1,3,x" as 1 and 3: entries that are no number are left out. The order of
// the cell is kept, which dressFromGear relies on.
std::vector<int> classesOf(const Cell& commaList) {
    std::vector<int> numbers;
    for (const std::string& entry : StringUtil::split(commaList.text(), ",")) {
        if (const auto number = toNumber(entry)) {
            numbers.push_back(static_cast<int>(*number));
        }
    }
    return numbers;
}

// Serves as the upper bound for levels, so that a level beyond the sheet uses its last row. A
// sheet without a largest id gives 1.
int largestID(std::string_view sheet) {
    return CsvParser::getMaxID(sheet).value_or(1);
}

/// Follows a chain of rows by `nextColumn` while the row's `job_level` is below the stage wanted.
int followChain(std::string_view sheet, int first, std::string_view nextColumn, int jobLevel) {
    // With job levels 1, 2 and 3 along the chain and 2 wanted, the walk stops at the second row. A
    // chain that ends early, by a next id of 0 or one without a row, gives the last row reached.
    int id = first;
    for (Row row = CsvParser::getCsvData(sheet, id); row && row.integer("job_level") < jobLevel;) {
        const int next = row.integer(nextColumn);
        const Row nextRow = next != 0 ? CsvParser::findCsvData(sheet, next) : Row();
        if (!nextRow) break;
        id = next;
        row = nextRow;
    }
    return id;
}

// Makes one test pet from the tier's columns with the suffix `k`. `equips` must hold at least
// kPetEquipSlots ids, where 0 stands for an empty slot.
Ref<const proto::petInfo> makePet(int petID, const Row& tier, int k, const std::vector<int>& equips) {
    const int level = tier.integer({fmt::format("pet_level_{}", k)});
    const int species = InfoPet::getBaseJob(petID);
    // The stage is asked of a bare pet of the base species, because the final `base_id` is known
    // only after the chain has been followed to that stage.
    proto::petInfo probe;
    probe.base_id = species;
    const int stage = InfoPet::getJoblevel(probe, level);
    auto pet = make<proto::petInfo>();
    pet->base_id = followChain("pet", species, "next_id", stage);
    pet->level = level;
    pet->quality = tier.integer({fmt::format("pet_quality_{}", k)});
    pet->seed = drawSeed();
    // Fixed growth seeds keep test pets of the same tier alike in growth; the general seed above
    // still differs from pet to pet.
    pet->hp_seed = pet->atk_seed = pet->def_seed = kGrowthSeed;
    for (int slot = 1; slot <= kPetEquipSlots; ++slot) pet->equip[slot] = equips[slot - 1];
    return pet;
}

// Makes the test hero's card at the tier's level and star, each held to what the card allows.
// Growths are drawn at random between the sheet's bounds, so two cards of one tier can differ.
proto::cardInfo makeCard(const Row& emuHero, const Row& tier, int k) {
    const int cardLevel = tier.integer({fmt::format("card_level_{}", k)});
    const Row row = CsvParser::getCsvData("card", emuHero.integer("card_id"));
    const auto scaled = [&](std::string_view prefix, int n) {
        return static_cast<std::int64_t>(std::floor(row.number({prefix, n}) * kCardGrowthScale));
    };
    proto::cardInfo card;
    card.exp = 0;
    card.pos = 1;
    card.base_id = emuHero.integer("card_id");
    card.ran = drawSeed();
    for (int n = 1; n <= kCardGrowths; ++n) {
        card.growth[n] =
            Unseeded::nextInt(static_cast<int>(scaled("growth_min_", n)), static_cast<int>(scaled("growth_max_", n)));
        card.limit[n] = scaled("growth_limit_", n);
    }
    // The asked level has to be in place before the limit is looked up, since the lookup gets
    // nothing but the card. The limit in turn has to be set before the highest level is asked
    // below.
    card.level = cardLevel;
    // A level above every tier's is held to the highest tier, and then to that tier's highest level.
    card.level_limit = InfoCard::getLimitByLevel(card).value_or(InfoCard::getMaxLimit(card));
    card.star = std::min(tier.integer({fmt::format("card_star_{}", k)}), InfoCard::getMaxStar(card));
    card.level = std::min(cardLevel, InfoCard::getMaxLevel(card));
    return card;
}

// Picks from `gear` one piece for each equipment position that the hero's classes can fill, and
// gives it the tier's enhancement and gems. The result is ordered by position, because the map
// sorts it.
std::vector<equipInfo> dressFromGear(const Row& heroRow, const Row& emuHero, const Row& tier, int k,
                                     const GearSet& gear) {
    std::vector<int> wanted;
    for (const Cell& type : SheetUtil::getColumnValueList(emuHero, "gem_best_")) wanted.push_back(type.integer());
    const int enhance = tier.integer({fmt::format("enhance_level_{}", k)});
    const int gemLevel = tier.integer({fmt::format("gem_level_{}", k)});
    std::map<int, equipInfo> bySlot;
    for (const int equipClass : classesOf(heroRow["equip_class"])) {
        const auto found = gear.find(equipClass);
        // A class that the search never found leaves its position to another class or empty.
        if (found == gear.end()) continue;
        // Works on a copy: the set in the gear cache is shared by heroes and teams and must keep
        // its pieces without enhancement and gems.
        equipInfo piece = found->second;
        piece.enhance_level = enhance;
        if (*piece.slot > 0 && gemLevel > 0) {
            const Row equipRow = CsvParser::getCsvData("equip", *piece.base_id);
            if (const auto gem = getBestGem(wanted, gemLevel, equipRow.text("gem_class"))) {
                // The same gem goes into each open socket. A piece with more sockets than
                // equip_gem_max is filled up to that number only, as `gem` is laid out for it.
                for (int socket = 1; socket <= std::min<int>(*piece.slot, GameConfig::equip_gem_max); ++socket)
                    piece.gem[socket] = *gem;
            }
        }
        // When two of the hero's classes share a position, the one listed later in `equip_class`
        // replaces the earlier.
        bySlot[static_cast<int>(*piece.equip_pos)] = piece;
    }
    std::vector<equipInfo> equips;
    for (auto& [slot, piece] : bySlot) equips.push_back(std::move(piece));
    return equips;
}

// Makes a test hero at the job that belongs to the level: the base job tells the job stage, and
// the chain of `next_job` is followed up to it. Gear and cards are added by createHeroTeam.
proto::heroInfo makeHero(const Row& emuHero, int heroLevel) {
    const int first = InfoHero::getBaseJob(emuHero.integer("base_id"));
    proto::heroInfo probe;
    probe.base_id = first;
    probe.level = heroLevel;
    const int jobLevel = InfoHero::getJoblevel(probe, heroLevel);
    proto::heroInfo hero;
    hero.gender = 1;
    hero.body = kTestBody;
    hero.hair = kTestHair;
    hero.base_id = followChain("hero", first, "next_job", jobLevel);
    hero.level = heroLevel;
    hero.quality = emuHero.integer("quality");
    hero.hp_seed = hero.atk_seed = hero.def_seed = kGrowthSeed;
    for (int n = 1; n <= kSkillEncs; ++n) hero.skill_enc[n] = emuHero.integer({"skill_enc_", n});
    return hero;
}

// Appends `count` battles at the depths depthFrom + 1 to depthFrom + count; a count of 0 adds
// nothing.
void addBattles(std::vector<std::tuple<int, int, int>>& entries, int id, int count, int depthFrom, int depthMax) {
    for (int i = 1; i <= count; ++i) entries.emplace_back(id, depthFrom + i, depthMax);
}

}

// Has to come before the first getEquipMap. A search made earlier would save a file with its own
// level alone and so drop the levels stored by former runs.
void init(const Params& params) {
    params_ = params;
    loadGearCache();
}

// Leaves the gear cache as it is; clearEquipCache is needed for a new `equip_times` to reach
// levels that were already searched.
void setParams(const Params& params) {
    params_ = params;
}

const Params& params() {
    return params_;
}

// Returns the cached set, or runs a search of kLeastDrops drops or more, which makes the first
// call for a level slow. The reference holds until clearEquipCache or init empties the map.
const GearSet& getEquipMap(int level) {
    if (const auto found = gearCache.find(level); found != gearCache.end()) return found->second;
    GearSet gear = dropBestEquip(kGearDrop, level, params_.equip_times);
    // Stored even when the search gave up on some classes, so such a level is not searched again
    // on each call. Saving at once keeps the work if the program ends later.
    const GearSet& stored = gearCache[level] = std::move(gear);
    saveGearCache();
    return stored;
}

// Also overwrites the file with an empty object; otherwise the next init would bring the old sets
// back.
void clearEquipCache() {
    gearCache.clear();
    saveGearCache();
}

long searchedDrops() {
    return searched;
}

bool checkCond(const Row& row, std::string_view condition) {
    return Loot::meets(row, condition);
}

// A "def" term of 40 adds 20 here, while a term of 40 for another attribute adds 40. This score
// decides between pieces in dropBestEquip.
std::int64_t searchScore(const equipInfo& piece) {
    return InfoEquip::getScore(piece, false,
                               [](std::string_view attr, double term) { return attr == "def" ? term / 2 : term; });
}

// Draws the "affix_gen" row that sets a piece's quality and affix counts. The rows allowed for a
// level and its conditions are gathered once; the weights are worked out on each call because they
// depend on `rarity`. Gives an empty row when nothing is allowed.
Row getAffixGen(int level, double rarity, const Loot::Conditions& conditions, Random& random) {
    followSheets();
    // The entry is made before the rows are looked at, so a combination without any match is
    // remembered too.
    auto [found, isNew] = affixGenCandidates.try_emplace({level, conditions});
    if (isNew) {
        for (const Row& row : CsvParser::getCsvList("affix_gen")) {
            // Relies on the sheet being sorted by ascending level: the first row above the level
            // ends the scan, and a lower one behind it would be missed.
            if (row.number("level") > level) break;
            if (row.number("rare") > 0 && std::ranges::all_of(conditions, [&](const std::string& condition) {
                    return checkCond(row, condition);
                }))
                found->second.push_back(row);
        }
    }
    const std::vector<Row>& rows = found->second;
    if (rows.empty()) return {};
    // The bonus favours rows with a high `mf_ratio`. With `rare` 10 and `mf_ratio` 0.5, a rarity
    // of 0 gives 100 / 1000 = 0.1, and a rarity of 1000 gives (100 + 500) / 1000 = 0.6. A row with
    // ratio 0 stays at 1 / rare.
    std::vector<double> weights;
    for (const Row& row : rows)
        weights.push_back((RARE_BASE + rarity * row.number("mf_ratio")) / (RARE_BASE * row.number("rare")));
    const auto chosen = SheetUtil::getPowerRandomIndex(weights, random);
    return chosen ? rows[*chosen - 1] : Row();
}

// Gathers the affixes that a class may carry at a position, in sheet order. Rows with `rare` 0 or
// less are left out, which pickByRarity needs for its division. The reference is good until the
// sheets are read again.
const std::vector<Row>& getAffixID(int equipClass, int pos) {
    followSheets();
    auto [found, isNew] = affixCandidates.try_emplace({equipClass, pos});
    if (isNew) {
        for (const Row& affix : CsvParser::getCsvList("affix")) {
            if (affix.number("rare") > 0 && affix.integer("pos") == pos &&
                Loot::lists(affix["target_class"], equipClass))
                found->second.push_back(affix);
        }
    }
    return found->second;
}

// Rolls one finished piece. All draws come from the one generator in a fixed order, so moving a
// draw changes every later value for the same seed.
equipInfo generateEquip(int equipID, int dropLevel, double rarity, const Row& affixGen, Random& random) {
    const Row equip = CsvParser::getCsvData("equip", equipID);
    const int shared = SheetUtil::getInteger(affixGen["ranfix_num"], random);
    const int fixedPrefixes = SheetUtil::getInteger(affixGen["prefix_num"], random);
    const int fixedSuffixes = SheetUtil::getInteger(affixGen["suffix_num"], random);
    // The shared affixes are split at random between both kinds. With 3 shared, 1 of them drawn as
    // prefix, and 1 fixed prefix, the piece gets 2 prefixes and 2 suffixes.
    const int sharedPrefixes = random.getInt(0, shared);
    const int equipClass = equip.integer("class");
    std::vector<int> prefixes = drawAffixes(sharedPrefixes + fixedPrefixes, equipClass, Loot::kPrefix, random);
    std::vector<int> suffixes = drawAffixes(shared - sharedPrefixes + fixedSuffixes, equipClass, Loot::kSuffix, random);

    equipInfo piece;
    piece.enhance_level = 0;
    piece.identified = 0;
    piece.base_id = equipID;
    piece.equip_pos = equip.integer("equip_pos");
    piece.level = drawPieceLevel(dropLevel, random);
    piece.slot_max = SheetUtil::getInteger(equip["slot_max"], random);
    const auto granted = SheetUtil::getLinearNumber(affixGen["slot_num"], kTopOfRange);
    // The affix row grants sockets and the equipment row caps them: 4 granted with a `slot_max` of
    // 2 leaves 2. A cell that gives no number grants none.
    piece.slot = std::min<std::int64_t>(static_cast<std::int64_t>(granted.value_or(0)), *piece.slot_max);
    piece.ran = random.getInt(1, kMaxSeed);
    piece.best_prefix = 0;
    piece.best_suffix = 0;
    piece.quality = affixGen.integer("quality");
    piece.drop_level = dropLevel;
    piece.drop_rare = static_cast<std::int64_t>(rarity);
    // Brings both lists to the fixed number of places: surplus affixes are cut off, missing ones
    // become 0.
    prefixes.resize(GameConfig::equip_affix_max);
    suffixes.resize(GameConfig::equip_affix_max);
    for (int n = 1; n <= GameConfig::equip_affix_max; ++n) {
        piece.prefix[n] = prefixes[n - 1];
        // An empty place gets the roll 0 and uses no draw.
        piece.preran[n] = prefixes[n - 1] != 0 ? random.getInt(1, kMaxSeed) : 0;
        piece.suffix[n] = suffixes[n - 1];
        piece.sufran[n] = suffixes[n - 1] != 0 ? random.getInt(1, kMaxSeed) : 0;
    }
    for (int n = 1; n <= GameConfig::equip_gem_max; ++n) piece.gem[n] = 0;
    return piece;
}

// Rolls one library and appends its pieces to `equips`. A piece for which no affix row or no base
// can be found is left out, yet still uses up one of the library's `num`.
void dropEquip(int libID, int level, double rarity, Random& dropRandom, Random& isolated,
               std::vector<equipInfo>& equips) {
    (void)dropRandom;
    const Row library = CsvParser::getCsvData("drop_lib", libID);
    // `rarity` is a copy, so the library's own bonus does not carry over to the next library.
    if (library.isSet("add_mf")) rarity += library.number("add_mf");
    Loot::Conditions affixConditions;
    for (const Cell& cell : SheetUtil::getColumnValueList(library, "agen_")) affixConditions.push_back(cell.text());
    for (int left = SheetUtil::getInteger(library["num"], isolated); left > 0; --left) {
        Row affixGen = getAffixGen(level, rarity, affixConditions, isolated);
        // When no affix row meets the library's conditions, the draw is repeated among all rows of
        // the level.
        if (!affixGen) affixGen = getAffixGen(level, rarity, {}, isolated);
        if (!affixGen) continue;
        // The affix row is drawn first because its quality goes into the conditions for the base.
        const auto conditions =
            Loot::conditionsOf(library, "base_", {{"level", level}, {"quality", affixGen.integer("quality")}});
        const Row equip = Loot::getBaseID("equip", rarity, conditions, isolated);
        if (!equip) continue;
        // Whether the base belongs to a suit is known only after it was picked, so the affix row
        // is replaced here, before the piece is rolled from it.
        if (equip.isSet("suit_id")) affixGen = CsvParser::getCsvData("affix_gen", GameConfig::SUIT_QUALITY);
        equips.push_back(generateEquip(equip.id(), level, rarity, affixGen, isolated));
    }
}

// Rolls a drop once and returns its pieces, possibly none. The entries and their run counts are
// drawn from one generator and the pieces from another, so the number of draws that a piece takes
// does not shift the choice of later libraries.
std::vector<equipInfo> drop(int dropID, int level, double rarity) {
    const int dropSeed = drawSeed();
    const int isolatedSeed = drawSeed();
    Random dropRandom(dropSeed);
    Random isolated(isolatedSeed);
    std::vector<equipInfo> equips;
    for (const Cell& cell : SheetUtil::getColumnValueList(CsvParser::getCsvData("drop", dropID), "lib_id")) {
        const std::string entry = SheetUtil::getString(cell, dropRandom).value_or("");
        if (entry.empty()) continue;
        const Loot::LibraryRuns runs = Loot::rollEntry(entry, dropRandom);
        for (int run = 0; run < runs.count; ++run) dropEquip(runs.libID, level, rarity, dropRandom, isolated, equips);
    }
    return equips;
}

namespace {

/// The classes 1 to 8 that some equipment has: a class without any piece can never drop, and waiting for it would
/// only run every search to its bound.
std::vector<int> awaitedClasses() {
    std::set<int> classes;
    for (const Row& row : CsvParser::getCsvList("equip")) {
        if (const int equipClass = row.integer("class"); equipClass >= 1 && equipClass <= kLastSearchedClass)
            classes.insert(equipClass);
    }
    return {classes.begin(), classes.end()};
}

}

// Repeats the drop and keeps the best piece of each class by searchScore. It stops after
// kLeastDrops drops if the awaited classes are all there, and otherwise goes on until they are or
// kMostDrops is reached.
GearSet dropBestEquip(int dropID, int level, double rarity) {
    GearSet best;
    std::map<int, std::int64_t> scores;
    const std::vector<int> awaited = awaitedClasses();
    const auto hasAllClasses = [&] {
        return std::ranges::all_of(awaited, [&](int equipClass) { return best.contains(equipClass); });
    };
    for (int drops = 1;; ++drops) {
        for (equipInfo& piece : drop(dropID, level, rarity)) {
            const int equipClass = CsvParser::getCsvData("equip", *piece.base_id).integer("class");
            const std::int64_t score = searchScore(piece);
            const auto kept = scores.find(equipClass);
            // An equal score keeps the piece found first.
            if (kept != scores.end() && score <= kept->second) continue;
            scores[equipClass] = score;
            // Pieces of classes outside the awaited ones are kept as well; they just do not hold
            // up the end of the search.
            best[equipClass] = std::move(piece);
        }
        ++searched;
        if (drops >= kLeastDrops && hasAllClasses()) break;
        // The bound ends a search whose missing classes may not drop at this level. The set is
        // returned with the classes it has, and dressFromGear copes with the gaps.
        if (drops >= kMostDrops) {
            std::vector<std::string> missing;
            for (const int equipClass : awaited) {
                if (!best.contains(equipClass)) missing.push_back(std::to_string(equipClass));
            }
            Log::warn("the gear search of level {} ended after {} drops without the classes {}", level, drops,
                      fmt::join(missing, ","));
            break;
        }
    }
    return best;
}

// Finds the pet equipment whose class equals the slot, at exactly this level: there is no fallback
// to a lower one.
std::optional<int> getPetEquip(int slot, int level) {
    followSheets();
    if (!petEquipIndex) {
        petEquipIndex.emplace();
        // try_emplace keeps the first row of the sheet when several share a class and level.
        for (const Row& row : CsvParser::getCsvList("pet_equip"))
            (*petEquipIndex)[row.integer("class")].try_emplace(row.integer("level"), row.id());
    }
    const auto byClass = petEquipIndex->find(slot);
    if (byClass == petEquipIndex->end()) return std::nullopt;
    const auto found = byClass->second.find(level);
    if (found == byClass->second.end()) return std::nullopt;
    return found->second;
}

// Chooses among the gems of exactly `gemLevel` whose class is in the comma list. Absent if that
// level has no gem of these classes.
std::optional<int> getBestGem(const std::vector<int>& preferredTypes, int gemLevel, std::string_view gemClasses) {
    followSheets();
    if (!gemIndex) {
        gemIndex.emplace();
        for (const Row& row : CsvParser::getCsvList("gem")) (*gemIndex)[row.integer("level")].push_back(row);
    }
    const auto atLevel = gemIndex->find(gemLevel);
    if (atLevel == gemIndex->end()) return std::nullopt;
    const std::vector<int> classes = classesOf(Cell::parse(gemClasses));
    std::optional<int> best;
    // Starts below the lowest rank, so a gem of an unwanted type (rank 0) is still taken when
    // nothing better fits. It also means that `best` is set whenever two ranks are equal below.
    int bestRank = -1;
    for (const Row& gem : atLevel->second) {
        if (std::ranges::find(classes, gem.integer("class")) == classes.end()) continue;
        const auto place = std::ranges::find(preferredTypes, gem.integer("type"));
        // For the wanted types 5 and 2, a gem of type 5 gets 999, one of type 2 gets 998 and any
        // other 0. Equal ranks go to the smaller id.
        const int rank =
            place == preferredTypes.end() ? 0 : kGemRankTop - static_cast<int>(place - preferredTypes.begin() + 1);
        if (rank > bestRank || (rank == bestRank && gem.id() < *best)) {
            bestRank = rank;
            best = gem.id();
        }
    }
    return best;
}

// Builds a test team: up to three pets and three heroes, equipped by the tier that the hero level
// and the team's `pay_index` select. `gear` is normally a set from getEquipMap and is only read.
Team createHeroTeam(int teamID, int heroLevel, const GearSet& gear) {
    heroLevel = std::min(heroLevel, largestID("hero_base_num"));
    const Row teamRow = CsvParser::getCsvData("emu_hero_team", teamID);
    const int k = teamRow.integer("pay_index");
    const Row tier = CsvParser::getCsvData("emu_pay_index", std::min(heroLevel, largestID("emu_pay_index")));
    // The tier's row holds one group of columns per pay index: for `k` 2, "pet_level_" reads
    // "pet_level_2".
    const auto tierValue = [&](std::string_view prefix) { return tier.integer({fmt::format("{}{}", prefix, k)}); };

    Team team;
    // All three pet columns have to be above 0, or the team goes without pets.
    if (tierValue("pet_level_") > 0 && tierValue("pet_quality_") > 0 && tierValue("pet_num_") > 0) {
        std::vector<int> equips(kPetEquipSlots, 0);
        if (const int equipLevel = tierValue("pet_equip_level_"); equipLevel > 0) {
            for (int slot = 1; slot <= kPetEquipSlots; ++slot)
                equips[slot - 1] = getPetEquip(slot, equipLevel).value_or(0);
        }
        for (int i = 1; i <= std::min(tierValue("pet_num_"), kMostPets); ++i) {
            if (const int petID = teamRow.integer({"pet_", i}); petID != 0)
                team.copy->pet.push_back(makePet(petID, tier, k, equips));
        }
    }
    for (int position = 1; position <= kTeamSize; ++position) {
        const Row emuHero = CsvParser::getCsvData("emu_hero", teamRow.integer({"hero_", position}));
        auto hero = make<proto::heroInfo>(makeHero(emuHero, heroLevel));
        // Needs the hero's final `base_id`, as the classes that may be worn are read from the row
        // of the job reached.
        hero->equips = dressFromGear(CsvParser::getCsvData("hero", *hero->base_id), emuHero, tier, k, gear);
        if (tierValue("card_star_") > 0 && tierValue("card_level_") > 0)
            hero->cards = std::vector<proto::cardInfo>{makeCard(emuHero, tier, k)};
        team.copy->hero.push_back(hero);
    }
    return team;
}

// Takes the player's own team as it stands. Pets and heroes are copied into new records, so what
// is set on the copies does not reach the player's data.
Team createMyTeam() {
    Team team;
    team.petIndex = InfoPet::getPetIndex();
    team.copy->petBlv = InfoBuilding::getBuildingLevel(InfoBuilding::TAG::PET).effective;
    for (const auto& pet : InfoPet::getTeam()) {
        if (pet) team.copy->pet.push_back(make<proto::petInfo>(*pet));
    }
    for (const HeroRef& hero : InfoHero::getTeam()) {
        if (!hero) continue;
        auto copy = make<proto::heroInfo>(*hero);
        std::vector<equipInfo> equips;
        for (int slot = 1; slot <= GameConfig::max_equip; ++slot) {
            if (const auto piece = InfoEquip::getEquipOnHero(*hero->id, slot)) equips.push_back(*piece);
        }
        // Equipment and cards are looked up by the hero's id and written over those of the copied
        // record, empty lists included.
        copy->equips = equips;
        std::vector<proto::cardInfo> cards;
        if (const auto card = InfoCard::getCardOnHero(*hero->id, 1)) cards.push_back(*card);
        copy->cards = cards;
        team.copy->hero.push_back(copy);
    }
    return team;
}

// Lists the battles of one abyss level with their monster groups. One generator seeded with `seed`
// serves all battles in turn, so each group depends on the draws before it, and the same seed and
// sheets are needed to repeat a list.
std::vector<Battle> createMonsterTeam(int seed, int level, int normalCount, int eliteCount, int bossCount) {
    level = std::min(level, largestID("monster_base_num"));
    Random random(seed);
    // (the "abyss_event" id, depth, depth maximum)
    std::vector<std::tuple<int, int, int>> entries;
    for (const Row& row : CsvParser::getCsvList("abyss")) {
        if (row.integer("entrance") != 0 || row.integer("level") != level) continue;
        const int elite = row.integer("battle1_id_1");
        const int normal = row.integer("battle1_id_2");
        // A row without `next` ends the level's chain: it gives the boss battles, taken from the
        // first battle column, and no normal ones.
        if (!row.isSet("next")) {
            if (elite != 0) addBattles(entries, elite, bossCount, 0, bossCount);
            continue;
        }
        // Normal battles come first and elites go deeper. With 3 normal and 2 elite battles, the
        // normal ones get the depths 1 to 3 and the elites 4 and 5, each with the maximum 5. A
        // missing id counts as 0 battles, so the maximum shrinks with it.
        const int normals = normal != 0 ? normalCount : 0;
        const int elites = elite != 0 ? eliteCount : 0;
        if (normal != 0) addBattles(entries, normal, normals, 0, normals + elites);
        if (elite != 0) addBattles(entries, elite, elites, normals, normals + elites);
    }
    std::vector<Battle> battles;
    for (const auto& [eventID, depth, depthMax] : entries) {
        const Row event = CsvParser::findCsvData("abyss_event", eventID);
        if (!event) continue;
        std::vector<double> powers;
        for (int n = 1; event.isSet({"info_", n}) && event.isSet({"power_", n}); ++n)
            powers.push_back(event.number({"power_", n}));
        // Drawn before the tag is tested, so an event that is no monster fight still uses its
        // draw; swapping the two would change the later battles of a seed. Without any power the
        // first info is taken.
        const int picked = SheetUtil::getPowerRandomIndex(powers, random).value_or(1);
        if (event.text("tag") != "monster") continue;
        const int createID = ConfParser::parse(event.text({"info_", picked}))["id"].integer();
        MapEventManager::GroupOptions options{
            .depth = depth, .custom_max_depth = depthMax, .custom_abyss_level = level};
        battles.push_back({createID, MapEventManager::getMonsterGroup(createID, random, options)});
    }
    return battles;
}

}
