#pragma once

#include "base/ref.h"
#include "net/reply.h"
#include "proto/bp.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

/// The battle pass: the passes of the seasons, each with a free and a paid reward by level, the level coming from the
/// pass's exp. A pass push merges field by field into the held record, so a screen that holds it sees the change; a
/// full push (`is_all`) replaces the records. Changes raise "campaign_changed" and are told as "bp".
namespace InfoBp {

inline constexpr DataTopic kTopic{"bp"};
inline constexpr EventName kCampaignChanged{"campaign_changed"};
/// How many claim marks a word of the record holds.
inline constexpr int kMarksInWord = 30;

using Pass = Ref<proto::bpInfo>;

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::bp_query::Reply& loaded);
void sync(const proto::bp_sync& push);

/// The pass open now, of the latest season; none when no pass is open.
Pass getCurrent();
/// The rows of "bp_gift" of the pass, in id order.
std::vector<Row> getGiftList(const proto::bpInfo& pass);
std::int64_t getExp(const proto::bpInfo& pass);

struct Level {
    int level = 0;
    std::int64_t left = 0;    ///< exp into the next level, or above the last at the top
    std::int64_t total = 100; ///< what the next level needs
    bool top = true;
};
Level getPassLevel(const proto::bpInfo& pass);
std::int64_t getPassExpMax(const proto::bpInfo& pass);
bool isPaid(const proto::bpInfo& pass);
/// Nonzero once that reward of the row at that position (from 1) is claimed; an absent word reads 0.
std::int64_t getRecord(const proto::bpInfo& pass, int position, bool isPay = false);
/// The row has a reward on that track.
bool hasReward(const Row& gift, bool isPay);
/// The first special paid reward not claimed, whatever the level and whether the tier is bought.
std::optional<Row> getNextSpReward(const proto::bpInfo& pass);
/// The reached rows with something to claim now.
int countRedot(const proto::bpInfo& pass);
/// What claiming everything would ask for: in row order, each row's free reward before its paid one.
std::vector<proto::bpClaim> claimableList(const proto::bpInfo& pass);

struct Heat {
    std::int64_t heat = 0;
    Row row;
};
/// The heat that applies to the pass's season, and its step of "bp_heat".
Heat getHeat(const proto::bpInfo& pass);

void getReward(std::int64_t bpID, int index, bool isPay, OnReply<proto::bp_get_reward> onSuccess = {},
               OnError onFailure = {});
/// With nothing to claim, nothing is sent and nothing called.
void getRewardAll(const proto::bpInfo& pass, OnReply<proto::bp_get_reward_all> onSuccess = {}, OnError onFailure = {});
/// The caller tests the item cost.
void buyExp(OnReply<proto::bp_buy_exp> onSuccess = {}, OnError onFailure = {});

}

/// The pass's tasks: daily, weekly and for the whole pass. Changes raise "campaign_changed" and are told as
/// "bp_achieve".
namespace InfoBpAchieve {

inline constexpr DataTopic kTopic{"bp_achieve"};

enum TYPE { DAY = 1, WEEK = 2, LIFE = 3 };

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::bpAchieveSet& loaded);
void sync(const proto::bp_achieve_sync& push);
/// Tells nothing: open screens show the removed tasks until the next change.
void syncRemove(const proto::bp_achieve_sync_remove& push);

using Task = Ref<proto::bpAchieveTask>;
/// By type, then by id.
std::vector<Task> getList();

struct Exp {
    std::int64_t count = 0; ///< at most `countMax`; 0 once its period has passed
    std::int64_t countMax = 0;
    std::int64_t rewarded = 0;
};
Exp checkExp(const proto::bpAchieveTask& task);
bool canClaim(const proto::bpAchieveTask& task);
int countRedot();
/// The set is from an earlier day or week, or of another pass than the current one.
bool isStale();

void getExp(std::int64_t baseID, OnReply<proto::bp_achieve_get_exp> onSuccess = {}, OnError onFailure = {});

/// The day index of the last claim sent for each task, by its `base_id`, with the day starting 4 hours late; a refused
/// claim drops its entry. It outlives the tasks page, and goes with the player's state at logout, kick or reconnect.
std::map<std::int64_t, int>& bpExpAlready();
void clearExpAlready();
void refresh(OnSuccess onSuccess = {}, OnError onFailure = {});
/// Renews a stale set; otherwise does nothing and calls nothing.
void checkRefresh(OnSuccess onSuccess = {}, OnError onFailure = {});

}

/// The player's heat over the seasons, kept whole as the server sends it and told as "bp_overall".
namespace InfoBpOverall {

inline constexpr DataTopic kTopic{"bp_overall"};

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::bpOverallInfo& loaded);
void sync(const proto::bp_overall_sync& push);
const proto::bpOverallInfo& getData();

}
