// The order record, prices, and the purchase of one goods through the host's store.

#include "model/order/info_order.h"

#include "base/json.h"
#include "engine/host.h"
#include "model/dungeon/dungeon_where.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/user/info_user.h"
#include "net/connection.h"
#include "proto/order.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/global.h"
#include "runtime/host_bridge.h"
#include "runtime/localization.h"
#include "runtime/log.h"
#include "runtime/manager_info.h"
#include "runtime/misc_config.h"
#include "runtime/notify.h"
#include "runtime/ports/map_state.h"
#include "runtime/ports/screens.h"
#include "runtime/publisher.h"
#include "runtime/refresh_manager.h"
#include "runtime/resources.h"
#include "runtime/string_util.h"
#include "runtime/ta_helper.h"
#include "runtime/time.h"
#include "ui/pop_msg.h"

#include <cmath>
#include <map>
#include <ranges>

namespace InfoOrder {
namespace {

/// How long a retried long-interval purchase must still wait, at the least.
constexpr double kRetryWait = 3;
// The same least wait on iOS, where it is longer.
constexpr double kRetryWaitIos = 10;
constexpr const char* kSdkPrefix = "sdk_id_";

// Replaced whole by a query and merged field by field by a push. The totals read it only once
// `isLoaded` is set.
proto::orderInfo record;
bool isLoaded = false;
// Held from the start of a purchase until its order id arrives or the attempt ends, so that two
// orders are not requested at once.
bool requestLocked = false;
/// Per goods id, the device time of the last attempt that passed the interval.
std::map<std::string, double, std::less<>> createOrderTimeMap;
/// Goods whose long-interval purchase has not yet been reported done.
std::map<std::string, bool, std::less<>> createOrderSpMap;

bool isIos() {
    return engine::platform() == engine::Platform::Ios;
}

bool isAndroid() {
    return engine::platform() == engine::Platform::Android;
}

std::string textOf(double number) {
    return Cell(number).text();
}

// These two sheets keep the title under "name"; for rows of other sheets it is read from
// "goods_name".
std::string nameOf(const Row& pricedRow) {
    const std::string sheet = pricedRow.text("__file");
    const bool byName = sheet == "abyss_pass" || sheet == "payment_gift";
    return pricedRow.text(byName ? "name" : "goods_name");
}

/// "1_2_3" gives "12"; an rmb type without "_" gives the type and the id.
std::string productID(const std::string& goodsID) {
    const std::vector<std::string> pieces = StringUtil::split(goodsID, "_");
    // Pieces after the second are dropped, and an id without "_" comes back whole. "mygift_7"
    // gives "mygift7".
    return pieces.size() < 2 ? goodsID : pieces[0] + pieces[1];
}

// Copies the store ids that the goods' price row has set, then lets the platform replace
// "sdk_id_1". The replacement must come after the loop, which may itself write the general
// "sdk_id_1". Without a price row nothing is added.
void copyStoreIDs(Value& fields, const Row& cost) {
    if (!cost) return;
    for (const std::string& column : cost.columns()) {
        if (column.starts_with(kSdkPrefix) && cost.isSet(column)) fields.set(column, cost.text(column));
    }
    const std::string fragment = CONFIG.record["regional_host_fragment"].text();
    if (isIos() && cost.isSet("sdk_id_1_ios")) {
        // The empty fragment is ruled out first, because searching for an empty text succeeds in
        // every host name.
        fields.set("sdk_id_1", cost.text("sdk_id_1_ios"));
    } else if (isAndroid() && !fragment.empty() && CONFIG.server_host.find(fragment) != std::string::npos &&
               cost.isSet("sdk_id_ulvox_google")) {
        fields.set("sdk_id_1", cost.text("sdk_id_ulvox_google"));
    }
}

// Builds what the host's store call needs. The price follows the type and id of the priced row,
// while the product id and store ids follow `goods`. The user, item, hero and dungeon records are
// read at this moment, so the figures are those of the time the order id came in.
Value orderFields(const std::string& orderID, const std::string& goods, const Row& pricedRow) {
    const std::string price = getCost(pricedRow.text("rmb_type"), pricedRow.id());
    const proto::userInfo& user = InfoUser::getData();
    const int count = pricedRow.integer("goods_count");
    const std::string serverID = global.server_id ? textOf(*global.server_id) : "";
    Value fields = Value::object();
    // These keys get fixed fillers, the word for "none" or a zero, so that they are present in the
    // call even though the order has no value for them.
    for (const char* none : {"friendlist", "gameRoleGender", "partyName", "partyRoleName", "profession"})
        fields.set(none, "无");
    for (const char* zero : {"partyId", "partyRoleId", "professionId", "vipLevel"}) fields.set(zero, "0");
    fields.set("serverID", serverID);
    fields.set("serverName", "server" + serverID);
    fields.set("gameRoleName", InfoUser::getNickName());
    fields.set("gameRoleID", textOf(InfoUser::getID().get()));
    fields.set("gameBalance", textOf(InfoItem::getNum(GameConfig::zuan_item)));
    fields.set("gameUserLevel", textOf(InfoDungeon::getAbyssMaxLevel()));
    // A record without a creation time sends "0".
    fields.set("roleCreateTime", user.create_time.has() ? textOf(user.create_time) : "0");
    fields.set("gameRolePower", textOf(InfoHero::getMaxScore()));
    fields.set("totalPay", textOf(getTotalPay()));
    fields.set("totalPay100", textOf(getTotalPay100()));
    fields.set("qudaoUserId", global.qudao_user_id.value_or(""));
    fields.set("version", Resources::version);
    fields.set("inpackVersion", Resources::inpackVersion);
    fields.set("appVersion", CONFIG.appVersion);
    fields.set("appBuild", CONFIG.appBuild);
    fields.set("goods_id", goods);
    fields.set("order_id", orderID);
    fields.set("amount", price);
    fields.set("amount_str", price);
    fields.set("goods_name", nameOf(pricedRow));
    fields.set("goods_desc", pricedRow.text("goods_desc"));
    // A row whose goods count is 0 is sold as one piece.
    fields.set("count", count == 0 ? 1 : count);
    fields.set("product_id", productID(goods));
    fields.set("iso_currency", getCurrencyIso());
    copyStoreIDs(fields, CsvParser::findCsvData("rmb_cost", goods));
    return fields;
}

/// The answers of the store are only logged; they carry no token.
void logAnswer(std::string_view call, const Value& answer) {
    Log::print("{} {}", call, Json::encode(answer));
}

/// The id of the threshold row that the total has reached, looking from the last line to the first.
std::optional<std::string> thresholdOf(std::string_view sheet, std::int64_t total100) {
    const std::vector<Row> rows = CsvParser::getCsvRaw(sheet);
    // Going backwards finds the highest threshold first, which relies on the sheet being sorted by
    // rising amount. With amounts 1, 5 and 10, a total of 700 is 7.00: it skips 10 and returns the
    // row of 5. A total below the first amount returns nothing.
    for (const Row& row : rows | std::views::reverse) {
        if (row.number("amount") <= static_cast<double>(total100) / 100) return row.text("id");
    }
    return std::nullopt;
}

// Reports a threshold when the new total has reached another row than the old one. A jump over
// several rows reports just the highest: with amounts 1, 5 and 10, going from 400 to 1200 sends
// the row of 10 alone. If the old total had reached no row, the first one counts as new.
void sendThreshold(std::int64_t before, std::int64_t after, std::optional<std::string> (*find)(std::int64_t),
                   const char* call, const char* field) {
    const std::optional<std::string> reached = find(after);
    if (reached && reached != find(before)) HostBridge::call(call, Value::object({{field, *reached}}));
}

void sync(const proto::order_sync& push) {
    // Must be read before the merge, which overwrites the total in place.
    const std::int64_t before = record.total_pay_100;
    const std::vector<std::string> changed = proto::merge(record, push);
    isLoaded = true;
    // A push without the total, or with one that has not grown, reports no threshold.
    if (push.total_pay_100.has() && record.total_pay_100.get() > before) {
        sendThreshold(before, record.total_pay_100, getAfSum, "AfEvent", "eventName");
        if (isIos()) sendThreshold(before, record.total_pay_100, getSkadSum, "SkadPost", "id");
    }
    // Sent after the merge and after `isLoaded` is set, so that listeners who read the totals get
    // the new figures.
    notify::dispatch(kCampaignChanged);
    ManagerInfo::dataChange(kTopic, {.ids = changed, .changed = push});
}

// Amounts arrive in hundredths and are sent as whole units: 499 becomes 4.99. A currency or goods
// id without a row gives an empty text, and the report still goes out.
void reportSolarPurchase(const proto::order_done& push) {
    const Row currency = CsvParser::findCsvData("rmb_currency", push.currency.get());
    const Row cost = CsvParser::findCsvData("rmb_cost", push.goods_id.get());
    HostBridge::call("SolarPurchase", Value::object({{"failReason", ""},
                                                     {"payType", ""},
                                                     {"payStatus", 1},
                                                     {"productNum", 1},
                                                     {"orderId", push.order_id.get()},
                                                     {"payAmount", push.amount_100.get() / 100.0},
                                                     {"currencyType", currency ? currency.text("iso") : ""},
                                                     {"productId", push.goods_id.get()},
                                                     {"productName", cost ? cost.text("name") : ""}}));
}

// The server's word that an order is complete. It has the store consume the purchase, clears the
// retry mark, reports to the trackers that are switched on, and then shows the rewards.
void done(const proto::order_done& push) {
    if (!push.purchase_id.get().empty() && !push.token.get().empty()) sdkOrderConsume(push.purchase_id, push.token);
    // With the mark gone, the next purchase of these goods is judged by its interval alone,
    // without the extra wait for an unreported one.
    if (push.goods_id.has()) createOrderSpMap.erase(push.goods_id.get());
    if (CONFIG.is_ta) {
        TaHelper::endAsset();
        TaHelper::onOrderDone({.amount_100 = push.amount_100,
                               .currency = push.currency,
                               .order_id = push.order_id.get(),
                               .asset_info = proto::toValue(push)["rewards"]});
    }
    // Sent only if the push carries all three fields.
    if (CONFIG.is_ultra_sdk && push.currency.has() && push.order_id.has() && push.amount_100.has()) {
        HostBridge::call("UltraPurchase", Value::object({{"currency", push.currency.get()},
                                                         {"order_id", push.order_id.get()},
                                                         {"amount", push.amount_100.get() / 100.0}}));
    }
    onGetReward();
    if (!push.rewards.get().empty()) ports::openServerRewards(push.rewards, getSrcText("购买成功"));
    if (CONFIG.is_solar) reportSolarPurchase(push);
}

/// The interval test of a purchase: false, after telling the player, while the goods must still wait.
bool passesInterval(const std::string& goods, std::optional<double> customInterval, double now) {
    // Erasing both tests the mark and clears it, so the extra wait is imposed once. If the mark
    // stayed, each retry would move the stored time forward again and the wait would not end.
    if (customInterval && createOrderSpMap.erase(goods) > 0) {
        const double wait = isIos() ? kRetryWaitIos : kRetryWait;
        // Moves an old attempt up so that exactly `wait` seconds remain. With an interval of 60, a
        // wait of 3 and now at 1000, this is 943; an attempt at 900 becomes 943 and 3 seconds are
        // left. An attempt at 990 is later than that and stays, leaving 50.
        const double latest = now - (*customInterval - wait);
        const auto last = createOrderTimeMap.find(goods);
        if (last == createOrderTimeMap.end() || last->second < latest) createOrderTimeMap[goods] = latest;
    }
    const double interval = customInterval.value_or(MiscConfig::create_order_interval);
    const auto last = createOrderTimeMap.find(goods);
    if (last != createOrderTimeMap.end() && now - last->second <= interval) {
        // Rounded down to a tenth of a second: 47.66 left is shown as 47.6.
        const double left = std::floor((interval - (now - last->second)) * 10) / 10;
        ports::showToast(StringUtil::replace(getSrcText("防止重复购买，请等待{1}秒"), left));
        return false;
    }
    // Mark and time are written only when the attempt passes, so a refused one does not lengthen
    // the wait. The time counts from here even if the order is then not created.
    if (customInterval) createOrderSpMap[goods] = true;
    createOrderTimeMap[goods] = now;
    return true;
}

// The common path of both kinds of purchase: take the lock, test the interval, ask the server for
// an order id, then hand over to the store. A call while the lock is held is dropped without a
// message, and `onComplete` does not run.
void purchase(const std::string& goods, std::optional<int> mygiftID, const Row& pricedRow, Callback<void()> onComplete,
              std::optional<double> customInterval) {
    if (requestLocked) return;
    requestLocked = true;
    if (CONFIG.is_ta) TaHelper::startAsset("order_gift");
    if (!passesInterval(goods, customInterval, Time::time())) {
        requestLocked = false;
        return;
    }
    create(
        goods, mygiftID,
        [goods, pricedRow, onComplete](const std::string& orderID) {
            // Released before the store opens, so the lock covers the request to the server and
            // not the time the player spends in the store.
            requestLocked = false;
            sdkOrder(orderID, goods, pricedRow, onComplete);
        },
        [](const std::string&) {
            requestLocked = false;
            // With payment closed, `create` has already opened a message of its own, so the toast
            // is left out.
            if (global.pay_open) ports::showToast(getSrcText("生成订单失败"));
        });
}

}

// ---- The record

void init() {
    // Everything is reset before the listeners are registered, so neither the record nor the waits
    // of an earlier session carry over.
    record = {};
    isLoaded = false;
    requestLocked = false;
    createOrderTimeMap.clear();
    createOrderSpMap.clear();
    Connection::listen<proto::order_sync>(sync);
    Connection::listen<proto::order_done>(done);
    // A line that closes takes the reply to "order_create" with it, and the lock would never be released.
    notify::registerHandler(Connection::kStateChanged, [](const std::string& state) {
        if (state == "Closed" || state == "Failed") requestLocked = false;
    });
}

// Takes over a complete record. Unlike a push, it reports no threshold and notifies nobody.
void onQuery(const proto::orderInfo& query) {
    record = query;
    isLoaded = true;
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::order_query{},
        [onSuccess](const auto& reply) {
            // Stored first, so that `onSuccess` can already read the new record.
            onQuery(reply);
            onSuccess();
        },
        onFailure);
}

