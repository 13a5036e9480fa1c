/*
 * Keeps the player's records of the dust seasons and the seasons' timetable, and sends the
 * requests that choose substitutes and enter runs. A query replaces both stores, and pushes from
 * the server then merge into them. Two views of "the season" exist side by side: one follows the
 * run being played, the other the timetable and the area the player is in, and they can differ.
 * Entering a run ends in one shared step that sets the title and lowers the curtain before the
 * caller gets the result. Substitute lookups treat id 0 as an empty place.
 */
#include "model/dust/info_dust.h"

#include "model/abyss/info_abyss_reward.h"
#include "model/dungeon/dungeon_abyss.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_terrain.h"
#include "model/dungeon/dungeon_where.h"
#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "model/params/info_params.h"
#include "model/record_store.h"
#include "model/sigil/info_sigil.h"
#include "model/world/info_world.h"
#include "net/connection.h"
#include "proto/dungeon.h"
#include "proto/dust.h"
#include "proto/hero.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/ports/map_state.h"
#include "runtime/ports/screens.h"
#include "runtime/sheet_util.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/transition.h"

namespace InfoDust {
namespace {

// Both stores are keyed by the season's id, so one id finds a season's record, its times and its
// row in "dust".
RecordStore<Record, &Record::base_id> records;
RecordStore<SeasonTime, &SeasonTime::id> timetable;

bool isDustOn() {
    return InfoParams::getValue("dust") == 1;
}

/// The hero ids of substitute place `index` of slot `pos`; 0 for none.
HeroId subIdOf(const Record& record, int pos, int index) {
    // `index` counts from 1. A slot outside 1 to 3 reads as empty instead of failing.
    switch (pos) {
    case 1: return record.hero1[index];
    case 2: return record.hero2[index];
    case 3: return record.hero3[index];
    default: return 0;
    }
}

// The record of the season being played; null outside both dust stages. `getCurrentData` goes by
// the timetable instead.
RecordRef runRecord() {
    const auto id = InfoDungeon::getDustID();
    return id ? getDataByID(*id) : nullptr;
}

/// Builds nothing itself: once the curtain covers the screen the caller builds the run from the result.
void enterRun(const proto::dungeonRun& result, const OnRun& onSuccess) {
    // The title has to be set before the curtain starts to fall, since the curtain shows it.
    const InfoDungeon::Title title =
        InfoDungeon::getTitle(result.type, result.dungeon_id, result.quest_id, result.abyss_seed);
    Transition::setTitle(title.title, title.subtitle);
    // The result is captured by value because the callback runs after this function has returned.
    Transition::leave([result, onSuccess] { onSuccess(result); });
}

}

// ---- Loading and merging

void init() {
    // Both stores are emptied first, so nothing of an earlier session remains until the next query
    // is answered.
    records.clear();
    timetable.clear();
    clearOnReconnect();
    Connection::listen<proto::dust_sync>(sync);
}

void query(OnSuccess onSuccess, Callback<void()> onFailure) {
    Connection::request(
        proto::dust_query{},
        [onSuccess](const proto::dust_query::Reply& reply) {
            onQuery(reply);
            onSuccess();
        },
        [onFailure](const std::string&) { onFailure(); });
}

void onQuery(const proto::dust_query::Reply& reply) {
    // Replaces instead of merging, so entries that the server no longer lists disappear.
    records.replace(reply.list);
    timetable.replace(reply.gm_list);
}

void sync(const proto::dust_sync& push) {
    // Merging leaves the entries that the push does not mention. Listeners are told once, after
    // both stores are up to date, so none sees new records beside old times.
    records.merge(*push.list);
    timetable.merge(*push.gm_list);
    ManagerInfo::dataChange(kTopic);
}

// ---- Records and levels

RecordRef getDataByID(int baseID) {
    return records.find(baseID);
}

std::vector<RecordRef> getAllData() {
    const auto all = records.select();
    return {all.begin(), all.end()};
}

// Outside a dust run the id is 0, and the record and row are looked up with it, so callers must be
// ready for either to be absent.
RunSeason getData() {
    const int id = InfoDungeon::getDustID().value_or(0);
    return {getDataByID(id), CsvParser::findCsvData("dust", id), id};
}

RecordRef getCurrentData() {
    const Season season = getState();
    return season.id ? getDataByID(*season.id) : nullptr;
}

// Goes by the area the player is in and gives nothing if that area is not yet opened. Timetable
// entries without a row in "dust" are passed over.
std::optional<SeasonTime> getDustData() {
    const int area = InfoWorld::getAbyssArea();
    if (area > InfoAbyssReward::getAreaOpened()) return std::nullopt;
    const auto entry = timetable.findIf([area](const SeasonTime& time) {
        const Row row = CsvParser::findCsvData("dust", time.id);
        return row && row.integer("abyss_area") == area;
    });
    return entry ? std::optional(*entry) : std::nullopt;
}

int getCurrLevel() {
    const RecordRef record = runRecord();
    return record ? static_cast<int>(*record->curr_level) : 0;
}

// The record counts levels from 1 within the season, so the season's start is added and 1 taken
// off: a start of 100 and a current level of 5 give 104.
int getLevel() {
    const RunSeason run = getData();
    return getCurrLevel() + run.row.integer("start_level") - 1;
}

int getSpeedupLife() {
    const RecordRef record = runRecord();
    return record ? static_cast<int>(*record->speedup_life) : 0;
}

// ---- Season state

Season getState() {
    // Each end belongs to the phase it closes. With a start at 100, a preparation end at 200 and
    // an end at 300, time 99 is `TO_BEGIN`, 200 is `BEGAN`, 201 and 300 are `TO_END`, and 301 is
    // `ENDED`. The third value is the time of the next change, but once the season has ended it is
    // the end already past, which `showNav` counts from.
    const auto entry = getDustData();
    if (!entry) return {};
    const auto now = static_cast<std::int64_t>(Time::now());
    const int id = static_cast<int>(*entry->id);
    if (now < entry->stime) return {STATE::TO_BEGIN, id, *entry->stime};
    if (now <= entry->pre_etime) return {STATE::BEGAN, id, *entry->pre_etime};
    if (now <= entry->etime) return {STATE::TO_END, id, *entry->etime};
    return {STATE::ENDED, id, *entry->etime};
}

// Needs the player's record besides a season that has not ended; `showNav` asks for no record.
bool inSeason() {
    const Season season = getState();
    const bool isOn = season.state == STATE::TO_BEGIN || season.state == STATE::BEGAN || season.state == STATE::TO_END;
    // `getState` sets an id with each of these three states, so `isOn` must be tested before the
    // id is read.
    return isOn && getDataByID(*season.id) != nullptr;
}

bool showNav() {
    if (!isDustOn()) return false;
    const Season season = getState();
    switch (season.state) {
    case STATE::TO_BEGIN:
    case STATE::BEGAN:
    case STATE::TO_END: return true;
    case STATE::ENDED:
        // Counts whole days, the last one included: with an end on day 500 and a setting of 3, the
        // entry shows through day 503.
        return Time::getToday() <= Time::getDay(static_cast<double>(season.nextTime)) +
                                       CsvParser::getConfig("dust_ranking_display").integer();
    case STATE::NONE: break;
    }
    return false;
}

bool isAboutToBegin() {
    return getState().state == STATE::TO_BEGIN;
}

// Without an argument the timetable's season is meant. An id that has no row in "dust" is not
// ready.
bool isAreaReady(std::optional<int> dustID) {
    const int id = dustID ? *dustID : getState().id.value_or(0);
    const Row row = CsvParser::findCsvData("dust", id);
    return row && InfoDungeon::isAreaFinished(row.integer("abyss_area"));
}

// ---- Substitutes

std::vector<HeroRef> getSubHeroArr(int baseID, int pos) {
    // Empty places and heroes that cannot be found are left out and the list closes up, so a
    // position in it need not be the place number in the record.
    std::vector<HeroRef> heroes;
    const RecordRef record = getDataByID(baseID);
    if (!record) return heroes;
    for (int index = 1; index <= kSubsPerSlot; ++index) {
        const HeroId id = subIdOf(*record, pos, index);
        if (id == 0) continue;
        if (HeroRef hero = InfoHero::getHero(id)) heroes.push_back(std::move(hero));
    }
    return heroes;
}

// `index` counts from 1 in that closed-up list: if place 1 is empty and place 2 is filled, index 1
// gives the hero of place 2.
HeroRef getSubHero(int baseID, int pos, int index) {
    const std::vector<HeroRef> heroes = getSubHeroArr(baseID, pos);
    return index >= 1 && index <= std::ssize(heroes) ? heroes[index - 1] : nullptr;
}

// The list keeps the order of slots and places, while the set serves quick membership tests.
SubHeroes getSubHeroAll(int baseID) {
    SubHeroes all;
    for (int pos = 1; pos <= kTeamSlots; ++pos) {
        for (const HeroRef& hero : getSubHeroArr(baseID, pos)) {
            all.heroes.push_back(hero);
            all.ids.insert(hero->id);
        }
    }
    return all;
}

// Goes by the timetable's season and compares ids with the record directly, so it answers outside
// a run as well.
bool isSub(HeroId heroID) {
    if (!isDustOn()) return false;
    const RecordRef record = getCurrentData();
    if (!record || !inSeason()) return false;
    for (int pos = 1; pos <= kTeamSlots; ++pos) {
        for (int index = 1; index <= kSubsPerSlot; ++index) {
            if (subIdOf(*record, pos, index) == heroID) return true;
        }
    }
    return false;
}

HeroRef getSampleHero(int pos) {
    const RecordRef record = runRecord();
    // The slot is checked before it is used as an index into the record's heroes.
    if (!record || pos < 1 || pos > kTeamSlots) return nullptr;
    const HeroId id = record->hero[pos];
    return id != 0 ? InfoHero::getHero(id) : nullptr;
}

// Works only within a dust run. A hero standing in the team is placed by its own position, with
// index 0; otherwise the substitute places are searched.
std::optional<SubPlace> findSub(HeroId heroID) {
    const RecordRef record = runRecord();
    if (!record) return std::nullopt;
    std::optional<SubPlace> found;
    const HeroRef hero = InfoHero::getHero(heroID);
    if (hero && hero->pos > 0) {
        found = SubPlace{static_cast<int>(*hero->pos), 0};
    } else {
        for (int pos = 1; pos <= kTeamSlots; ++pos) {
            for (int index = 1; index <= kSubsPerSlot; ++index) {
                if (subIdOf(*record, pos, index) == heroID) found = SubPlace{pos, index};
            }
        }
    }
    // The slot's sample hero is not its own substitute and gives nothing. The bound on `pos` must
    // be tested before the comparison, which indexes the record by it.
    if (!found || found->pos > kTeamSlots || heroID == record->hero[found->pos]) return std::nullopt;
    return found;
}

// Gives the hero as it would be at the sample's strength, or null if it gains nothing. One of
// level and job level being higher in the sample is enough, and both are then taken over: a hero
// of level 40 and job 2 beside a sample of level 60 and job 3 becomes level 60 and job 3. The
// changes go to a copy, so the player's own hero keeps its values.
HeroRef cloneSample(const proto::heroInfo& hero) {
    const auto place = findSub(hero.id);
    if (!place) return nullptr;
    const HeroRef sample = getSampleHero(place->pos);
    if (!sample) return nullptr;
    const Row sampleRow = CsvParser::getCsvData("hero", sample->base_id);
    const Row heroRow = CsvParser::getCsvData("hero", hero.base_id);
    const int sampleJob = sampleRow.integer("job_level");
    if (sample->level <= hero.level && sampleJob <= heroRow.integer("job_level")) return nullptr;
    auto copy = make<proto::heroInfo>(hero);
    copy->level = *sample->level;
    copy->base_id = InfoHero::getJobLevelCSV(static_cast<int>(*hero.base_id), sampleJob).id();
    return copy;
}

// True if a tier up to that job level has no skill chosen yet: choices of 1, 2 and 0 at job level
// 3 need saving, but at job level 2 they do not.
bool needSaveEnc(const proto::heroInfo& hero, int jobLevel) {
    if (InfoHero::isTrueSp(hero)) return false;
    const Row row = InfoHero::getJobLevelCSV(static_cast<int>(*hero.base_id), jobLevel);
    for (int tier = 1; tier <= row.integer("job_level"); ++tier) {
        if (hero.skill_enc.get(tier) == 0) return true;
    }
    return false;
}

// Only sends the choice and leaves the local records as they are.
void setSubHero(const proto::dustSubHeroes& map, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::dust_sub_hero{map}, onSuccess, onFailure);
}

