#pragma once

#include "base/ref.h"
#include "net/reply.h"
#include "proto/actv.h"
#include "runtime/event_name.h"

#include <optional>
#include <string>
#include <vector>

/// The live activities that the server switches on and off: their records with their time windows, and which kinds
/// of content (`GameConfig::ACTV_TYPE`) each one hosts. Every kind's model asks here whether its activity is open.
/// No timer runs: each test reads the clock when it is asked.
namespace InfoActv {

/// What its changes are told under; only pushes tell them.
inline constexpr DataTopic kTopic{"actv"};
/// The red dots of the activities button must be counted again. This model raises it after the log-in reply and
/// every push, and each kind's model after its own pushes.
inline constexpr EventName kRedot{"actv_redot"};
/// How many days an activity stays hidden, counting the day it was hidden.
inline constexpr int kIgnoreDays = 7;

using Record = proto::actvData;

/// The three times of an activity that its kinds count down to.
struct Times {
    double stime = 0;
    double etime = 0;
    double shop_time = 0;
};

void init();
/// Sends "actv_query"; a refusal leaves both maps as they were.
void query(OnSuccess onSuccess, OnError onFailure = {});
/// Replaces the records and the bindings, and raises `kRedot` but no data change.
void onQuery(const proto::actv_query::Reply& reply);
void sync(const proto::actv_sync& push);

/// Absent for an id that the list does not hold.
Ref<const Record> get(int id);
std::optional<Times> getTime(int id);
/// The title in the current language; empty for an id that the list does not hold.
std::string getName(int id);

/// Level met, not closed, and from `pre_time` to `shop_time`, both included.
bool checkViewing(int id);
/// Level met, not closed, and from `stime` to `etime`, both included.
bool checkOpening(int id);
/// Level met, not closed, and from `stime` to `shop_time`, both included.
bool checkShopOpening(int id);
/// Started and ended, whatever the level and `close`.
bool afterOpening(int id);

/// The same tests for an activity bound to the kind; false for the id 0 and for an activity without that kind.
bool checkBindOpening(int actvID, int type);
bool checkBindShopOpening(int actvID, int type);
bool afterBindOpening(int actvID, int type);
/// The kinds that the activity hosts, ascending.
std::vector<int> getBindTypes(int actvID);

/// Those in their viewing window, by ascending id.
std::vector<Ref<const Record>> getViewList();
/// Those not closed that run now (`etime` excluded), by ascending id, whatever the level.
std::vector<Ref<const Record>> getTabList();
/// Those for the log-in pop-ups: running, level met, `jump` 1 and not bought up; by descending id.
std::vector<Ref<const Record>> getJumpList();

/// Hidden from the day of `ignore_time` to the sixth day after it, by the server's days.
bool checkIgnore(int id);
/// The new `ignore_time` comes back with "actv_sync"; a refusal is not reported.
void setIgnore(int id);

}