const proto::orderInfo& getData() {
    return record;
}

// Asks the server for the daily level only when the daily refresh has passed since the stored
// time. Otherwise `onSuccess` runs at once, before this call returns. After an answer, level and
// time are both stored before `onSuccess` runs.
void checkDailyLevel(OnSuccess onSuccess, Callback<void()> onFailure) {
    const double levelTime = static_cast<double>(record.daily_level_time.get());
    if (!RefreshManager::checkTimePassed(RefreshManager::TYPE::DAILY_ORDER, Time::now(), levelTime)) return onSuccess();
    Connection::request(
        proto::order_daily_level{},
        [onSuccess](const auto& reply) {
            record.daily_level = reply.daily_level.get();
            record.daily_level_time = reply.daily_level_time.get();
            onSuccess();
        },
        [onFailure](const std::string&) { onFailure(); });
}

bool isRequestLocked() {
    return requestLocked;
}

// ---- Prices

std::string goodsID(std::string_view rmbType, int id) {
    // The key of a price row, such as "mygift_7" for type "mygift" and id 7. The server request
    // and the price sheets use the same form.
    return fmt::format("{}_{}", rmbType, id);
}

std::string goodsID(const Row& pricedRow) {
    return goodsID(pricedRow.text("rmb_type"), pricedRow.id());
}