void setSubOn(int pos, int index, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::dust_sub_on{.pos = pos, .index = index},
        [onSuccess] {
            // The team is refreshed first, so that the caller's callback already finds the new
            // line-up.
            ports::refreshTeam(true);
            onSuccess();
        },
        onFailure);
}

void subFix(Callback<void(bool changed)> onSuccess, OnError onFailure) {
    Connection::request(
        proto::dust_sub_fix{}, [onSuccess](const proto::dust_sub_fix::Reply& reply) { onSuccess(reply.changed == 1); },
        onFailure);
}

// ---- Run cycle

void enterPrepare(int baseID, OnRun onSuccess, OnError onFailure) {
    Connection::request(
        proto::dust_prepare{.base_id = baseID},
        [onSuccess](const proto::dust_prepare::Reply& reply) { enterRun(reply.dungeon_result, onSuccess); }, onFailure);
}

void enterStage(int level, int speedup, OnRun onSuccess, OnError onFailure) {
    // Full storage is refused before anything is sent. Owning exactly the maximum counts as full,
    // and after the alert neither callback is called.
    if (const auto equips = InfoEquip::count(); equips.max <= equips.owned)
        return Alert::open(getSrcText("装备数量达到上限，请先处理"));
    if (const auto sigils = InfoSigil::count(); sigils.max <= sigils.owned)
        return Alert::open(getSrcText("魔纹数量达到上限，请先处理"));
    Connection::request(
        proto::dust_enter{.level = level, .speedup = speedup},
        [onSuccess](const proto::dust_enter::Reply& reply) { enterRun(reply.dungeon_result, onSuccess); }, onFailure);
}

