// Orders for real money. "order_create" opens an order; the store reports its payment over the web side
// ("store_pay"), upon which the goods are credited, "order_sync" and then "order_done" go to the player, and the
// purchase waits to be consumed ("store_consume"). "order_recover" lists those that still wait.

#include "standin/order.h"

#include "proto/gm.h"
#include "proto/order.h"
#include "rules/daily_order.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheet_util.h"
#include "standin/developer.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/paygift.h"
#include "standin/records.h"

#include <cmath>
#include <map>

namespace standin {
namespace {

constexpr std::int64_t kDay = 86400;
// The ids of the two cards' rows in "rmb_member", which payCard() accepts and no others.
constexpr int kMonthCard = 1000;
constexpr int kSeasonCard = 1010;
constexpr int kRewardsOfCard = 3;
constexpr int kOnceBitsPerWord = 30;
// The highest value of 48 bits, which is twelve hex digits: newToken() pads each of its two rolls
// to that width.
constexpr std::int64_t kTokenTop = 0xFFFF'FFFF'FFFFLL;
/// The one currency of this server, as "auth_ready" names it.
constexpr const char* kCurrency = "CNY";

// What onGoods() fills and pay() runs, by rmb type. As a static inside the function, the table is
// built at its first use, so a registration can't come before it exists. It belongs to the process
// and not to one Server.
std::map<std::string, GoodsEffect, std::less<>>& effects() {
    static std::map<std::string, GoodsEffect, std::less<>> table;
    return table;
}

// A goods id taken apart: "once_12" is rmb type "once" and id 12, the row that the type's effect
// looks up in its own sheet.
struct GoodsName {
    std::string rmbType;
    int id = 0;
};

// Cuts at the last underscore, so a type may hold underscores itself: "a_b_12" gives "a_b" and 12.
// Nothing comes back for an id without an underscore, with an empty type ("_5"), or whose number
// is empty or holds anything but digits.
std::optional<GoodsName> splitGoods(const std::string& goodsID) {
    const std::size_t cut = goodsID.rfind('_');
    if (cut == std::string::npos || cut == 0) return std::nullopt;
    const std::string number = goodsID.substr(cut + 1);
    // Nine digits reach 999999999 at most, which fits an int, so std::stoi below can't throw.
    if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return GoodsName{goodsID.substr(0, cut), std::stoi(number)};
}

// The price from the sheet in hundredths of kCurrency, or 0 if the goods has no row, which
// openOrder() refuses. It rounds because a decimal price is seldom exact in binary: 0.29 * 100
// comes out just below 29, and cutting it off would give 28.
std::int64_t hundredthsOf(const std::string& goodsID) {
    const Row cost = CsvParser::findCsvData("rmb_cost", goodsID);
    return cost ? std::llround(cost.number(kCurrency) * 100) : 0;
}

// The record that the player gets to see, through "order_query" and each "order_sync". It is
// returned by reference, so writes land in the account's state; whoever changes it pushes the
// sync.
proto::orderInfo& orderRecordOf(Account& account) {
    return account.state<proto::orderInfo>();
}

// The server's own side of the purchases: `open` holds orders that await payment, `unconsumed`
// those paid but not yet consumed. An entry goes from the first to the second in pay() and leaves
// in consume().
proto::orderLedger& ledgerOf(Account& account) {
    return account.state<proto::orderLedger>();
}

// Always 24 hex digits, as small rolls are padded with zeros. consume() asks for it together with
// the purchase's id.
std::string newToken(Server& server) {
    return fmt::format("{:012x}{:012x}", server.roll(0, kTokenTop), server.roll(0, kTokenTop));
}

// ---- What the goods give

std::vector<ItemCount> numbered(const Row& row, std::string_view idPrefix, std::string_view countPrefix, int upTo) {
    std::vector<ItemCount> items;
    for (int i = 1; i <= upTo; ++i) {
        const int item = row.integer(fmt::format("{}{}", idPrefix, i));
        const int count = row.integer(fmt::format("{}{}", countPrefix, i));
        // An empty pair is passed over and doesn't end the list, so a row may fill columns 1 and 3
        // and leave 2 blank.
        if (item != 0 && count != 0) items.push_back({item, count});
    }
    return items;
}

constexpr int kProductsOfRow = 6;

std::vector<proto::serverReward> grantProducts(Account& account, const Row& row) {
    return grant(account, numbered(row, "product_id", "product_num", kProductsOfRow));
}

std::vector<proto::serverReward> payDiamondPack(Account& account, int id) {
    const Row pack = rowOf("rmb_shop", id);
    // The mark goes by the row's `commodity`, not its id, the same key that setUpRecord() and
    // resetOrders() set to 0.
    orderRecordOf(account).first[pack.integer("commodity")] = 1;
    return grant(account, {{GameConfig::zuan_item, pack.integer("zuan_num")}});
}

/// A card bought while it runs lengthens it; one bought after it ran out starts today.
std::vector<proto::serverReward> payCard(Account& account, int id) {
    const Row card = rowOf("rmb_member", id);
    proto::orderInfo& record = orderRecordOf(account);
    Field<std::int64_t>& lastDay = id == kMonthCard ? record.mooncard_day : record.seasoncard_day;
    // The choice above takes the season card's field for every id but the month card's, so this
    // check has to stand before the write.
    require(id == kMonthCard || id == kSeasonCard, "goods_unknown");
    // The field holds the last day on which the card counts, today included, hence the minus one.
    // On day 100 with a duration of 30, a card that ran out gives 99 + 30 = 129, which is days 100
    // to 129; one that runs until 110 gives 140.
    lastDay = std::max<std::int64_t>(lastDay.get(), dayOf(account) - 1) + card.integer("duration");
    // A card gives nothing at once: the month card's goods are taken day by day in
    // takeMoonToday().
    return {};
}

// Ids and words count from 1, bits from 0, with 30 ids to a word: id 30 is bit 29 of word 1, and
// id 31 is bit 0 of word 2. An id below 1 would make a negative shift; payOnce() looks up the
// goods' row before it calls this.
void setOnceBit(proto::orderInfo& record, int id) {
    const int word = (id - 1) / kOnceBitsPerWord + 1;
    const int bit = (id - 1) % kOnceBitsPerWord;
    record.once[word] = record.once[word].get() | (std::int64_t{1} << bit);
}

std::vector<proto::serverReward> payOnce(Account& account, int id) {
    const Row goods = rowOf("once_order", id);
    setOnceBit(orderRecordOf(account), id);
    return grantProducts(account, goods);
}

std::vector<proto::serverReward> payDaily(Account& account, int id) {
    const Row offer = rowOf("daily_order", id);
    // Kept by price type, so a later purchase of the same price type overwrites the time of the
    // earlier one.
    orderRecordOf(account).daily[offer.integer("price_type")] = account.now();
    return grantProducts(account, offer);
}

// ---- Paying and consuming

std::map<std::string, Callback<void(Account&, std::int64_t)>, std::less<>>& paymentListeners() {
    static std::map<std::string, Callback<void(Account&, std::int64_t)>, std::less<>> listeners;
    return listeners;
}

// Counts the sheet's price, not an amount from the store's report: a goods of 6.00 adds 600. The
// record is complete before the listeners run, so a listener that reads the total finds this
// payment in it.
void creditPayment(Account& account, proto::orderInfo& record, const std::string& goodsID) {
    record.total_pay_100 = record.total_pay_100.get() + hundredthsOf(goodsID);
    if (!record.first_pay_time.has()) record.first_pay_time = account.now();
    record.last_pay_time = account.now();
    for (const auto& [feature, listener] : paymentListeners()) listener(account, hundredthsOf(goodsID));
}

// The report names no account, so all are searched for the open order, and both the order's id and
// its goods must match.
Value pay(Server& server, const WebRequest& request) {
    const std::string orderID = request.fields["order_id"].text();
    const std::string goodsID = request.fields["goods_id"].text();
    for (Account* owner : server.accounts()) {
        auto& open = ledgerOf(*owner).open.edit();
        const auto found = std::ranges::find_if(open, [&](const auto& entry) {
            return entry.order_id.get() == orderID && entry.goods_id.get() == goodsID;
        });
        if (found == open.end()) continue;
        // Taking the order out first means that a second report of the same order finds nothing
        // and is refused, so the goods aren't credited twice.
        open.erase(found);
        const auto goods = splitGoods(goodsID);
        proto::orderInfo& record = orderRecordOf(*owner);
        creditPayment(*owner, record, goodsID);
        // Both lookups hold because openOrder() stores only goods whose id splits and whose type
        // has an effect.
        const auto rewards = effects().at(goods->rmbType)(*owner, goods->id);
        // Pushed after the credit and the effect, so one sync carries the changes of both, and
        // ahead of "order_done", so the client has the new record when it hears of the goods.
        owner->push(proto::order_sync{record});
        const proto::orderPaid paid{.purchase_id = fmt::format("{}", server.newId()),
                                    .token = newToken(server),
                                    .goods_id = goodsID,
                                    .order_id = orderID,
                                    .rewards = rewards,
                                    .told = server.clientOf(*owner) != nullptr};
        // The purchase waits here whether or not the player is connected. `told` notes if a client
        // was there to hear of the rewards; if not, recover() lists them later.
        ledgerOf(*owner).unconsumed.edit().push_back(paid);
        owner->push(proto::order_done{.purchase_id = paid.purchase_id,
                                      .token = paid.token,
                                      .goods_id = goodsID,
                                      .currency = kCurrency,
                                      .order_id = orderID,
                                      .amount_100 = hundredthsOf(goodsID),
                                      .rewards = rewards});
        return Value::object({{"rs", "success"}});
    }
    refuse("order_unknown");
}

// Ends a purchase: once erased, recover() no longer lists it, and a repeated call is refused as
// unknown.
Value consume(Server& server, const WebRequest& request) {
    const std::string purchaseID = request.fields["purchase_id"].text();
    const std::string token = request.fields["token"].text();
    for (Account* account : server.accounts()) {
        auto& waiting = ledgerOf(*account).unconsumed.edit();
        const auto found = std::ranges::find_if(waiting, [&](const proto::orderPaid& paid) {
            return paid.purchase_id.get() == purchaseID && paid.token.get() == token;
        });
        if (found == waiting.end()) continue;
        waiting.erase(found);
        return Value::object({{"rs", "success"}});
    }
    refuse("purchase_unknown");
}

// ---- Requests

void openOrder(Account& account, const proto::order_create& request, proto::order_create::Reply& reply) {
    require(isPayOpen(account.server()), "pay_closed");
    const auto goods = splitGoods(request.goods_id);
    // The order of the tests matters: `goods` must be known to hold a value before its type is
    // read.
    require(goods && effects().contains(goods->rmbType) && hundredthsOf(request.goods_id) > 0, "goods_unknown");
    const std::string orderID = fmt::format("{}", account.server().newId());
    ledgerOf(account).open.edit().push_back(
        {.order_id = orderID, .goods_id = request.goods_id.get(), .mygift_id = request.mygift_id.get()});
    reply.order_id = orderID;
}

// Lists every waiting purchase at each call, until the store consumes it. The rewards were granted
// at payment, so they are only shown here, and just once: `told` is set as they are listed.
void recover(Account& account, const proto::order_recover&, proto::order_recover::Reply& reply) {
    auto& waiting = ledgerOf(account).unconsumed.edit();
    auto& listed = reply.order_info.edit();
    auto& rewards = reply.rewards.edit();
    for (proto::orderPaid& paid : waiting) {
        listed.push_back({.purchase_id = paid.purchase_id, .token = paid.token, .goods_id = paid.goods_id});
        if (paid.told.get()) continue;
        paid.told = true;
        for (const auto& reward : paid.rewards.get()) rewards.push_back(reward);
    }
}

void takeMoonToday(Account& account, const proto::order_moon_today&, proto::order_moon_today::Reply& reply) {
    proto::orderInfo& record = orderRecordOf(account);
    const int today = dayOf(account);
    // The last day still counts: a card with day 129 can be used on day 129 and is refused on day
    // 130.
    require(record.mooncard_day.get() >= today, "order_no_card");
    require(record.mooncard_zuan_day.get() < today, "order_taken");
    record.mooncard_zuan_day = today;
    reply.rewards =
        grant(account, numbered(rowOf("rmb_member", kMonthCard), "daily_reward_", "reward_num_", kRewardsOfCard));
    account.push(proto::order_sync{record});
}

/// Whether a moment of the daily offers' reset has passed since `time`.
bool isBeforeToday(Account& account, std::int64_t time) {
    return RefreshManager::checkTimePassed(RefreshManager::TYPE::DAILY_ORDER, account.now(), time,
                                           account.server().options().zoneOffset);
}

/// The level rises by one for each tier of the paid total that "daily_order_level" names.
void dailyLevel(Account& account, const proto::order_daily_level&, proto::order_daily_level::Reply& reply) {
    proto::orderInfo& record = orderRecordOf(account);
    std::int64_t level = 1;
    for (const Row& tier : CsvParser::getCsvList("daily_order_level")) {
        // Takes the highest id among the tiers reached, so the order of the rows doesn't matter,
        // and the level is 1 when none is reached.
        if (record.total_pay_100.get() >= tier.integer64("pay_100")) level = std::max<std::int64_t>(level, tier.id());
    }
    record.daily_level = level;
    record.daily_level_time = account.now();
    reply.daily_level = level;
    reply.daily_level_time = account.now();
}

void dailyReward(Account& account, const proto::order_get_daily_order_reward&,
                 proto::order_get_daily_order_reward::Reply& reply) {
    proto::orderInfo& record = orderRecordOf(account);
    // Needs a payment since the last reset of the daily offers; the line below needs that no
    // reward was taken since then. Someone who never paid is stopped by has().
    require(record.last_pay_time.has() && !isBeforeToday(account, record.last_pay_time), "order_not_paid");
    require(isBeforeToday(account, record.daily_order_reward_time), "order_taken");
    record.daily_order_reward_time = account.now();
    reply.rewards = grantProducts(account, DailyOrder::reward(dayOf(account)));
    account.push(proto::order_sync{record});
}

void payTotalGift(Account& account, const proto::order_get_gift& request, proto::order_get_gift::Reply& reply) {
    const Row gift = rowOf("order_gift", request.id);
    proto::orderInfo& record = orderRecordOf(account);
    // Gift 1 is bit 0, so gift 3 is bit 2, the value 4. The row is looked up first, so an id that
    // the sheet lacks doesn't reach the shift.
    const std::int64_t bit = std::int64_t{1} << (gift.id() - 1);
    require((record.gift_record.get() & bit) == 0, "order_taken");
    const Row threshold = rowOf("rmb_gift", fmt::format("order_gift_{}", gift.id()));
    // The threshold is rounded to hundredths as hundredthsOf() does, so that a total of exactly
    // that price is enough.
    require(record.total_pay_100.get() >= std::llround(threshold.number(kCurrency) * 100), "order_not_paid");
    record.gift_record = record.gift_record.get() | bit;
    reply.rewards = grant(account, numbered(gift, "reward_id_", "reward_num_", kProductsOfRow));
    account.push(proto::order_sync{record});
}

/// An absent `first_` is the regular pack, so every pack of the sheet starts at 0.
void setUpRecord(Account& account) {
    proto::orderInfo& record = orderRecordOf(account);
    for (const Row& pack : CsvParser::getCsvList("rmb_shop")) record.first[pack.integer("commodity")] = 0;
}

/// The fields that are set become 0, so that the push carries them.
template <class Family>
void zeroSet(Family& family) {
    for (long long number = Family::kFirst; number <= Family::kLast; ++number) {
        // A number that was never set stays absent instead of turning into a 0.
        if (family[number].has()) family[number] = 0;
    }
}

/// Every pack, one-time goods and daily offer may be bought again as if never bought, and the daily rewards and the
/// cards' rewards of today may be taken again. What was paid, the cards' days and the gifts for the paid total stay.
void resetOrders(Account& account, const proto::gm_order_reset&, proto::gm_order_reset::Reply&) {
    proto::orderInfo& record = orderRecordOf(account);
    for (const Row& pack : CsvParser::getCsvList("rmb_shop")) record.first[pack.integer("commodity")] = 0;
    zeroSet(record.once);
    zeroSet(record.daily);
    for (Field<std::int64_t>* taken : {&record.daily_order_reward_time, &record.mooncard_zuan_day,
                                       &record.free_gacha_day, &record.safe_return_day, &record.safe_return_used}) {
        if (taken->has()) *taken = 0;
    }
    account.push(proto::order_sync{record});
    resetGiftSales(account);
}

}

void onPayment(const std::string& feature, Callback<void(Account&, std::int64_t)> listener) {
    paymentListeners()[feature] = std::move(listener);
}

void onGoods(const std::string& rmbType, GoodsEffect effect) {
    effects()[rmbType] = std::move(effect);
}

bool isPayOpen(Server& server) {
    // The state holds "closed" rather than "open", so a world in which nobody touched the switch
    // takes payments.
    return !server.world().state<proto::orderSwitch>().pay_closed.get();
}

// Closing stops new orders only: openOrder() asks for the switch, while pay() doesn't, so an order
// opened before can still be paid.
void setPayOpen(Server& server, bool isOpen) {
    server.world().state<proto::orderSwitch>().pay_closed = !isOpen;
}

int dayOf(const Account& account) {
    // The offset moves the change of day to midnight of the server's zone. With an offset of 28800
    // seconds, time 57599 gives day 0 and 57600 gives 86400 / 86400 = day 1, which is 16:00 UTC.
    return static_cast<int>((account.now() + account.server().options().zoneOffset) / kDay);
}

void addOrder(Server& server) {
    // The names are the part of a goods id before its last underscore, as splitGoods() cuts it.
    onGoods("zuan", payDiamondPack);
    onGoods("member", payCard);
    onGoods("once", payOnce);
    onGoods("daily", payDaily);
    server.onNewAccount(setUpRecord);
    server.answerWithState<proto::order_query, proto::orderInfo>();
    server.on<proto::order_create>(openOrder);
    server.on<proto::order_recover>(recover);
    server.on<proto::order_moon_today>(takeMoonToday);
    server.on<proto::order_daily_level>(dailyLevel);
    server.on<proto::order_get_daily_order_reward>(dailyReward);
    server.on<proto::order_get_gift>(payTotalGift);
    onDeveloper<proto::gm_order_reset>(server, resetOrders);
    // The web commands keep a reference to the server, so it must outlive them.
    server.web().onCommand("store_pay", [&server](const WebRequest& request) { return pay(server, request); });
    server.web().onCommand("store_consume", [&server](const WebRequest& request) { return consume(server, request); });
}

}
