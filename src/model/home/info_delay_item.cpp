/*
 * Keeps the timed crafts that the server reports, one record per id in `store`, and answers
 * questions about their readiness and progress. onQuery refills the store as a whole, while the
 * pushes listened for since init change single records and tell listeners which ones. get and
 * cancel just send requests and leave the store alone until a push arrives. Readiness and progress
 * are worked out from the start and end times at the moment of the call, so nothing is told here
 * when a craft's time runs out.
 */
#include "model/home/info_delay_item.h"

#include "base/wire/record.h"
#include "net/connection.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/time.h"

#include <algorithm>
#include <ranges>

namespace InfoDelayItem {
namespace {

/// By id.
std::map<std::int64_t, Ref<proto::delayItem>> store;

bool isListed(const std::vector<int>& types, const proto::delayItem& entry) {
    return std::ranges::find(types, static_cast<int>(*entry.type)) != types.end();
}

void tell(const Changed& changed) {
    ManagerInfo::dataChange(kTopic, std::views::keys(changed), changed);
}

}

/// In the language of the moment, which the settings may change.
std::string LABEL(int type) {
    static const std::map<int, const char*> labels{
        {TYPE::HOME_CRAFT, "工作台"},
        {TYPE::HOME_ALCHEMY, "炼金炉"},
        {TYPE::HOME_CRAFT_OTHER, "工作台（借用）"},
        {TYPE::HOME_ALCHEMY_OTHER, "炼金炉（借用）"},
        {TYPE::HOME_WORKSHOP, "工坊"},
    };
    const auto found = labels.find(type);
    return found == labels.end() ? std::string() : getSrcText(found->second);
}

void init() {
    Connection::listen<proto::delay_item_sync>(sync);
    Connection::listen<proto::delay_item_sync_remove>(syncRemove);
}

void query(OnSuccess onSuccess, Callback<void()> onFailure) {
    Connection::request(
        proto::delay_item_query{},
        [=](const proto::delay_item_query::Reply& reply) {
            onQuery(reply);
            onSuccess();
        },
        [=](const std::string&) { onFailure(); });
}

// Starts from scratch, so records that the reply lacks are gone afterwards. Unlike sync it tells
// no listeners; query's onSuccess is the sign that the store is filled.
void onQuery(const proto::delay_item_query::Reply& record) {
    store.clear();
    for (const proto::delayItem& entry : record.list) store[entry.id] = make<proto::delayItem>(entry);
}

void sync(const proto::delay_item_sync& push) {
    Changed changed;
    for (const proto::delayItem& entry : push.list) {
        auto& stored = store[entry.id];
        // The lookup above has just made an empty Ref if the id was unknown, so this test
        // separates a new item from a known one.
        if (stored) {
            proto::merge(*stored, entry);
        } else {
            stored = make<proto::delayItem>(entry);
        }
        changed[entry.id] = stored;
    }
    tell(changed);
}

void syncRemove(const proto::delay_item_sync_remove& push) {
    Changed removed;
    for (const std::int64_t id : *push.list) {
        const auto found = store.find(id);
        // An unknown id is skipped and is also absent from what the listeners are told.
        if (found == store.end()) continue;
        removed[id] = found->second;
        store.erase(found);
    }
    tell(removed);
}

void get(std::int64_t id, OnReply<proto::delay_item_get> onSuccess, OnError onFailure) {
    Connection::request(proto::delay_item_get{.id = id}, onSuccess, onFailure);
}

void cancel(std::int64_t id, OnReply<proto::delay_item_cancel> onSuccess, OnError onFailure) {
    Connection::request(proto::delay_item_cancel{.id = id}, onSuccess, onFailure);
}

bool isReady(const proto::delayItem& entry, double now) {
    return static_cast<double>(*entry.end_time) <= now;
}

// With start 100 and end 200, a `now` of 150 gives 1 - 50/100 = 0.5, and 250 gives 1 because the
// remaining time is cut off at 0. A `now` before the start gives a negative share. Equal times
// count as done, which also avoids dividing by zero.
double progressOf(const proto::delayItem& entry, double now) {
    const auto start = static_cast<double>(*entry.start_time);
    const auto end = static_cast<double>(*entry.end_time);
    if (end <= start) return 1;
    return 1 - std::max(0.0, end - now) / (end - start);
}

std::vector<Entry> getList(const std::vector<int>& types) {
    const double now = Time::now();
    std::vector<Entry> list;
    std::vector<int> readyTypes;
    for (const auto& [id, entry] : store) {
        if (!isListed(types, *entry)) continue;
        list.push_back(entry);
        if (isReady(*entry, now)) readyTypes.push_back(static_cast<int>(*entry->type));
    }
    // Sorts by type, not by entry: a running craft moves ahead too if another of its type is
    // ready. `false` sorts before `true`, hence the negation. For types {1, 2, 5} with just a 2
    // ready, the order is 2, 1, 5. The stable sort leaves entries of one type in id order, as the
    // store yields them.
    const auto keyOf = [&](const Entry& entry) {
        const int type = static_cast<int>(*entry->type);
        const bool typeReady = std::ranges::find(readyTypes, type) != readyTypes.end();
        const auto position = std::ranges::find(types, type) - types.begin();
        return std::pair(!typeReady, position);
    };
    std::ranges::stable_sort(list, [&](const Entry& a, const Entry& b) { return keyOf(a) < keyOf(b); });
    return list;
}

std::vector<Entry> getList(int type) {
    return getList(std::vector<int>{type});
}

int countReady(const std::vector<int>& types) {
    const double now = Time::now();
    return static_cast<int>(std::ranges::count_if(
        store, [&](const auto& each) { return isListed(types, *each.second) && isReady(*each.second, now); }));
}

double getBestProgress(const std::vector<int>& types) {
    const double now = Time::now();
    double best = 0;
    for (const auto& [id, entry] : store) {
        // progressOf would answer 1 for equal times and so hide the real progress of the others.
        if (!isListed(types, *entry) || entry->end_time == entry->start_time) continue;
        best = std::max(best, progressOf(*entry, now));
    }
    return best;
}

int count(int type) {
    return static_cast<int>(
        std::ranges::count_if(store, [type](const auto& each) { return each.second->type == type; }));
}

}