// The next level is entered in fixed steps: `onData` runs as soon as the reply is in, then the
// rewards are shown if there are any, and the curtain falls only after that. `onSuccess` comes
// last, under the curtain.
void enterNext(int eventIndex, int speedup, int currLevel, std::optional<int> enterIndex, OnRun onSuccess,
               OnError onFailure, bool isAutoDown, OnSuccess onData) {
    const proto::dust_next request{.map_index = InfoDungeon::getMapIndex(),
                                   .speedup = speedup,
                                   .event_index = eventIndex,
                                   .curr_level = currLevel,
                                   .enter_index = enterIndex.value_or(1)};
    Connection::request(
        request,
        [=](const proto::dust_next::Reply& reply) {
            // A reply without a run ends here, with none of the callbacks called.
            if (!reply.dungeon_result.has()) return;
            onData();
            // Copied out of the reply, because the reward screen's callback needs it after the
            // reply is gone.
            const proto::dungeonRun result = reply.dungeon_result;
            // An automatic descent skips the reward screen, which would otherwise hold it up.
            if (isAutoDown || reply.rewards->empty()) return enterRun(result, onSuccess);
            ports::openDustNextReward(reply, [result, onSuccess] { enterRun(result, onSuccess); });
        },
        onFailure);
}

// ---- Stage choice

