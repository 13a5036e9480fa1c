#pragma once

#include "model/drop/reward_info.h"
#include "model/shop/shop_provider.h"
#include "proto/shop.h"
#include "runtime/event_name.h"

/// The shops whose goods the server draws (the camp's market, the merchants of the dungeons), and the sell counter.
/// Changes of the market's times are told as "shop", with the fields' names.
namespace InfoShop {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"shop"};

enum ShopType : int {
    kCoinMarket = 1,
    kDiamondMarket = 2,
    kOpeningShop = 3,
    kMerchant = 11,
    kAkasaMerchant = 12,
    kDustMerchant = 13,
    kShadowMerchant = 14
};

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::shopTimes& record);
void sync(const proto::shop_sync& push);
void clear();

// ---- Buying

/// Calls back with a market's goods, asking the server first if they have expired; never if it refuses.
void getShopList(int type, Callback<void(const std::vector<ShopItem>&)> callback);
/// By shop id; none for a type without a list.
std::vector<ShopItem> getShopItems(int type);
void refresh(int type, OnSuccess onSuccess = {}, OnError onFailure = {});
void buyMarket(int type, int shop_id, OnPurchase onSuccess = {}, OnError onFailure = {});

// For the run model, which talks to the merchants: it notes the index before it sends a purchase.
void onGetShopList(int type, const std::vector<proto::shopItem>& items);
int getRefreshIndex(int type);
void onBuyItem(int type, const proto::shopItem& item, int preIndex);

struct RefreshInfo {
    /// When the goods expire.
    double time = 0;
    /// The manual refreshes, as counted at `countTime`.
    int count = 0;
    double countTime = 0;
};

RefreshInfo getRefreshInfo(int type);
/// The reset type at which a market's manual refreshes are counted anew.
int resetTypeOf(int type);

// ---- Selling

enum SellTabIndex : int { kEquipTab = 1, kSuitTab, kCardTab, kItemTab, kAvatarTab, kDustTab, kSigilTab };

struct SellTab {
    SellTabIndex index;
    /// A source text.
    const char* label;
    /// The kind of reward that it sells.
    int type;
    /// The server parameter that must be 1 for it to show.
    const char* gate = nullptr;
};

std::vector<SellTab> getSellTabs();
std::vector<rewardInfo> getSellList(int tabIndex);
/// What was sold leaves its model by push.
void sell(int type, int index, std::vector<proto::shopSale> list, OnReply<proto::shop_sell> onSuccess = {},
          OnError onFailure = {});

}
