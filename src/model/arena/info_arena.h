#pragma once

#include "base/ref.h"
#include "base/value.h"
#include "net/reply.h"
#include "proto/arena.h"
#include "runtime/event_name.h"
#include "runtime/refresh_manager.h"
#include "runtime/row.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ShopProvider;

/// The arena: the player's record, the opponents, the ranking, the shop, and the fights against stored teams that
/// the client plays from the server's seeds and reports with their recorded inputs.
namespace InfoArena {

/// What its changes are told under; also the shop's name.
inline constexpr DataTopic kTopic{"arena"};

/// An opponent's or a replay side's `type`.
inline constexpr int kRobot = 1;
inline constexpr int kPlayer = 2;
/// Formation sides.
inline constexpr int kSideAttack = 1;
inline constexpr int kSideDefence = 2;
/// The kinds of fight in the arena scene.
namespace ArenaKind {
enum TYPE : int { ARENA = 1, ARENA_REPLAY = 2, CHAT = 3, CHAT_REPLAY = 4 };
}
/// The highest area, the only one with formations.
inline constexpr int kTopArea = 3;

using OppRef = Ref<const proto::arenaOpp>;
using OppList = std::vector<OppRef>;

/// A ranking entry, with its snapshot decoded.
struct RankEntry {
    proto::arenaRank record;
    Value snapshot;
};

/// Forgets what an earlier start held, and listens for the pushes.
void init();
/// The record from the login batch, or from "arena_query".
void onQuery(const proto::arenaInfo& record);
/// Merges the pushed fields, into an empty record when there is none yet, and tells `kTopic`.
void sync(const proto::arena_sync& push);
void query(OnSuccess onSuccess = {}, OnError onFailure = {});

// ---- The record

/// Absent before the login batch, and after a reconnection until the next one.
Ref<const proto::arenaInfo> getData();
int serverSeason();
int selfSeason();
int selfPoints();
int selfVsPoints();
std::int64_t selfScore();
/// Absent without a record.
std::optional<int> selfRank();
/// 1 to 3; 0 without a record.
int getMyArea();
int getSeasonBattle();
/// The decoded `self_snapshot`; absent when there is none or it does not parse.
std::optional<Value> selfSnapshot();

/// The arena building stands.
bool isActived();

// ---- Requests of the ladder

/// Sends "arena_check_season" only when the season, a weekly settlement or an area rise is due; opens the season and
/// weekly pop-ups from the reply before `onSuccess`.
void checkSeason(bool force = false, OnReply<proto::arena_check_season> onSuccess = {}, OnError onFailure = {});
/// The kept list at once when it is still good, else the server's; nothing on failure.
void getOppList(bool isRefresh, Callback<void(const OppList&)> callback);
/// The list of the account that is logged in; empty when it was fetched for another one.
const OppList& getKeptOppList();
int getOppSeason();
void getReplayList(OnReply<proto::arena_replay_list> onSuccess = {}, OnError onFailure = {});
/// The failure callback gets the whole reply.
void getReward(OnReply<proto::arena_get_reward> onSuccess = {},
               Callback<void(const proto::arena_get_reward::Reply&)> onFailure = {});
void buyBattle(OnSuccess onSuccess = {}, OnSuccess onFailure = {});
void startRanking(OnReply<proto::arena_ranking_start> onSuccess = {}, OnError onFailure = {});
/// Asks for a page of the ranking, from 1; nothing past "arena_ranking_look_num".
void getRanking(int page);
void getFormation(OnReply<proto::arena_get_formation> onSuccess = {}, OnError onFailure = {});
/// `hero` sorted by `x`, then `y`; `pet` one id per pet spot, 0 for an empty one.
void setFormation(int side, int custom, std::vector<proto::arenaSpot> hero, std::vector<std::int64_t> pet,
                  OnReply<proto::arena_set_formation> onSuccess = {}, OnError onFailure = {});

/// The arena shop, for the shared shop screens.
ShopProvider& shop();

// ---- Counters of the day

struct Count {
    int used = 0;
    int most = 0;
    bool operator==(const Count&) const = default;
};
/// Fights fought this period, and the free fights of a day.
Count getBattleCount();
/// Fights left: the free ones and those bought, less those fought.
int getBattleLeft();
int getBattleBuyCount();
/// The price of the next purchase; absent when none is left.
std::optional<std::vector<RefreshManager::Material>> getBattleBuyCost();
/// Paid opponent refreshes this period, and the price of the next one (absent when none is left).
int getRefreshCount();
std::optional<std::vector<RefreshManager::Material>> getRefreshCost();
/// The next daily boundary.
double getNextRefreshTime();
bool isRewardAlready();
/// The day's target row for the player's abyss level; empty when no row covers it.
Row getTargetReward();
/// Fights fought, and the target's `point` (or the free fights without a target).
Count getRewardCount();
/// Rows of {`base_id`, `num`}.
std::vector<Row> getWeekReward();
/// 0 or 1.
int countRedot();

// ---- Divisions and maps

/// The player's own points when `points` is absent; `area` caps the division.
Row getDivision(std::optional<int> points = {}, std::optional<int> area = {});
bool isArenaFrame(int frameID);
/// The first draw of a generator seeded with the fight's seed picks the map.
std::string getArenaMap(int seed);

// ---- Ranking

std::optional<int> getMyRank();
int getRankingAmount();
/// Absent while its page is missing or old; it then asks for the page, at most once in `kRankingRetrySeconds`.
const RankEntry* getRankingData(int rank);
/// A page that was stamped without the entry is asked for again only after this pause.
inline constexpr double kRankingRetrySeconds = 5;

// ---- Replays waiting to be seen

void replayAdd();
int replayCount();
void replayClear();

// ---- Fights and replays

/// Starts the fight against the opponent at that place of the current list, from 1.
void battleStart(int index, int type, std::int64_t id, OnReply<proto::arena_battle_start> onSuccess = {},
                 OnError onFailure = {});
void battleConfirm(OnSuccess onSuccess = {}, OnError onFailure = {});
/// Reports the fight once; `hash` seals the result.
void battleOver(bool isWin, const std::string& skillRecord, const std::string& hash,
                OnReply<proto::arena_battle_over> onSuccess = {}, OnError onFailure = {});
/// Has the server settle a started fight that was never reported, as a loss; opens the result screen.
void battleOverCheck(OnSuccess onSuccess = {}, OnError onFailure = {});
/// From the cache while it holds the reply.
void replayStart(std::int64_t id, OnReply<proto::arena_replay> onSuccess = {}, OnError onFailure = {});
/// From the cache while its reply is younger than a minute.
void look(int type, std::int64_t id, OnReply<proto::arena_look> onSuccess = {}, OnError onFailure = {});
/// Enter the arena scene.
void startBattle(int seed, int attr_level, const std::vector<proto::arenaTeam>& teams);
void startReplay(int seed, int attr_level, const std::vector<proto::arenaTeam>& teams, const std::string& skill_record);

// ---- Clears

void clearOnScene();
void clearOnReconnect();

}
