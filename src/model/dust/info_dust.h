#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "model/hero/hero_ref.h"
#include "model/item/item_count.h"
#include "net/reply.h"
#include "proto/dust.h"
#include "rules/dust_stage.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

class ShopProvider;

namespace proto {
struct dungeonRun;
struct equipInfo;
struct heroInfo;
}

/// The dust season: the player's record of each season, the server's timetable, the state of the current season and
/// the run cycle of its prepare stage and floors; also the ranking, the settlement, the bosses, the mirror skills,
/// the pass levels and the dust shop (info_dust_season.cpp). Changes are told as "dust".
namespace InfoDust {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"dust"};
inline constexpr DataTopic kAchieveTopic{"dust_achieve"};
inline constexpr DataTopic kAttrManualTopic{"dust_attr_manual"};
inline constexpr DataTopic kPassTopic{"dust_pass"};

using Record = proto::dustSeasonRecord;
using RecordRef = Ref<const proto::dustSeasonRecord>;
using SeasonTime = proto::dustSeasonTime;

/// Team slots, and the substitutes behind each.
inline constexpr int kTeamSlots = 3;
inline constexpr int kSubsPerSlot = 2;

// ---- Loading and merging

/// Forgets what an earlier start held, and listens to "dust_sync".
void init();
/// Without the error on failure.
void query(OnSuccess onSuccess = {}, Callback<void()> onFailure = {});
/// Replaces all records and the timetable; also takes the part of the login batch.
void onQuery(const proto::dust_query::Reply& reply);
/// Merges by `base_id` and by `id`, then tells `kTopic` once, also for an empty push.
void sync(const proto::dust_sync& push);

// ---- Records and levels

RecordRef getDataByID(int baseID);
/// Every season's record, by rising id.
std::vector<RecordRef> getAllData();

/// The season of the dust run the player is on.
struct RunSeason {
    RecordRef record;
    Row row;
    int id = 0;
};
/// Meaningful inside a dust run only.
RunSeason getData();
/// The record of the season that `getState` names.
RecordRef getCurrentData();
/// The timetable entry of the world's current abyss area, when the player has opened that area.
std::optional<SeasonTime> getDustData();
int getCurrLevel();
/// The dust level of the current floor: the level of its monsters.
int getLevel();
int getSpeedupLife();

// ---- Season state

enum class STATE { NONE = 0, TO_BEGIN = 1, BEGAN = 2, TO_END = 3, ENDED = 4 };

struct Season {
    STATE state = STATE::NONE;
    /// Absent for `NONE`.
    std::optional<int> id;
    /// The moment the screens count down to.
    std::int64_t nextTime = 0;
};

Season getState();
/// Announced or running, and the player has a record of it.
bool inSeason();
/// Whether the dust entry points are offered.
bool showNav();
/// The current season is announced and has not begun.
bool isAboutToBegin();
/// Whether the abyss area of the season (the current one when absent) is finished.
bool isAreaReady(std::optional<int> dustID = {});

// ---- Substitutes

std::vector<HeroRef> getSubHeroArr(int baseID, int pos);
/// Entry `index` (from 1) of `getSubHeroArr`.
HeroRef getSubHero(int baseID, int pos, int index);
struct SubHeroes {
    std::vector<HeroRef> heroes;
    std::set<HeroId> ids;
};
SubHeroes getSubHeroAll(int baseID);
/// Whether the hero is a substitute in the running season. Samples do not count.
bool isSub(HeroId heroID);
HeroRef getSampleHero(int pos);
struct SubPlace {
    int pos = 0;
    /// 0 for a hero on duty.
    int index = 0;
};
/// Names a substitute, waiting or on duty; never a sample.
std::optional<SubPlace> findSub(HeroId heroID);
/// A substitute raised to its sample's level and job tier; absent for a hero that fights as it is. Never stored.
HeroRef cloneSample(const proto::heroInfo& hero);
/// The hero has not chosen a skill branch for every job tier up to `jobLevel`.
bool needSaveEnc(const proto::heroInfo& hero, int jobLevel);