// The price as text, taken from the column of a currency. The fixed currency wins if it is set, is
// not "0" and has a value in this row; otherwise the player's currency is used. Goods without a
// price row give an empty text.
std::string getCost(std::string_view rmbType, int id) {
    const Row cost = CsvParser::findCsvData("rmb_cost", goodsID(rmbType, id));
    if (!cost) return {};
    const std::string fixed = global.fixed_currency.value_or("");
    if (!fixed.empty() && fixed != "0" && cost.isSet(fixed)) return cost.text(fixed);
    return cost.text(global.currency.value_or(""));
}

std::string getCost(int rmbType, int id) {
    return getCost(Cell(rmbType).text(), id);
}

// Looks only at the player's currency, not the fixed one. Nothing is returned when the row or its
// value is missing, so a caller can tell that there is no original price.
std::optional<std::string> getCostOrigin(std::string_view rmbType, int id) {
    const Row origin = CsvParser::findCsvData("rmb_cost_origin", goodsID(rmbType, id));
    const std::string column = global.currency.value_or("");
    if (!origin || !origin.isSet(column)) return std::nullopt;
    return origin.text(column);
}

// Keyed by sheet and id, as in "sheet_3". A missing row counts as 0.
double getGiftCost(std::string_view sheet, int id) {
    const Row gift = CsvParser::findCsvData("rmb_gift", fmt::format("{}_{}", sheet, id));
    return gift ? gift.number(global.currency.value_or("")) : 0;
}

