/*
 * Holds the goods of each shop type and the times that the server sends for them, and fills the
 * sell counter from the player's wares. The times decide whether a held list may still be shown or
 * must be asked for again. Lists and purchases are stored before the caller's callback runs, so it
 * reads the new state. Selling only sends the request; nothing is taken from the wares here.
 */
#include "model/shop/info_shop.h"

#include "model/card/info_card.h"
#include "model/equip/info_equip.h"
#include "model/item/info_item.h"
#include "model/item/item_order.h"
#include "model/params/info_params.h"
#include "model/sigil/info_sigil.h"
#include "net/connection.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "runtime/refresh_manager.h"
#include "runtime/ta_helper.h"

#include <algorithm>
#include <map>

namespace InfoShop {
namespace {

// The order here is the order in which the tabs are returned.
constexpr SellTab SELL_TABS[] = {
    {kEquipTab, "装备", DropType::EQUIP},
    {kSuitTab, "套装", DropType::EQUIP},
    {kCardTab, "卡片", DropType::CARD},
    {kItemTab, "道具", DropType::ITEM},
    {kAvatarTab, "时装", DropType::EQUIP},
    {kDustTab, "尘封装备", DropType::EQUIP, "dust"},
    {kSigilTab, "魔纹", DropType::SIGIL, "sigil"},
};

proto::shopTimes times;
std::map<int, Goods> shelves;

bool needsList(int type) {
    if (!shelves[type].isLoaded()) return true;
    // The opening shop goes by its `opening` value, which asks for the list while it is 0; the
    // others go by the time at which their goods expire.
    return type == kOpeningShop ? times.opening[type] == 0 : Time::now() > getRefreshInfo(type).time;
}

bool isOfferedPiece(int tabIndex, const proto::equipInfo& piece) {
    // A piece that is locked or belongs to a hero is on no tab, whatever its kind.
    if (piece.locked != 0 || piece.hero_id != 0) return false;
    const Row kind = CsvParser::getCsvData("equip", piece.base_id);
    const bool isAvatar = kind.integer("is_avatar") == 1;
    // Being shown on a hero keeps a piece off the avatar and dust tabs only.
    const bool isShown = piece.show_hero_id != 0;
    switch (tabIndex) {
    case kEquipTab: return piece.dust_id == 0 && !isAvatar && !kind.isSet("suit_id");
    case kSuitTab: return !isAvatar && kind.isSet("suit_id");
    case kAvatarTab:
        return isAvatar && !isShown && kind.isSet("avatar_recovery_item") && kind.isSet("avatar_recovery_item_num");
    default:
        // A piece without a dust id gets an empty row, which the test below turns away before it
        // reads any cell.
        const Row dust = piece.dust_id != 0 ? CsvParser::findCsvData("dust_equip", piece.base_id) : nullptr;
        return dust && !isShown && dust.isSet("recovery_item") && dust.isSet("recovery_item_num");
    }
}

bool hasSellPrice(const rewardInfo& entry) {
    const Row item = CsvParser::getCsvData("item", entry.baseId());
    return item.isSet("sell_item") && item.isSet("sell_num");
}

// `Record` must be the kind that the entries hold, since the lock is read through it.
template <class Record>
std::vector<rewardInfo> unlocked(std::vector<rewardInfo> entries) {
    std::erase_if(entries, [](const rewardInfo& entry) { return entry.record<Record>()->locked != 0; });
    return entries;
}

}

void init() {
    Connection::listen<proto::shop_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    const auto load = [=](const auto& reply) {
        // The times are stored first, so that `onSuccess` already finds them.
        onQuery(reply);
        onSuccess();
    };
    Connection::request(proto::shop_query{}, load, onFailure);
}

void onQuery(const proto::shopTimes& record) {
    times = record;
}

void sync(const proto::shop_sync& push) {
    // The merge comes first, and what it returns is passed on as the change, so listeners read
    // times that are already updated.
    ManagerInfo::dataChange(InfoShop::kTopic, proto::merge(times, push));
}

void clear() {
    // With its shelf gone, a type counts as not loaded, and the next call for its list asks the
    // server.
    shelves.clear();
    times = {};
}

void getShopList(int type, Callback<void(const std::vector<ShopItem>&)> callback) {
    // Goods that are still current are handed over at once, before this returns; otherwise the
    // callback waits for the reply.
    if (!needsList(type)) return callback(getShopItems(type));
    const auto store = [=](const auto& reply) {
        onGetShopList(type, reply.items);
        callback(getShopItems(type));
    };
    Connection::request(proto::shop_list{.type = type}, store, {});
}

std::vector<ShopItem> getShopItems(int type) {
    return shelves[type].items();
}

// Replaces the whole list, which raises the shelf's index, so a purchase still on its way from the
// old list is not merged into the new one.
void refresh(int type, OnSuccess onSuccess, OnError onFailure) {
    const auto store = [=](const auto& reply) {
        onGetShopList(type, reply.items);
        onSuccess();
    };
    Connection::request(proto::shop_refresh{.type = type}, store, onFailure);
}

void buyMarket(int type, int shop_id, OnPurchase onSuccess, OnError onFailure) {
    // The tracking goes by the type in the goods' own row, while the request and the shelf use the
    // `type` argument.
    const int rowType = CsvParser::getCsvData("shop", shop_id).integer("type");
    if (CONFIG.is_ta && rowType == kCoinMarket) TaHelper::startAsset("shop_buy_market_1");
    if (CONFIG.is_ta && rowType == kDiamondMarket) TaHelper::startAsset("shop_buy_market_2");
    // The index is noted before sending. If it was 4 then and a new list has made it 5 by the time
    // of the reply, the merge does nothing.
    const auto bought = [=, preIndex = getRefreshIndex(type)](const auto& reply) {
        // A reply may come without an item; the shelf is then left as it is, and `onSuccess` still
        // runs.
        if (reply.item.has()) onBuyItem(type, reply.item, preIndex);
        TaHelper::endAsset();
        onSuccess(reply);
    };
    Connection::request(proto::shop_buy_market{.type = type, .shop_id = shop_id}, bought, onFailure);
}

void onGetShopList(int type, const std::vector<proto::shopItem>& items) {
    shelves[type].replace(items);
}

int getRefreshIndex(int type) {
    return shelves[type].refreshIndex();
}

void onBuyItem(int type, const proto::shopItem& item, int preIndex) {
    shelves[type].merge(item, preIndex);
}

RefreshInfo getRefreshInfo(int type) {
    return {static_cast<double>(times.refresh_time.get(type)), static_cast<int>(times.refresh_count.get(type)),
            static_cast<double>(times.refresh_count_time.get(type))};
}

int resetTypeOf(int type) {
    // Every type other than the coin market gets the second reset type.
    return type == kCoinMarket ? RefreshManager::TYPE::SHOP_1 : RefreshManager::TYPE::SHOP_2;
}

std::vector<SellTab> getSellTabs() {
    std::vector<SellTab> tabs;
    // A tab without a gate is always there; a gated one is checked on each call, so it can come
    // and go with its parameter.
    std::ranges::copy_if(SELL_TABS, std::back_inserter(tabs),
                         [](const SellTab& tab) { return !tab.gate || InfoParams::getValue(tab.gate) == 1; });
    return tabs;
}

std::vector<rewardInfo> getSellList(int tabIndex) {
    switch (tabIndex) {
    case kEquipTab:
    case kSuitTab:
    case kAvatarTab:
    case kDustTab:
        // The tab index picks the rule for each piece, so these four tabs share one source of
        // wares.
        return InfoEquip::getWareList(
            [=](const rewardInfo& entry) { return isOfferedPiece(tabIndex, *entry.equip()); });
    case kCardTab: return unlocked<proto::cardInfo>(InfoCard::getWareList());
    case kItemTab: return InfoItem::getWareList({}, hasSellPrice, byPageAndQuality);
    case kSigilTab: return unlocked<proto::sigilInfo>(InfoSigil::getWareList());
    default: return {};
    }
}

void sell(int type, int index, std::vector<proto::shopSale> list, OnReply<proto::shop_sell> onSuccess,
          OnError onFailure) {
    Connection::request(proto::shop_sell{.type = type, .index = index, .list = std::move(list)}, onSuccess, onFailure);
}

}
