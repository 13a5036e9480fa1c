#pragma once

#include "base/ref.h"
#include "net/reply.h"
#include "proto/home.h"
#include "runtime/event_name.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// Items that take time to be made at the home's stations. The server starts, finishes and removes them; changes are
/// told as "delay_item", with the changed records by id.
namespace InfoDelayItem {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"delay_item"};

/// The kinds of timed craft. The two "other" ones are made at a station in a home that the player visits.
namespace TYPE {
enum : int { HOME_CRAFT = 1, HOME_ALCHEMY = 2, HOME_CRAFT_OTHER = 3, HOME_ALCHEMY_OTHER = 4, HOME_WORKSHOP = 5 };
}

using Entry = Ref<const proto::delayItem>;
/// What a change tells: the records by id, the last state of those removed.
using Changed = std::map<std::int64_t, Entry>;

/// The heading of a kind in the list of crafts.
std::string LABEL(int type);

void init();
/// `onFailure` gets no argument.
void query(OnSuccess onSuccess = {}, Callback<void()> onFailure = {});
void onQuery(const proto::delay_item_query::Reply& record);
void sync(const proto::delay_item_sync& push);
void syncRemove(const proto::delay_item_sync_remove& push);

/// Collects a ready craft. The entry goes with the server's push, not here.
void get(std::int64_t id, OnReply<proto::delay_item_get> onSuccess = {}, OnError onFailure = {});
/// Ends a running craft and gives its materials back.
void cancel(std::int64_t id, OnReply<proto::delay_item_cancel> onSuccess = {}, OnError onFailure = {});

/// The crafts of those kinds: first the kinds with a ready one, then the others, each in the order given.
std::vector<Entry> getList(const std::vector<int>& types);
std::vector<Entry> getList(int type);
int countReady(const std::vector<int>& types);
/// The highest share that is done of any of them, from 0 to 1.
double getBestProgress(const std::vector<int>& types);
/// Running or ready.
int count(int type);

bool isReady(const proto::delayItem& entry, double now);
double progressOf(const proto::delayItem& entry, double now);

}
