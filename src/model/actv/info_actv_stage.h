#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "base/value.h"
#include "model/item/item_count.h"
#include "net/reply.h"
#include "proto/actv.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace proto {
struct dungeonRun;
}

/// The stage activities: for every activity of the kind `stage`, the player's record as the server sends it, with the
/// row of "actv_stage" that it offers now. It enters the stage alone or through a room, tells the HUDs whether a run is
/// a new record, and keeps the rankings of the ranked stages, fetched by pages of `GameConfig::ranking_page` rows and
/// cached for `GameConfig::ranking_local_time` seconds. Pushes raise "actv_redot" and are told as "actv_stage".
namespace InfoActvStage {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"actv_stage"};

/// The kinds of stage, by the `type` of "actv_stage".
enum class Kind { SINGLE = 1, ROOM = 2, RANKED = 3, TRIAL = 4 };

using Record = proto::actvStageRecord;

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
/// Replaces the store.
void onQuery(const proto::actv_stage_query::Reply& loaded);
/// Merges each record by `actv_id`, field by field.
void sync(const proto::actv_stage_sync& push);

// ---- The activity and its stage

bool checkOpening(int actvID);
bool checkShopOpening(int actvID);
bool afterOpening(int actvID);
Ref<const Record> getData(int actvID);
/// The row of "actv_stage" that the activity offers now; absent without a record or a `current`.
Row getCurrentCSV(int actvID);
/// An activity in its shop time that offers that stage; of several, any.
std::optional<int> getActvID(int stageID);

/// Whether its row of "actv_stage" has the type 3.
bool isTimeTrial(int stageID);
/// The run is passed, at a higher level than the record's or at its level in less time.
bool checkNewRecord(int stageID);
/// The `level_time_mark` of the record of the activity that offers the stage.
double getLevelTimeMark(int stageID);

struct LevelRange {
    int lowest = 0;
    int highest = 0;
    int current = 0;
    int passed = 0;
};
/// Absent without the activity's record.
std::optional<LevelRange> getLevel(int actvID, int stageID);
/// The new level comes by push.
void setLevel(int actvID, int level, OnSuccess onSuccess = {}, OnError onFailure = {});

/// The trial heroes of a row, by position from 1, up to the first empty "sp" column.
std::vector<int> getSpHeroes(const Row& stage);
/// The k-th trial hero's rewards.
std::vector<ItemCount> getSpRewards(const Row& stage, int position);

// ---- Entering

/// Sends "actv_stage_enter", and once the transition has covered the screen hands over the dungeon result.
void enterStage(int actvID, int stageID, int level, int spIndex, Callback<void(const proto::dungeonRun&)> onSuccess,
                OnError onFailure = {});
using OnRoom = OnReply<proto::actv_stage_enter_room>;
void create(int actvID, int roomID, OnRoom onSuccess, OnError onFailure = {});
void join(int actvID, int roomID, std::int64_t instID, OnRoom onSuccess, OnError onFailure = {});
void match(int actvID, int roomID, OnRoom onSuccess, OnError onFailure = {});
void enterRoom(int actvID, int roomID, std::optional<std::int64_t> instID, std::optional<int> isPrivate,
               OnRoom onSuccess, OnError onFailure = {});

// ---- Rewards and red dots

struct DailyRewards {
    std::int64_t given = 0; ///< today
    std::int64_t most = 0;
};
DailyRewards stageRecord(int actvID);
/// Empty unless the activity is open.
std::vector<ItemCount> getRewardList(int actvID);
/// Non-zero once the reward of the trial hero at that position (from 1) was given.
std::int64_t getRecordSp(int actvID, int position);
int countRedot(int actvID);
/// The deepest rewarded rank of the stage; absent without a reward group.
std::optional<int> getRankingMax(int stageID);
/// Claims the ranking rewards of ended ranked stages, once a request for all; the server pushes `rewarded`.
void checkRankingReward(OnSuccess onSuccess = {}, OnError onFailure = {});

// ---- The ranking

struct RankingRow {
    int rank = 0;
    proto::actvStageRank row;
    /// The decoded snapshot; an empty object when the text is empty or not JSON.
    Value snapshot;
};
void startRanking(int actvID, bool isArea, OnSuccess onSuccess = {}, OnError onFailure = {});
int getMyRank(int actvID);
int getRankingAmount(int actvID);
std::optional<std::string> getRankingSnapshot(int actvID);
/// The ranks that may be fetched: the stage's deepest rewarded rank, or the config's "actv_stage_ranking_look_num".
int getRankingLimit(int actvID);
/// Fetches one page; nothing is sent for a page that begins beyond the limit.
void getRanking(int actvID, int page, bool isArea, OnSuccess onSuccess = {}, OnError onFailure = {});
/// The stored row of that rank; absent while its page is fetched. A page is fetched when it was never answered, or
/// when its last answer, failed or not, is older than the cache allows.
std::optional<RankingRow> getRankingData(int actvID, int rank, bool isArea);
/// Forgets the activity's pages.
void clearRanking(int actvID);
/// The answers asked for on a lost line never come: no page stays in flight, so that the next ask fetches it again.
void clearOnReconnect();

/// The ranked player's team; a second look within a minute is answered from the cache.
void look(int actvID, std::int64_t userID, OnReply<proto::actv_stage_look> onSuccess, OnError onFailure = {});

/// A snapshot text as JSON; an empty object for an empty text or one that is not JSON.
Value decodeSnapshot(const std::string& text);

}
