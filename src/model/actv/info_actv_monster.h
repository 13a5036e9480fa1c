#pragma once

#include "net/reply.h"
#include "proto/actv.h"
#include "runtime/event_name.h"

#include <vector>

/// The monster hunt: for each activity of that kind the monsters that count a number of times a day, and the
/// player's counts. The maps change only by the log-in and the server's pushes.
namespace InfoActvMonster {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"actv_monster"};

/// A hunt monster with the player's count of today.
struct Hunt {
    proto::actvMonsterEntry entry;
    int count = 0;
};

void init();
void query(OnSuccess onSuccess, OnError onFailure = {});
/// Replaces both maps, so that no count of an earlier account stays.
void onQuery(const proto::actv_monster_query::Reply& reply);
/// Merges by activity and monster; a pushed `monster` list replaces the activity's old one whole.
void sync(const proto::actv_monster_sync& push);

/// Bound to the hunt and open.
bool checkOpening(int actvID);
bool checkShopOpening(int actvID);
/// In the server's order, each with today's count: one counted on an earlier day reads as 0. Empty while the
/// activity is not open or has no hunt.
std::vector<Hunt> getMonsterList(int actvID);

}