/// One key `heroN_i` per filled place.
void setSubHero(const proto::dustSubHeroes& map, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Puts substitute `index` of slot `pos` on duty, then rebuilds the party.
void setSubOn(int pos, int index, OnSuccess onSuccess = {}, OnError onFailure = {});
/// The reply's `changed` is 1 when the server dropped a dismissed or travelling substitute.
void subFix(Callback<void(bool changed)> onSuccess = {}, OnError onFailure = {});

// ---- Run cycle. Each success comes once the curtain covers the screen.

using OnRun = Callback<void(const proto::dungeonRun&)>;

void enterPrepare(int baseID, OnRun onSuccess = {}, OnError onFailure = {});
/// Refused with a toast, sending nothing, when equipment or sigil storage is full.
void enterStage(int level, int speedup, OnRun onSuccess = {}, OnError onFailure = {});
/// Goes one floor deeper through the stage card `enterIndex` (from 1). Unless `isAutoDown`, a reply with rewards
/// shows them first. `onData` hears the reply before the curtain.
void enterNext(int eventIndex, int speedup, int currLevel, std::optional<int> enterIndex, OnRun onSuccess = {},
               OnError onFailure = {}, bool isAutoDown = false, OnSuccess onData = {});

// ---- Stage choice, which the server repeats from the same seed

int getStageNum(const Row& dustRow);
std::optional<int> checkBossStage(int dustID, int level);
/// The card `enterIndex` (from 1) for floor `level`. The record gives the special cooldown, except to the run's first
/// card, which draws its own.
DustStage::Card getStageName(const RecordRef& record, const Row& dustRow, double seed, bool isEnter, int enterIndex,
                             int level);

/// The dust forge takes the piece in the current season.
bool checkEquip(const proto::equipInfo& equip);

// ---- Ranking

void startRanking(OnSuccess onSuccess = {}, OnError onFailure = {});
int getRankingAmount();
std::optional<int> getMyRank();
/// Asks for page `page` (from 1) of five; nothing past "dust_ranking_look_num".
void getRanking(int page, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Absent while its page is missing or old, which it then asks for.
const proto::dustRankEntry* getRankingData(int rank);
void lastRanking(int dustID, OnReply<proto::dust_ranking_last> onSuccess = {}, OnError onFailure = {});

// ---- Settlement

/// Settles at most one finished season that was played; run at each set-up of the map HUD.
void checkSeason();

// ---- Notes pass and season rewards

int getPassExp(int dustID);
struct PassLevel {
    int level = 0;
    /// Experience into the next level, and what the next level needs.
    int exp = 0;
    int need = 100;
    bool isMax = true;
};
PassLevel getPassLevel(int dustID);
int getPassExpMax(int dustID);
/// Rows of "dust_season_reward": the tier held and the one above it; either may be absent.
struct Tiers {
    Row current;
    Row next;
};
Tiers getSeasonRewardPass(int level);
Tiers getSeasonRewardRanking(int ranking, bool hasLevel);
/// The season was played: `max_level` above 1 or `level_time` above 0.
bool hasPlayed(const RecordRef& record);

// ---- Bosses

int getBossLevel(int baseID);
/// A reward cell of "dust_boss": entries "item,count" apart by ";". Entries without an id or a count are left out.
std::vector<ItemCount> getBossRewardCell(const Cell& cell);
struct BossReward {
    int base_id = 0;
    int num = 0;
    bool operator==(const BossReward&) const = default;
};
struct BossRewards {
    bool hasReward = false;
    std::vector<BossReward> list;
};
BossRewards getBossDailyRewardList(int baseID);
bool hasBossReward(int baseID);
void getBossDaily(int dustID, OnReply<proto::dust_boss_daily> onSuccess = {}, OnError onFailure = {});

// ---- Mirror skills

std::optional<int> getMirrorCsvID(int baseID, int group, int level);
int getMirrorLevel(int baseID, int group);
struct Mirror {
    int group = 0;
    int level = 0;
    /// The row at that level; absent when there is none.
    Row csv;
};
Mirror getMirrorData(int baseID, int group);
std::vector<Mirror> getMirrorList(int baseID);
/// The new level comes with "dust_sync".
void mirrorLvup(int dustID, int group, OnSuccess onSuccess = {}, OnError onFailure = {});

// ---- Red dots of the pass hub

int countRedotBossDaily(int baseID);
int countRedotDayReward(int baseID);
int countRedotWeekReward(int baseID);

// ---- The dust shop, inside a dust run

ShopProvider& shop();
/// Drops the shop list, the ranking summary and the ranking pages.
void clearOnReconnect();

}