int getStageNum(const Row& dustRow) {
    return DustStage::getStageNum(dustRow);
}

std::optional<int> checkBossStage(int dustID, int level) {
    return DustStage::checkBossStage(dustID, level);
}

// Without a record the `sp_cd` passed on is 0.
DustStage::Card getStageName(const RecordRef& record, const Row& dustRow, double seed, bool isEnter, int enterIndex,
                             int level) {
    return DustStage::getStageName({.spCd = record ? *record->sp_cd : 0,
                                    .season = dustRow,
                                    .seed = seed,
                                    .isEnter = isEnter,
                                    .enterIndex = enterIndex,
                                    .level = level},
                                   InfoDungeon::getStageMutate);
}

// Tests a piece against the season being played, so it is false outside a dust run and for pieces
// without a positive `dust_id`. Both bounds count: with 10 and 20, levels 10 and 20 pass and 21
// does not.
bool checkEquip(const proto::equipInfo& equip) {
    const RecordRef record = runRecord();
    if (!record || equip.dust_id <= 0) return false;
    const Row growth = CsvParser::findCsvData("dust_growth_base", *record->base_id);
    if (!growth) return false;
    const auto bounds = SheetUtil::getMinMax(growth["equip_level"]);
    return bounds && equip.level >= bounds->min && equip.level <= bounds->max;
}

}
