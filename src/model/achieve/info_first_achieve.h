#pragma once

#include "model/hero/hero_ref.h"
#include "model/pet/pet_ref.h"
#include "net/reply.h"
#include "proto/achieve.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <cstdint>
#include <optional>
#include <vector>

/// The goals of the first week. Each day of the period unlocks the targets of "first_achieve" of that day; a complete
/// target pays its reward when claimed and adds its points to a total whose thresholds ("first_achieve_reward") pay on
/// a free track and, once bought, a paid one. The server counts the targets; claims change the model only through the
/// push "first_achieve_sync", which raises "campaign_changed" and is told as "first_achieve".
namespace InfoFirstAchieve {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"first_achieve"};
/// Raised after every push, for the campaign hub and the HUD's task strip.
inline constexpr EventName kCampaignChanged{"campaign_changed"};

/// The kinds of target that the client examines itself after a change of equipment.
inline constexpr int kTypeHeroEnhance = 300;
inline constexpr int kTypePetEquip = 380;

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::first_achieve_query::Reply& loaded);
void sync(const proto::first_achieve_sync& push);

// ---- The period and its days

/// While today's day index lies before the start day plus "first_achieve_reward_days".
bool isOpening();
struct Days {
    int current = 0; ///< today, counted from the start day as day 1; not capped
    int last = 0;    ///< the highest `day` of "first_achieve"
};
Days getDay();
/// The start day plus the period, less today; 0 on the first day past the end, and below it later.
int getTargetDayLeft();
/// The rows of that day, in id order.
std::vector<Row> getAchieveList(int day);

// ---- Progress

struct Progress {
    std::int64_t count = 0; ///< the server's count, capped at the target number
    std::int64_t num = 0;
    bool rewarded = false;
    /// A target number of 0 is reached at once.
    bool complete() const { return count >= num; }
};
Progress getProgress(int targetID);
struct DayProgress {
    int complete = 0;
    int marks = 4;
};
DayProgress getDayProgress(int day);
/// Complete targets, claimed or not, of every day up to today.
std::int64_t getTargetPoint();
int countRedotDay(int day);
int countRedot();
/// Whether the threshold of that row of "first_achieve_reward" has been claimed on each track.
bool getRecord(int id);
bool getPaidRecord(int id);
bool isPaid();

// ---- Claims

void getReward(int targetID, OnReply<proto::first_achieve_get_reward> onSuccess = {}, OnError onFailure = {});
void getTargetReward(int id, OnReply<proto::first_achieve_get_target_reward> onSuccess = {}, OnError onFailure = {});
void getTargetPaidReward(int id, OnReply<proto::first_achieve_get_paid_reward> onSuccess = {}, OnError onFailure = {});

// ---- Examining targets again

/// The rows of that kind, in no set order; empty when there are none.
std::vector<int> getTypeList(int activeType);
/// Asks the server to count the target again when `value` is at least its count; `params` go as they are.
void fxxkCheck(int targetID, std::int64_t value, std::vector<std::int64_t> params);
/// Reports the lowest enhance level among the four main pieces that the hero wears, to every target of kind 300
/// that is neither claimed nor complete.
void fxxkCheck300(HeroId heroID);
/// The same for kind 380, with the lowest level of the equipment that the pet wears.
void fxxkCheck380(PetId petID);

/// The lowest of the values of both kinds; 1000 before any position is seen, 0 for an empty one.
std::int64_t heroEnhanceValue(HeroId heroID);
std::int64_t petEquipValue(PetId petID);

}
