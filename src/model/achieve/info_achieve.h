#pragma once

#include "net/reply.h"
#include "proto/achieve.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <cstdint>
#include <utility>
#include <vector>

/// Achievements: chains of steps that the server counts. Each chain shows its current step under its label; a chain
/// that waits for another (`pre_achieve`) shows nothing until that one is finished. Records change only by the push
/// "achieve_sync", which replaces a chain's record whole and is told as "achieve".
namespace InfoAchieve {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"achieve"};

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::achieve_query::Reply& loaded);
void sync(const proto::achieve_sync& push);

struct Progress {
    std::int64_t step = 0;
    std::int64_t count = 0;
};
/// Zero and zero for a chain that the server has sent nothing of.
Progress getAchieveInfo(int achieveID);
int getMaxStep(int achieveID);
bool isFinished(int achieveID);

/// A chain's current step, with the chain's count.
struct Item {
    Row row;
    std::int64_t count = 0;
};
/// How far the count has come toward the step's value, from 0 to 1. A value of 0 is reached at once.
double progressOf(const Item& item);
bool isClaimable(const Item& item);

struct List {
    std::vector<Item> items; ///< the closest to done first
    int done = 0;            ///< done steps under every label
};
List getList(int label);

struct Label {
    Row row;
    int redot = 0;
};
/// In id order.
std::vector<Label> getLabelList();
int countRedot();

/// Claims the step of that row of "achievement".
void getReward(int id, OnReply<proto::achieve_get_reward> onSuccess = {}, OnError onFailure = {});

}
