#pragma once

#include "base/ref.h"
#include "base/value.h"
#include "model/drop/reward_info.h"
#include "net/reply.h"
#include "proto/exchange.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

/// The player market: the player's own listings in the sell slots, the stall's decoration plan, name and score, the
/// catalogs the player browses, the price percents and the goods of the buy screen, page by page. Changes of the
/// listings are told as "exchange".
namespace InfoExchange {

inline constexpr DataTopic kTopic{"exchange"};
/// The price percents have been fetched anew.
inline constexpr EventName kPriceChanged{"exchange_price_changed"};

/// Seconds between two system checks of the listings that are due.
inline constexpr double kCheckInterval = 443;
/// How long a catalog's goods are kept.
inline constexpr double kGoodsLifetime = 60;
/// A good of the visited stall, and a recommended one.
inline constexpr int kStallGood = 1;
inline constexpr int kRecommendedGood = 2;

/// Forgets what an earlier start held, and starts the push listener and the repeating system check.
void init();
void onQuery(const proto::exchangeInfo& record);
/// The login loads the market with its batch; this is the same on its own.
void query(OnSuccess onSuccess = {}, Callback<void()> onFailure = {});
void sync(const proto::exchange_sync& push);
/// At a scene change: forgets the goods found closed.
void clear();
/// At log-out, a kick or a reconnect: the listings go, so that no check is sent for them until the next load.
void clearOnReconnect();

// ---- The own stall

Ref<proto::exchangeSell> getSellInfo(int index);
/// The lowest slot without an open listing; absent when all are open.
std::optional<int> getFreeSellIndex();
/// `onSuccess` gets the unit price the server listed at; the listing comes by its push.
void sell(int index, int itemID, int count, std::int64_t price, OnReply<proto::exchange_sell> onSuccess,
          OnError onFailure = {});
void takeback(std::int64_t id, OnReply<proto::exchange_takeback> onSuccess, OnError onFailure = {});
/// Marks a listing closed that the server says is gone.
void closeListing(int index);
/// Asks the server to look at the listings that are due; sends nothing when none is.
void checkSys(OnSuccess onSuccess = {}, OnError onFailure = {});
void testFake(OnSuccess onSuccess = {}, OnError onFailure = {});

// ---- Prices

/// Calls back at once while the table is valid; otherwise fetches it and raises `kPriceChanged`.
void getPrice(OnSuccess onSuccess = {}, OnError onFailure = {});
/// 100 for an item that the table lacks.
int getPricePercent(int itemID);
/// The unit price of a new listing at that percent.
std::int64_t unitPrice(const Row& item, int percent);
/// What a listing of that many costs at that percent, as the listing dialog shows it.
std::int64_t listingTotal(const Row& item, int percent, int count);

// ---- Decoration and name

const Value& getApprData();
const std::string& getStallName();
std::int64_t getStallScore();
/// No plan, an empty plan, or no name.
bool isApprEmpty();
void setAppr(const Value& plan, const std::string& name, OnSuccess onSuccess = {}, OnError onFailure = {});
/// The "exchange_score" row that the score reaches; absent below the first.
Row getStallStar(std::int64_t score);
/// The icons of a score's stars, tier 3 first.
std::vector<std::string> starIcons(std::int64_t score);
/// The carpet model of that item, or of the default carpet.
std::string getBlanketByItem(std::int64_t itemID);
/// One entry for each carpet the player holds.
std::vector<rewardInfo> getBlanketList();

/// Another player's decoration plan, checked as what comes from outside is: a figure whose rows or model names are
/// not the pack's is left out, and so is a carpet that has no row.
struct StallLook {
    struct Figure {
        int id = 0;
        int quality = 0;
        std::string hair;
        std::string body;
    };
    std::optional<Figure> hero;
    std::optional<Figure> pet;
    std::optional<int> blanket;
};
/// Absent when the text is no JSON object.
std::optional<StallLook> readLook(const std::string& appr);
std::optional<StallLook> readLook(const Value& appr);

// ---- Stalls of other players

void getStalls(OnReply<proto::exchange_get_stalls> onSuccess, OnError onFailure = {});

// ---- Catalogs and goods

/// The chosen catalogs as text ids; 1 to 4 while nothing is stored.
std::set<std::string> getCatalogMap();
std::vector<Row> getBuyCatalog();
void setCatalog(const std::vector<int>& catalogs, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Tells the server the catalogs looked at, unless no choice is stored.
void need(const std::set<std::string>& catalogs, OnSuccess onSuccess = {}, OnError onFailure = {});
bool inCatalog(int itemID, int catalog);

using Good = Ref<proto::exchangeGood>;
struct HeaderRow {
    std::string line;
    std::optional<std::int64_t> score;
};
struct GoodsRow {
    int type = kRecommendedGood;
    Good data;
};
struct WaitingRow {
    std::int64_t waiting_index = 1;
};
using BuyRow = std::variant<HeaderRow, GoodsRow, WaitingRow>;

struct MoreGoods {
    std::vector<BuyRow> rows;
    bool fin = false;
};

void onBuyOpen();
/// The rows of one catalog, with the visited stall's own goods first.
std::vector<BuyRow> getBuyItems(int catalog, const proto::exchangeStall* stall);
/// What follows the waiting row of that index, once its page is there. A page is asked once at a time for each
/// catalog; after a refusal nothing more is asked until the catalog's rows are built again.
std::optional<MoreGoods> getMoreGoods(int catalog, std::int64_t index);
void addClosedID(std::int64_t id);
void clearClosedID();
void addStalledID(std::int64_t id);
void clearStalledID();
/// Both callbacks get the whole reply.
void buy(std::int64_t type, std::int64_t id, const proto::exchangeGood& good, OnReply<proto::exchange_buy> onSuccess,
         OnReply<proto::exchange_buy> onFailure = {});

}