std::string getCurrencyCode() {
    const Row currency = CsvParser::findCsvData("rmb_currency", global.currency.value_or(""));
    return currency ? currency.text("code") : "";
}

std::string getCurrencyIso() {
    const Row currency = CsvParser::findCsvData("rmb_currency", global.currency.value_or(""));
    return currency ? currency.text("iso") : "";
}

std::string priceText(const Row& pricedRow) {
    // While payment is closed this text stands in for the price, and no price is looked up.
    if (!global.pay_open) return getSrcText("暂未开放");
    return getCost(pricedRow.text("rmb_type"), pricedRow.id()) + " " + getCurrencyCode();
}

// In whole units: a stored 1250 gives 12.5. Before a record has arrived it is 0, which looks the
// same as having paid nothing.
double getTotalPay() {
    return isLoaded ? static_cast<double>(record.total_pay_100.get()) / 100 : 0;
}

std::int64_t getTotalPay100() {
    return isLoaded ? record.total_pay_100.get() : 0;
}

// Empty as long as the record holds no such time, which differs from a time of 0.
std::optional<std::int64_t> getFirstPayTime() {
    return record.first_pay_time.optional();
}

// Has the signature that `sendThreshold` takes as its lookup, as does the next one; they differ
// only in their sheet.
std::optional<std::string> getAfSum(std::int64_t total100) {
    return thresholdOf("af_track_sum", total100);
}

