/*
 * Serves the farm's dishes as a shop. The list is fetched on demand and kept in `goods_` until the
 * farm record's refresh time passes; it is then filtered by building level. Purchases, single or
 * by menu, go through one request whose reply updates the kept entries.
 */
#include "model/farm/farm_kitchen.h"

#include "model/building/building_tag.h"
#include "model/building/info_building.h"
#include "model/farm/info_farm.h"
#include "net/connection.h"
#include "proto/farm.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"

#include <algorithm>

void FarmKitchen::getShopList(Callback<void()> callback) {
    const proto::farmInfo* farm = InfoFarm::getData();
    // Without a farm record there is no refresh time to trust, so the list is fetched even when
    // one is held. At exactly the refresh time it still counts as fresh.
    const bool isStale = !farm || Time::now() > static_cast<double>(*farm->shop_refresh_time);
    if (goods_.isLoaded() && !isStale) return callback();
    Connection::request(proto::farm_shop_list{}, [this, callback](const proto::farm_shop_list::Reply& reply) {
        if (reply.err.has()) return;
        goods_.replace(*reply.items);
        callback();
    });
}

ShopItems FarmKitchen::getShopItems(std::optional<int>) const {
    const int level = InfoBuilding::getBuildingLevel(InfoBuilding::TAG::FARM).effective;
    std::vector<ShopItem> offered;
    for (const ShopItem& entry : goods_.items()) {
        const Row row = rowOf(*entry);
        // Both bounds are inclusive: at level 3, a dish for levels 2 to 3 is offered and one for 4
        // to 6 is not.
        if (row && row.integer("building_level_min") <= level && level <= row.integer("building_level_max"))
            offered.push_back(entry);
    }
    return offered;
}

std::optional<double> FarmKitchen::getShopTime() const {
    const proto::farmInfo* farm = InfoFarm::getData();
    if (!farm) return std::nullopt;
    return static_cast<double>(*farm->shop_refresh_time);
}

std::optional<int> FarmKitchen::getRefreshType() const {
    return RefreshManager::TYPE::FARM_SHOP;
}

void FarmKitchen::buyMenu(const std::vector<proto::farmOrder>& menu, OnReply<proto::farm_shop_buy> onSuccess,
                          OnError onFailure) {
    // Taken before sending, so that `merge` can tell whether the list was replaced while the
    // purchase was under way.
    const int sentWith = goods_.refreshIndex();
    Connection::request(
        proto::farm_shop_buy{.shops = menu},
        [this, sentWith, onSuccess](const proto::farm_shop_buy::Reply& reply) {
            for (const proto::shopItem& item : *reply.items) goods_.merge(item, sentWith);
            onSuccess(reply);
        },
        onFailure);
}

void FarmKitchen::buy(int shopID, int num, OnPurchase onSuccess, OnError onFailure) {
    buyMenu(
        {{.shop_id = shopID, .num = num}},
        [onSuccess](const proto::farm_shop_buy::Reply& reply) {
            proto::shopPurchase purchase{.rewards = reply.rewards};
            // The menu holds one order here, so the first returned item is the one bought; with
            // none, `item` stays unset.
            if (!reply.items->empty()) purchase.item = reply.items->front();
            onSuccess(purchase);
        },
        onFailure);
}

namespace InfoFarm {

FarmKitchen& kitchen() {
    static FarmKitchen instance;
    return instance;
}

}
