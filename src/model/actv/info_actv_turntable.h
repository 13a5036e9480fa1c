#pragma once

#include "base/ref.h"
#include "model/item/item_count.h"
#include "net/reply.h"
#include "proto/actv.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <cstdint>
#include <vector>

/// The wheels of activities, one record each: the group, the round and the rewards drawn in it. The server draws;
/// this model only reads the sheets of the round. Pushes merge field by field and are told as "actv_turntable".
namespace InfoActvTurntable {

inline constexpr DataTopic kTopic{"actv_turntable"};
/// The positions of the wheel.
inline constexpr int kPositions = 8;

using Record = Ref<const proto::actvTurntableInfo>;

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::actv_turntable_query::Reply& loaded);
void sync(const proto::actv_turntable_sync& push);

void roll(int actvID, OnReply<proto::actv_turntable_roll> onSuccess = {}, OnError onFailure = {});
void reset(int actvID, OnReply<proto::actv_turntable_reset> onSuccess = {}, OnError onFailure = {});

bool checkOpening(int actvID);
bool checkShopOpening(int actvID);
/// The bit of the reward index, from 1; non-zero when set.
std::int64_t getRecord(std::int64_t bits, int index);
bool checkRewarded(int actvID, int index);
/// The round's row of "turntable_group": the record's round, or the group's last one past it.
Row getCSV(const proto::actvTurntableInfo& record);
/// The round's rewards by index from 1, up to the first index whose cells are both empty.
std::vector<ItemCount> getRewards(const Row& round);
Record getData(int actvID);
/// 1 while the activity is open and the cost item pays for a roll.
int countRedot(int actvID);

/// The sheet's costs: a blank or 0 count sets no limit from that item, and an alternative without an item or a count
/// never pays.
struct Cost {
    int costID = 0;
    std::int64_t costNum = 0;
    int zuanID = 0;
    std::int64_t zuanNum = 0;

    bool costSuffices(std::int64_t owned) const { return owned >= costNum; }
    bool hasZuan() const { return zuanID != 0 && zuanNum > 0; }
    bool zuanSuffices(std::int64_t owned) const { return hasZuan() && owned >= zuanNum; }
    /// The rolls that the owned counts pay for; the alternative only when asked.
    std::int64_t affordable(std::int64_t ownedCost, std::int64_t ownedZuan, bool withZuan) const;
};
Cost getCost(const Row& group);

}
