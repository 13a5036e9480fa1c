#pragma once

#include "base/ref.h"
#include "net/reply.h"
#include "proto/tavern.h"
#include "runtime/event_name.h"

#include <optional>
#include <string>
#include <vector>

/// The tavern's offers, and the requests that change them. Changes are told as "tavern", with the fields' names.
namespace InfoTavern {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"tavern"};

/// The plug-ins that the tavern heeds, each by its `value1`.
enum PlugIn : int {
    kBetterOdds = 201,
    kRefreshCostType = 203,
    kCheaperHire = 204,
};

enum class RefreshMode { Expired = 0, Paid = 1 };

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::tavernInfo& record);
void sync(const proto::tavern_sync& push);

/// Absent until the login has loaded it.
Ref<const proto::tavernInfo> getData();
/// A copy of the offer at `index`, counted from 1; absent when there is none.
Ref<const proto::tavernOffer> getHeroData(int index);
bool needRefresh();
double getNextRefreshTime();
/// The paid refreshes of the current period.
int getRefreshCount();
int getCount();
/// Of the offers that are still open; 0 when there is none.
int getBestQuality();
/// The quality at which automatic refreshing stops.
int getTavernQuality();

struct Chance {
    int quality = 0;
    double prob = 0;
};

struct Odds {
    /// From the top quality down to 0.
    std::vector<Chance> chances;
    int topQuality = 0;
};

/// At the tavern's own level, unless another is given.
Odds getProbs(std::optional<int> level = {});
/// The odds of a row of "tavern" whose top weight is raised by `bonusPercent`, at the cost of the lowest.
Odds oddsAt(int level, double bonusPercent);

/// By the time `onSuccess` runs the new hero is in the roster: its push comes before the reply.
void hire(int index, const std::string& hash, OnReply<proto::tavern_hire> onSuccess = {}, OnError onFailure = {});
void refresh(RefreshMode mode, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Takes effect at once, whatever the server answers. The quality already chosen sends nothing and calls nothing.
void setTargetQuality(int target_quality, OnSuccess onSuccess = {}, OnError onFailure = {});

}
