/*
 * Keeps the limit records by item id and passes them to the `ItemLimit` rules, which work out the
 * count, the limit and the factor. A query replaces the records; a push merges into them and
 * announces the change.
 */
#include "model/item/info_item_limit.h"

#include "model/load_then.h"
#include "model/record_store.h"
#include "model/user/info_user.h"
#include "net/connection.h"
#include "rules/item_limit.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "runtime/time.h"

namespace InfoItemLimit {
namespace {

RecordStore<proto::itemLimitInfo, &proto::itemLimitInfo::base_id> store;

// Bundles what the rules need to know of the player. The lookup gives a copy of the record, or
// nothing for an item without one.
ItemLimit::Player playerAt(double time) {
    const auto recordOf = [](int itemID) {
        const auto record = store.find(itemID);
        return record ? std::optional(*record) : std::nullopt;
    };
    return {InfoUser::getID(), time, Time::getTimezoneOffset(), recordOf};
}

}

void init() {
    Connection::listen<proto::item_limit_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::item_limit_query{}, loadThen(onQuery, onSuccess), onFailure);
}

void onQuery(const proto::itemLimits& loaded) {
    store.replace(loaded.list);
}

void sync(const proto::item_limit_sync& push) {
    store.merge(push.list);
    ManagerInfo::dataChange(InfoItemLimit::kTopic);
}

int getCount(int base_id) {
    return ItemLimit::count(playerAt(Time::now()), CsvParser::getCsvData("item", base_id));
}

// The caller chooses the time here, while `getCount` and `getAbyssLimit` use the present.
int getLimitToday(double nowTime, const Row& item) {
    return ItemLimit::limit(playerAt(nowTime), item);
}

std::optional<double> getAbyssLimit(int base_id) {
    return ItemLimit::factor(playerAt(Time::now()), base_id);
}

}
