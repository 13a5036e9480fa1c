/*
 * Keeps the party's condition between fights and gathers what the server is told about a fight.
 * Once listenToParty has registered the handlers, the server's pushes update health, mana, sneak
 * points and shrines in `run`. Health is stored by hero while the pushes name positions in the
 * team, so syncHeroHP translates between the two. Runes are counted here: prepareRune fills the
 * slots, useRuneBattle counts a use, and describeFight puts the uses into the outcome together
 * with the units' health and the mana.
 */
#include "model/dungeon/dungeon_party.h"

#include "base/checked_math.h"
#include "model/bag/info_bag.h"
#include "model/dungeon/dungeon_events.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_state.h"
#include "model/dungeon/run.h"
#include "model/hero/info_hero.h"
#include "model/mirror/info_mirror.h"
#include "model/modao/info_modao.h"
#include "model/online/online_camp.h"
#include "model/quick_slots/info_quick_slots.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/log.h"
#include "runtime/notify.h"
#include "runtime/ports/battle_state.h"
#include "runtime/ports/map_state.h"
#include "runtime/ta_helper.h"

namespace InfoDungeon {
namespace {

SneakBuff sneakBuff;
// None until setTrapHeroDelay is first called; the value then stays for later traps as well.
std::optional<double> trapDelay;
std::vector<RuneSlot> runeMap;

Row configRow(std::string_view id) {
    return CsvParser::getCsvData("config", id);
}

// Adds up the slots that hold the same rune: two slots of rune 7, used once each, give the single
// entry {7, 2}. Slots without a use are left out.
std::vector<InfoBag::RuneUse> runesUsed() {
    std::map<int, int> byRune;
    for (const RuneSlot& slot : runeMap) {
        if (slot.used > 0) byRune[slot.base_id] += slot.used;
    }
    std::vector<InfoBag::RuneUse> uses;
    for (const auto& [base_id, used] : byRune) uses.push_back({base_id, used});
    return uses;
}

/// The run keeps mana as a double: a pushed amount below none, or too large for a double to hold exactly, is refused.
std::optional<double> manaOf(const Field<std::int64_t>& pushed, std::string_view name) {
    if (!pushed.has()) return std::nullopt;
    if (*pushed >= 0 && *pushed <= kLargestExactInDouble) return static_cast<double>(*pushed);
    Log::warn("the server's {} of {} is refused: it is no amount of mana", name, *pushed);
    return std::nullopt;
}

/// The run's health of the heroes; in a shared stage it goes to the server at once.
void syncHeroHP(const proto::dungeon_sync_hero_hp& push) {
    // Positions that the push leaves out keep the health and the loss they had.
    for (const auto& [position, hero] : InfoHero::getTeamInPos()) {
        if (const auto& loss = push.hero_hp_lose.get(position); loss.has()) run.heroHpLoseData[hero->id] = loss;
        const auto& hp = push.hero_hp.get(position);
        if (!hp.has()) continue;
        run.heroHpData[hero->id] = hp;
        if (OnlineCamp::inRoom() == OnlineCamp::kSummoned) OnlineCamp::uploadHeroHp(position, hp, true);
    }
    // An amount that is absent or refused leaves the current mana as it is.
    run.modaoMp = manaOf(push.modao_mp, "modao_mp").value_or(run.modaoMp);
    const auto max = manaOf(push.modao_max, "modao_max");
    // The exchange runs only when a valid maximum came, so `modaoMax` is otherwise untouched, and
    // the flag is true only for a maximum that differs from the old one.
    const bool maxChanged = max && std::exchange(run.modaoMax, *max) != *max;
    ports::refreshTeamHp();
    InfoModao::refreshMp(maxChanged);
}

void onTrap(const proto::dungeon_trap_hp& push) {
    std::map<int, std::int64_t> hits;
    for (int position = 1; position <= GameConfig::hero_team_num; ++position) {
        // Only positions named in the push are shown; one that is named with 0 health is still a
        // hit.
        if (push.hero_hp[position].has()) hits[position] = push.hero_hp[position];
    }
    ports::showTrapHits(hits, trapDelay);
}

void onSneak(const proto::dungeon_sneak_sync& push) {
    const bool wasSneaking = run.sneakPoint > 0;
    run.sneakPoint = push.sneak_point;
    sneakBuff = {toInteger(push.sneak_buff_id), static_cast<double>(push.sneak_buff_time)};
    // The team is refreshed only when sneaking starts or ends: going from 5 points to 3 skips it,
    // from 3 to 0 does not. The event below goes out on every push.
    if (wasSneaking != (run.sneakPoint > 0)) ports::refreshTeamSneak();
    notify::dispatch(InfoDungeon::kSneakPointChanged);
}

void onShrineSync(const proto::dungeon_shrine_sync& push) {
    run.shrines.clear();
    if (push.shrine.has()) setShrines(push.shrine);
}

}

void listenToParty() {
    Connection::listen<proto::dungeon_sync_hero_hp>(syncHeroHP);
    Connection::listen<proto::dungeon_trap_hp>(onTrap);
    Connection::listen<proto::dungeon_sneak_sync>(onSneak);
    Connection::listen<proto::dungeon_shrine_sync>(onShrineSync);
}

// ---- Health, mana and sneaking

std::optional<double> getHeroHP(HeroId heroId) {
    const auto found = run.heroHpData.find(heroId);
    return found == run.heroHpData.end() ? std::nullopt : std::optional(found->second);
}

double getHeroHPLose(HeroId heroId) {
    const auto found = run.heroHpLoseData.find(heroId);
    return found == run.heroHpLoseData.end() ? 0 : found->second;
}

// Looks at the units on the map, not at the run's stored health as idDeadout does. Positions
// without a unit are skipped, so a map with no unit at all gives true.
bool checkAllDie() {
    for (int position = 1; position <= GameConfig::hero_team_num; ++position) {
        const auto fighter = ports::fighterAt(position);
        if (fighter && fighter->hp > 0) return false;
    }
    return true;
}

bool idDeadout() {
    // A hero whose health the server has not told yet counts as having 1, and so as alive. An
    // empty team gives true.
    return std::ranges::all_of(InfoHero::getTeam(),
                               [](const HeroRef& hero) { return getHeroHP(hero->id).value_or(1) <= 0; });
}

void uploadHeroHP(proto::fightOutcome& params) {
    for (int position = 1; position <= GameConfig::hero_team_num; ++position) {
        const auto fighter = ports::fighterAt(position);
        if (!fighter) continue;
        // Rounding up sends 0.2 as 1, where rounding down would report the hero dead.
        params.hero_hp[position] = std::ceil(fighter->hp); // a hero with any health left is alive
        params.hero_dmg[position] = fighter->damageDealt;
    }
}

void describeFight(proto::fightOutcome& outcome) {
    outcome.item_used = InfoBag::getRuneIndexArr(runesUsed());
    uploadHeroHP(outcome);
    outcome.modao_mp = InfoModao::getMp().current;
}

void setTrapHeroDelay(double frames) {
    trapDelay = frames;
}

double getModaoMP() {
    return run.modaoMp;
}

double getModaoMax() {
    return run.modaoMax;
}

void debugSetModaoMP(double mp) {
    run.modaoMp = mp;
}

int getSneakPoint() {
    return run.sneakPoint;
}

// A zero means that the server has named none, and the config row stands in. Each field falls back
// separately: a pushed id with a time of 0 keeps the id and takes the configured time.
SneakBuff getSneakBuff() {
    return {sneakBuff.id != 0 ? sneakBuff.id : configRow("sneak_buff_id").integer("value"),
            sneakBuff.time != 0 ? sneakBuff.time : configRow("sneak_buff_time").number("value")};
}

// ---- Runes

void prepareRune() {
    // Drops the counts of use along with the slots, so describeFight and trackRunesUsed have to
    // read them before the next call.
    runeMap.clear();
    // An empty quick slot still gets an entry, with `num` 0, so that the indices here match those
    // of the quick slots.
    for (const int base_id : InfoQuickSlots::getRuneMap())
        runeMap.push_back({.base_id = base_id, .num = base_id != 0 ? 1 : 0});
}

const std::vector<RuneSlot>& getRuneList() {
    return runeMap;
}

std::optional<RuneSlot> getRune(int index) {
    return index >= 1 && index <= std::ssize(runeMap) ? std::optional(runeMap[index - 1]) : std::nullopt;
}

void useRuneBattle(int index) {
    // Expects a slot that exists, counted from 1; unlike getRune it has no answer for an unknown
    // index.
    RuneSlot& slot = checkedAt(runeMap, index - 1);
    --slot.num;
    ++slot.used;
}

// Sends one event for each kind of rune, not for each slot, with the type, level and stage of the
// run as it stands at the call.
void trackRunesUsed() {
    for (const auto& [base_id, used] : runesUsed()) {
        TaHelper::taTrack("item_use", Value::object({{"item_id", base_id},
                                                     {"item_num", used},
                                                     {"dungeon_type", getType()},
                                                     {"dungeon_level", getLevel()},
                                                     {"stage_id", run.stage.id}}));
    }
}

// ---- Shrines

const std::map<int, proto::shrineInfo>& getShrineData() {
    return run.shrines;
}

// The configured number plus `value1` of the mirror skill, if there is one: 3 configured and a
// skill worth 2 give 5 slots.
int getShrineMax() {
    const Row skill = InfoMirror::getCurrent(InfoMirror::kShrineSlots);
    return configRow("battle_buff_num").integer("value") + (skill ? skill.integer("value1") : 0);
}

void setShrines(const std::vector<proto::shrineInfo>& shrines) {
    run.shrines.clear();
    // Stored under the shrine's own index, not its place in the list: the indices may have gaps,
    // and of two shrines with the same index the later one stays.
    for (const proto::shrineInfo& shrine : shrines) run.shrines[shrine.index] = shrine;
    refreshShrine();
}

void removeShrine(const proto::shrineInfo& record, OnSuccess onSuccess, OnError onFailure) {
    // The index is copied because the reply comes later, when the caller's record may be gone. The
    // shrine is erased only once the server has agreed; a refusal leaves it in place.
    const auto forget = [=, index = toInteger(record.index)] {
        run.shrines.erase(index);
        refreshShrine();
        onSuccess();
    };
    Connection::request(proto::dungeon_shrine_remove{.index = record.index}, forget, onFailure);
}

void refreshShrine() {
    ports::refreshTeamShrineBuff();
    notify::dispatch(InfoDungeon::kShrineChanged);
}

void clearShrine() {
    setShrines({});
}

std::vector<proto::shrineInfo> getLuckyShrineList() {
    std::vector<proto::shrineInfo> lucky;
    // The map is sorted by slot, so everything after the limit is lucky: with a maximum of 3 and
    // shrines in slots 1, 3, 4 and 6, the list holds 4 and 6.
    for (auto it = run.shrines.upper_bound(getShrineMax()); it != run.shrines.end(); ++it) lucky.push_back(it->second);
    return lucky;
}

// Without a set every shrine counts; an empty set matches none and gives 0.
int countShrine(const std::optional<std::set<int>>& buffTypes) {
    return std::ranges::count_if(run.shrines, [&](const auto& slot) {
        return !buffTypes || buffTypes->contains(CsvParser::getCsvData("buff", slot.second.id).integer("buff_type"));
    });
}

}
