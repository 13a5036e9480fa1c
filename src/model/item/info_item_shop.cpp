/*
 * Keeps the goods under a text key of type and id, and compares their refresh time with the clock.
 * A query replaces all of them; a push merges a single good and announces it.
 */
#include "model/item/info_item_shop.h"

#include "model/load_then.h"
#include "net/connection.h"
#include "runtime/manager_info.h"
#include "runtime/time.h"

#include <map>

namespace InfoItemShop {
namespace {

std::map<std::string, proto::itemShopInfo> goods;

}

void init() {
    Connection::listen<proto::item_shop_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::item_shop_query{}, loadThen(onQuery, onSuccess), onFailure);
}

void onQuery(const proto::itemShopTimes& loaded) {
    goods.clear();
    for (const auto& good : loaded.list) goods[good.type_id] = good;
}

void sync(const proto::item_shop_sync& push) {
    // A key not seen before gets an empty entry first, so a push can also bring a new good.
    proto::merge(goods[push.data->type_id], *push.data);
    ManagerInfo::dataChange(InfoItemShop::kTopic);
}

std::optional<std::int64_t> getRefreshTime(int type, int id) {
    // The key must be built just as `type_id` is: type 1 and id 25 look up "1_25".
    const auto found = goods.find(fmt::format("{}_{}", type, id));
    return found != goods.end() ? found->second.refresh_time.optional() : std::nullopt;
}

bool checkRefreshTime(int type, int id) {
    const auto time = getRefreshTime(type, id);
    // A good without a known time may be bought, and so may one whose time is exactly now.
    return !time || Time::time() >= *time;
}

}
