#pragma once

#include "model/hero/hero_ref.h"
#include "net/reply.h"
#include "proto/travel.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <vector>

/// The heroes' journeys from the travel building: each destination holds at most one, and all of them draw on one
/// budget of hours per period. Changes are told as "travel", with the push as it came.
namespace InfoTravel {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"travel"};

void init();
/// Calls `onFailure` without the code.
void query(OnSuccess onSuccess = {}, Callback<void()> onFailure = {});
void onQuery(const proto::travelState& reply);
void sync(const proto::travel_sync& push);

/// The local state changes only by the push that comes before the reply.
void start(int id, HeroId hero1, HeroId hero2, HeroId hero3, int hourIndex, OnReply<proto::travel_start> onSuccess,
           OnError onFailure = {});
/// `isFin` collects a finished journey, and otherwise calls a running one back.
void stop(int id, bool isFin, OnReply<proto::travel_stop> onSuccess, OnError onFailure = {});

/// The destination's journey, or the idle one.
proto::travelInfo getData(int baseID);
/// In seconds, never below 0; also 0 for an idle destination.
double getTimeLeft(int baseID);

struct HourLeft {
    /// Below 0 once the season card's extra hours were spent and it has lapsed.
    int left = 0;
    int total = 0;
};
HourLeft getHourLeft();

/// Whether a journey that has started names the hero; one that has ended still holds its heroes until collected.
bool inTravel(HeroId heroID);
/// Not in the team and not away; with `noDust` also not a substitute of the running season. Best quality first, then
/// the highest level, then the lowest id.
std::vector<HeroRef> getAvailableHeros(bool noDust = false);

struct Entry {
    Row csv;
    bool unlocked = false;
    proto::travelInfo info;
};
/// Every destination up to and including the first locked one.
std::vector<Entry> getList();
/// Ended journeys of open destinations, waiting to be collected.
int countRedot();
double getExp(int baseID, int hourIndex);

}