std::optional<std::string> getSkadSum(std::int64_t total100) {
    return thresholdOf("skad_sum", total100);
}

// ---- Purchases

void order(const Row& pricedRow, Callback<void()> onComplete, std::optional<double> customInterval) {
    purchase(goodsID(pricedRow), std::nullopt, pricedRow, std::move(onComplete), customInterval);
}

// The price row and goods id come from `rmbID`, while `mygiftID` only travels in the request to
// the server.
void orderMygift(int rmbID, int mygiftID, Callback<void()> onComplete, std::optional<double> customInterval) {
    const std::string goods = goodsID("mygift", rmbID);
    const Row pricedRow = CsvParser::findCsvData("rmb_cost", goods);
    purchase(goods, mygiftID, pricedRow, std::move(onComplete), customInterval);
}

// Asks the server for an order id after two local checks. Both refusals release the lock
// themselves; once the request is sent, releasing it is up to the callbacks or to a closing
// connection.
void create(const std::string& goods, std::optional<int> mygiftID, Callback<void(const std::string&)> onSuccess,
            Callback<void(const std::string&)> onFailure) {
    if (!global.pay_open) {
        const std::string closed = getSrcText("未开启充值");
        POP_msg::open(closed);
        onFailure(closed);
        requestLocked = false;
        return;
    }
    if (A_is_publisher && !checkChannel(goods)) {
        POP_msg::open(getSrcText("当前版本过低，请前往应用商店重新下载安装"));
        // Neither callback runs on this path, so the lock has to be released here, or later
        // purchases would be dropped.
        requestLocked = false;
        return;
    }
    proto::order_create request{.goods_id = goods};
    // Left unset for ordinary goods, so the request carries the gift only when there is one.
    if (mygiftID) request.mygift_id = *mygiftID;
    Connection::request(request, [onSuccess](const auto& reply) { onSuccess(reply.order_id); }, onFailure);
}

