#pragma once

#include "base/callback.h"
#include "model/item/item_count.h"
#include "net/reply.h"
#include "proto/records/drop.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace proto {
struct orderInfo;
}

/// Purchases for real money, and the player's order record, which the server owns and pushes: the paid total, the
/// cards, one-time goods, daily offers and the claimed pay-total gifts.
namespace InfoOrder {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"order"};
/// Raised at each push of the record, for the strip and the campaign hub to count their marks again.
inline constexpr EventName kCampaignChanged{"campaign_changed"};

/// The ids of the month and the season card in the sheet "rmb_member".
inline constexpr int kMoonID = 1000;
inline constexpr int kSeasonID = 1010;

/// Everything that a purchase waits for: minimum intervals per goods, and the one purchase at a time.
inline constexpr double kDefaultInterval = 2;
/// The interval of the welfare offers, newbie pages and passes, which a store payment may well outlast.
inline constexpr double kLongInterval = 60;

// ---- The record

/// Forgets what an earlier start held, and listens to the record's pushes.
void init();
/// Replaces the record; the login's part of "user_init_query".
void onQuery(const proto::orderInfo& record);
/// Asks for the record afresh.
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
/// The record as it stands; empty until the login has brought it.
const proto::orderInfo& getData();
/// Forgets the sheet rows that this model keeps for the scene.
void clearCache();

// ---- Prices and goods

/// "rmb_type" + "_" + "id": the key of "rmb_cost" and of the purchase.
std::string goodsID(std::string_view rmbType, int id);
std::string goodsID(const Row& pricedRow);
/// The price of a row of goods, as the sheet writes it.
std::string getCost(std::string_view rmbType, int id);
std::string getCost(int rmbType, int id);
/// The price before the discount, when the goods has one.
std::optional<std::string> getCostOrigin(std::string_view rmbType, int id);
/// A threshold of "rmb_gift", in the server's currency.
double getGiftCost(std::string_view sheet, int id);
/// The currency code shown beside every price.
std::string getCurrencyCode();
std::string getCurrencyIso();
/// "暂未开放" while payments are closed, else the price and the currency code.
std::string priceText(const Row& pricedRow);

double getTotalPay();
std::int64_t getTotalPay100();
std::optional<std::int64_t> getFirstPayTime();
/// The threshold rows of "af_track_sum" and "skad_sum" that a paid total (in hundredths) has reached.
std::optional<std::string> getAfSum(std::int64_t total100);
std::optional<std::string> getSkadSum(std::int64_t total100);

// ---- Purchases

/// Buys a row of goods through the store. `onComplete` runs once the store has answered, whatever it answered; only
/// "order_done" grants. A goods may not be ordered again within its interval (seconds).
void order(const Row& pricedRow, Callback<void()> onComplete = {}, std::optional<double> customInterval = {});
/// Buys an offer made to this player alone.
void orderMygift(int rmbID, int mygiftID, Callback<void()> onComplete = {}, std::optional<double> customInterval = {});
/// The gates and the "order_create" request. `onSuccess` gets the order id.
void create(const std::string& goodsID, std::optional<int> mygiftID,
            Callback<void(const std::string& orderID)> onSuccess, Callback<void(const std::string& err)> onFailure);
/// False when this build is too old to sell the goods on the login channel.
bool checkChannel(const std::string& goodsID);
/// Hands an order to the store; `onResult` gets the store's answer.
void sdkOrder(const std::string& orderID, const std::string& goodsID, const Row& pricedRow, Callback<void()> onResult);
/// Tells the store that a purchase has been credited.
void sdkOrderConsume(const std::string& purchaseID, const std::string& token, Callback<void()> onResult = {});
/// Whether a purchase waits for its order's reply.
bool isRequestLocked();

struct Recovered {
    std::vector<proto::serverReward> rewards;
    /// The goods ids of the purchases that were credited.
    std::vector<std::string> goods;
};

/// Asks for the purchases that were paid and not yet credited, and consumes them at the store.
void recover(Callback<void(const Recovered&)> onSuccess, OnError onFailure = {});
/// Refreshes the month card's chest on the map.
void onGetReward();

// ---- Cards

/// The month card is active.
bool inMoon();
bool inSeason();
/// Days left, counting today; 0 or less once the card has run out.
int getMoonDayLeft();
int getSeasonDayLeft();
/// Its reward for today is still to be taken.
bool moonToday();
int countRedotMoon();
/// Claims the month card's reward for today, and shows it.
void getMoonToday(OnSuccess onSuccess, OnError onFailure = {});
/// The value of one of the season card's perks, whether or not the card is active.
int getSeasonFunc(int perk);
/// The value of one of the month card's perks, as its cell holds it.
std::string getMoonFunc(int perk);
bool hasFreeGacha();
/// The month card's free draw for today, at that gacha.
bool checkFreeGacha(int gachaID);

struct MoonSafe {
    int left = 0;
    int perDay = 0;
};
/// The safe returns from a run that the month card has left today, and its returns per day.
MoonSafe checkMoonSafe();
/// The crafts that the month card lets the home's stations run at once besides their own; 0 without the card.
int getHomeShopLimit();
/// The rows of "rmb_member", by id.
std::vector<Row> getRmbMoonList();

// ---- Diamond packs

/// The rows of "rmb_shop" on sale, by id.
std::vector<Row> getRmbZuanList();
/// The diamond packs that have never been bought, whose first purchase gives the double.
bool isFirstZuan(int id);

// ---- Daily offers

struct DailyOffer {
    int index = 0; ///< The price type.
    Row csv;       ///< The row of "daily_order".
};

/// Fetches the daily offer level when a new period has begun.
void checkDailyLevel(OnSuccess onSuccess, Callback<void()> onFailure);
/// Today's offers, one for each price type, in ascending price type.
std::vector<DailyOffer> getDailyOrderItems();
struct DailyReward {
    std::vector<ItemCount> items;
    Row row;
};
/// Today's extra reward for having paid anything.
DailyReward getDailyOrderRewardItems();
void getDailyOrderReward(Callback<void(const std::vector<proto::serverReward>&)> onSuccess, OnError onFailure = {});
bool checkDailyPaid();
bool checkDailyRewardReady();
/// Today's offer of that price type has not been bought.
bool checkDailyReady(int priceType);
int countRedotDailyOrderReward();

// ---- One-time goods and the newbie pages

/// Above 0 once that row of "once_order" has been bought.
std::int64_t getOnce(int onceID);
std::vector<Row> getOnceList(int indexType);
struct Condition {
    std::string message;
    std::optional<int> preID;
    std::optional<int> abyssLevel;
    std::optional<int> buildingUnlock;
};
/// What must still happen before that goods may be bought; empty when nothing.
std::vector<Condition> getCondition(int onceID);
/// The newbie gift pages to show: for the login's pop-up (`isJump`), or for the strip's button.
std::vector<Row> getNewgiftList(bool isJump, int group);
bool isNewgiftNew(int onceID);
bool isNewgiftNewPage(int indexType);
bool isNewgiftNewAll(bool isJump, int group);
void markNewgiftPage(int indexType);
void clearNewgiftNew();

// ---- Pay-total gifts

std::int64_t getGiftRecord(int giftID);
std::vector<Row> getGiftList();
int countRedot();
bool isOpen();
void getGift(int giftID, Callback<void(const std::vector<proto::serverReward>&)> onSuccess, OnError onFailure = {});

}
