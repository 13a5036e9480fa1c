/*
 * Keeps the offers in a map by id and works out from it which are open, hidden or due to pop up. A
 * query's reply fills the map anew; a push adds unknown offers, merges known ones and then tells
 * the change. Both paths test `isNamed` before `put`, which reads the id without a check and
 * narrows it to an int. The two lists filter the same map through `isOpenNow` and `isLevelMet`.
 */
#include "model/mygift/info_mygift.h"

#include "base/checked_math.h"
#include "base/wire/record.h"
#include "model/dungeon/dungeon_where.h"
#include "net/connection.h"
#include "runtime/manager_info.h"
#include "runtime/time.h"

#include <algorithm>
#include <map>

namespace InfoMygift {
namespace {

/// By id, for the whole run: the next log-in replaces it.
std::map<int, Ref<proto::mygiftInfo>> offers;

/// An offer is known by its id; one without, or with one that an int cannot hold, names none.
bool isNamed(const proto::mygiftInfo& offer) {
    return offer.id.has() && fitsIntID(offer.id);
}

void put(const proto::mygiftInfo& offer) {
    offers[static_cast<int>(*offer.id)] = make<proto::mygiftInfo>(offer);
}

bool isBoughtUp(const proto::mygiftInfo& offer) {
    // A limit of 0 means no limit. With a limit of 3, the third purchase uses the offer up.
    return offer.buy_limit != 0 && offer.buy_count >= offer.buy_limit;
}

}

void init() {
    Connection::listen<proto::mygift_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::mygift_query{},
        [onSuccess](const proto::mygift_query::Reply& reply) {
            onQuery(reply);
            onSuccess();
        },
        onFailure);
}

void onQuery(const proto::mygift_query::Reply& reply) {
    offers.clear();
    for (const proto::mygiftInfo& offer : *reply.list) {
        if (isNamed(offer)) put(offer);
    }
}

void sync(const proto::mygift_sync& push) {
    // A full push drops the offers that it does not name; any other push leaves them in place.
    if (push.is_all == 1) offers.clear();
    for (const proto::mygiftInfo& offer : *push.list) {
        if (!isNamed(offer)) continue;
        const auto known = offers.find(static_cast<int>(*offer.id));
        if (known == offers.end()) {
            put(offer);
        } else {
            proto::merge(*known->second, offer);
        }
    }
    ManagerInfo::dataChange(kTopic);
}

Ref<const proto::mygiftInfo> get(int id) {
    const auto found = offers.find(id);
    return found != offers.end() ? found->second : nullptr;
}

bool isOpenNow(const proto::mygiftInfo& offer) {
    const double now = Time::now();
    // The start belongs to the window and the end does not: from 100 to 200, an offer is open at
    // 100 and closed at 200.
    return offer.close != 1 && static_cast<double>(*offer.stime) <= now && now < static_cast<double>(*offer.etime);
}

bool isLevelMet(const proto::mygiftInfo& offer) {
    return offer.limit_level == 0 || InfoDungeon::getAbyssMaxLevel() >= offer.limit_level;
}

bool checkIgnore(int id) {
    const auto offer = get(id);
    if (!offer || !offer->ignore_time.has()) return false;
    // A time beyond the calendar hides nothing.
    const auto hidden = static_cast<double>(*offer->ignore_time);
    // `hasDayIndex` has to come first, as it guards the call of `getDay`. Hidden on day 10, an
    // offer stays hidden through day 16 and is back on day 17. The sum is made in 64 bits so that
    // a late day cannot overflow an int.
    return hasDayIndex(hidden) && std::int64_t{Time::getToday()} < std::int64_t{Time::getDay(hidden)} + kIgnoreDays;
}

void setIgnore(int id) {
    Connection::request(proto::mygift_set_ignore{.id = id}, {}, {});
}

// Offers above the player's level stay in the list, and so do bought-up ones. If only offer 1 of
// 1, 2 and 3 asks too high a level, the result is 2, 3, 1.
std::vector<int> getTabList() {
    std::vector<Ref<proto::mygiftInfo>> shown;
    for (const auto& [id, offer] : offers) {
        if (isOpenNow(*offer)) shown.push_back(offer);
    }
    // The map gives them by ascending id already; the stable sort keeps that order within each part.
    std::ranges::stable_sort(shown, [](const auto& a, const auto& b) { return isLevelMet(*a) && !isLevelMet(*b); });
    std::vector<int> ids;
    for (const auto& offer : shown) ids.push_back(static_cast<int>(*offer->id));
    return ids;
}

std::vector<int> getJumpList() {
    std::vector<int> ids;
    for (const auto& [id, offer] : offers) {
        if (offer->jump == 1 && isOpenNow(*offer) && isLevelMet(*offer) && !isBoughtUp(*offer)) ids.push_back(id);
    }
    // The map was walked by ascending id, so 4, 7, 9 turns into 9, 7, 4.
    std::ranges::reverse(ids);
    return ids;
}

}