// Tells whether this build may sell the goods. It refuses only if the goods have a ban row, the
// channel is in its list and the build number is below the row's version. With version 120 and a
// listed channel, build 119 is refused and 120 passes. An unknown channel, or an empty or
// non-numeric build, passes.
bool checkChannel(const std::string& goods) {
    const Row ban = CsvParser::findCsvData("channel_rmb_ban", goods);
    if (CONFIG.appBuild.empty() || !global.channel_type || !ban) return true;
    const std::vector<std::string> channels = StringUtil::split(ban.text("channels"), ",");
    if (std::ranges::find(channels, *global.channel_type) == channels.end()) return true;
    const auto build = toNumber(CONFIG.appBuild);
    return !build || *build >= ban.number("version");
}

// Opens the store for an order that the server has already created. The fields are built once, so
// the tracker's report and the store call name the same price and currency.
void sdkOrder(const std::string& orderID, const std::string& goods, const Row& pricedRow, Callback<void()> onResult) {
    const Value fields = orderFields(orderID, goods, pricedRow);
    if (CONFIG.is_solar) {
        HostBridge::call("SolarOrder", Value::object({{"payType", ""},
                                                      {"status", ""},
                                                      {"orderId", orderID},
                                                      {"payAmount", fields["amount"]},
                                                      {"currencyType", fields["iso_currency"]}}));
    }
    HostBridge::call("Order", fields, [onResult](const Value& answer) {
        logAnswer("Order", answer);
        // Runs on whatever the store answers, without looking at it. It therefore means that the
        // store has returned, not that the player has paid; rewards arrive with the server's push.
        onResult();
    });
}

// Has the store consume a finished purchase. Both the push of a completed order and the recovery
// come here, after checking that id and token are not empty.
void sdkOrderConsume(const std::string& purchaseID, const std::string& token, Callback<void()> onResult) {
    HostBridge::call("OrderConsume", Value::object({{"purchase_id", purchaseID}, {"token", token}}),
                     [onResult](const Value& answer) {
                         logAnswer("OrderConsume", answer);
                         onResult();
                     });
}

// Fetches the orders that the server can still settle, with their rewards. The consume calls are
// started but not waited for, so `onSuccess` may run before the store has answered them.
void recover(Callback<void(const Recovered&)> onSuccess, OnError onFailure) {
    Connection::request(
        proto::order_recover{},
        [onSuccess](const auto& reply) {
            Recovered recovered{.rewards = reply.rewards};
            for (const proto::orderPurchase& entry : reply.order_info.get()) {
                if (!entry.purchase_id.get().empty() && !entry.token.get().empty())
                    sdkOrderConsume(entry.purchase_id, entry.token);
                // Listed even without a purchase id or token; such an entry just has nothing to
                // consume.
                recovered.goods.push_back(entry.goods_id);
            }
            onGetReward();
            onSuccess(recovered);
        },
        onFailure);
}

// Shared by a completed order and a recovery, so the chest is refreshed in both cases before the
// rewards are shown or handed on.
void onGetReward() {
    ports::refreshMooncardChest();
}

}
