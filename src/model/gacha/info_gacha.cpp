/*
 * Holds the server's draw record, two maps of switches and a map of scores, and answers from them
 * which draws and shop goods are on offer. The login query fills all four; later pushes either
 * merge into the record and scores or replace the switches, and then tell the topic. The shop is a
 * single object built at first use, whose callbacks read this shared state whenever they are
 * called, so it follows each change.
 */
#include "model/gacha/info_gacha.h"

#include "base/checked_math.h"
#include "base/wire/record.h"
#include "model/dungeon/dungeon_where.h"
#include "model/order/info_order.h"
#include "model/shop/common_shop.h"
#include "net/connection.h"
#include "proto/gacha.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "runtime/refresh_manager.h"
#include "runtime/ta_helper.h"

#include <map>

namespace InfoGacha {
namespace {

Ref<proto::gachaInfo> record;
std::map<int, std::int64_t> openSwitches;
std::map<int, std::int64_t> shopSwitches;
/// Kept across pushes and logins; never removed.
std::map<int, std::int64_t> scores;

// Where an id comes twice, the later entry wins.
std::map<int, std::int64_t> switchesOf(const std::vector<proto::gachaSwitch>& list) {
    std::map<int, std::int64_t> switches;
    for (const proto::gachaSwitch& entry : list) {
        // An id cut to 32 bits would switch another draw.
        if (fitsIntID(entry.id)) switches[static_cast<int>(*entry.id)] = *entry.open;
    }
    return switches;
}

void writeScores(const Field<std::vector<proto::gachaScore>>& list) {
    // A push without scores leaves the map alone. Groups that a list does not name keep their
    // score; only `init` empties the map.
    if (!list.has()) return;
    for (const proto::gachaScore& entry : *list) {
        if (fitsIntID(entry.group)) scores[static_cast<int>(*entry.group)] = *entry.score;
    }
}

void rebuildSwitches(const Field<std::vector<proto::gachaSwitch>>& list,
                     const Field<std::vector<proto::gachaSwitch>>& shopList) {
    // Both maps are replaced whole, so a switch missing from the new list is forgotten.
    // `checkOpen` then falls back to the sheet, while `checkShopOpen` counts the group as closed.
    openSwitches = switchesOf(*list);
    shopSwitches = switchesOf(*shopList);
}

const proto::gachaInfo& data() {
    // Stands in until a query or push has made a record, so that the shop's expiry can be read
    // without a null check.
    static const proto::gachaInfo none;
    return record ? *record : none;
}

bool suitsAbyssLevel(const Row& goods) {
    const int level = InfoDungeon::getAbyssMaxLevel();
    // Both ends belong to the range: goods for levels 5 to 10 are offered at 5 and at 10.
    return level >= goods.integer("abyss_level_min") && level <= goods.integer("abyss_level_max");
}

class GachaShop final : public CommonShop {
public:
    GachaShop()
        : CommonShop(
              {.name = std::string(kTopic.text()),
               .sheet = "gacha_shop",
               .labelSheet = "gacha_shop_label",
               .requests = CommonShop::requestsOf<proto::gacha_shop_list, proto::gacha_shop_buy>(),
               .refreshType = RefreshManager::TYPE::GACHA_SHOP,
               .expiry = [] { return static_cast<double>(*data().shop_refresh_time); },
               .costNeed = [] { return CsvParser::getConfig("gacha_shop_need").integer(); },
               .isOffered =
                   [](const Row& goods) { return checkShopOpen(goods.integerIf("group")) && suitsAbyssLevel(goods); },
               .order = [](const proto::shopItem& a, const proto::shopItem& b) { return indexOf(a) < indexOf(b); }}) {}

private:
    static std::int64_t indexOf(const proto::shopItem& entry) {
        return CsvParser::findCsvData("gacha_shop", entry.shop_id).integer("index");
    }
};

// `shop` and `clearOnReconnect` must reach the same object, hence the one static instance.
GachaShop& gachaShop() {
    static GachaShop theShop;
    return theShop;
}

}

void init() {
    record = {};
    openSwitches.clear();
    shopSwitches.clear();
    scores.clear();
    Connection::listen<proto::gacha_sync>(sync);
    Connection::listen<proto::gacha_open_sync>(syncOpen);
}

void query(Callback<void()> onSuccess, Callback<void()> onFailure) {
    Connection::request(
        proto::gacha_query{},
        [onSuccess](const proto::gacha_query::Reply& reply) {
            // Stores the reply first, so `onSuccess` already sees the new state through the
            // getters.
            onQuery(reply);
            onSuccess();
        },
        [onFailure](const std::string&) { onFailure(); });
}

void onQuery(const proto::gachaInfo& given) {
    // Makes a new record instead of changing the old one, so a Ref taken from `getData` before
    // still points to the earlier data. `sync` merges in place.
    record = make<proto::gachaInfo>(given);
    writeScores(given.score_group);
    rebuildSwitches(given.list, given.shop_list);
}

void sync(const proto::gacha_sync& push) {
    // A push before the login batch starts a record, which the batch replaces.
    if (!record) record = make<proto::gachaInfo>();
    const std::vector<std::string> names = proto::merge(*record, push);
    writeScores(push.score_group);
    // Names the merged fields, whereas `syncOpen` tells the topic without any names. This push
    // does not touch the switches.
    ManagerInfo::dataChange(kTopic, {.ids = names});
}

void syncOpen(const proto::gacha_open_sync& push) {
    rebuildSwitches(push.list, push.shop_list);
    ManagerInfo::dataChange(kTopic);
}

void clearOnReconnect() {
    gachaShop().clearOnReconnect();
}

Ref<const proto::gachaInfo> getData() {
    return record;
}

bool checkOpen(int gachaID) {
    // An entry other than 1 closes the draw even where `default_open` is 1.
    if (const auto found = openSwitches.find(gachaID); found != openSwitches.end()) return found->second == 1;
    return CsvParser::findCsvData("gacha", gachaID).integer("default_open") == 1;
}

bool checkShopOpen(std::optional<int> group) {
    if (!group || *group == 0) return true;
    const auto found = shopSwitches.find(*group);
    return found != shopSwitches.end() && found->second == 1;
}

std::vector<Row> getList(std::optional<int> festivalID) {
    std::vector<Row> shown;
    for (const Row& row : CsvParser::getCsvList("gacha")) {
        const bool isFestivals = row.isSet("festival_id");
        // A festival's rows skip `checkOpen` and appear only when that festival is asked for.
        // Ordinary rows appear only when none is asked for, and must be open.
        const bool isShown =
            isFestivals ? festivalID && row.integer("festival_id") == *festivalID : !festivalID && checkOpen(row.id());
        if (isShown) shown.push_back(row);
    }
    return shown;
}

std::int64_t getScore(int group) {
    // Scores are keyed by `score_group`, not by the draw group, so draw groups with the same
    // `score_group` share one score.
    const int scoreGroup = CsvParser::findCsvData("gacha_group", group).integer("score_group");
    const auto found = scores.find(scoreGroup);
    return found != scores.end() ? found->second : 0;
}

bool hasScoreReward(int group) {
    return CsvParser::findCsvData("gacha_group", group).isSet("score_reward");
}

void gacha(int gachaID, COST_TYPE costType, OnReply<proto::gacha_gacha> onSuccess, OnError onFailure) {
    const Row row = CsvParser::getCsvData("gacha", gachaID);
    if (CONFIG.is_ta) TaHelper::startAsset(row.integer("type") == 1 ? "gacha_gacha_1" : "gacha_gacha_2");
    Connection::request(
        proto::gacha_gacha{.id = gachaID, .cost_type = costType},
        [row, onSuccess](const proto::gacha_gacha::Reply& reply) {
            if (CONFIG.is_ta) {
                TaHelper::endAsset();
                TaHelper::taTrack("recruit", Value::object({{"cardpond_id", std::to_string(row.id())},
                                                            {"recruit_num", row.integer("times")}}));
            }
            onSuccess(reply);
        },
        onFailure);
}

int countRedot() {
    return InfoOrder::hasFreeGacha() ? 1 : 0;
}

ShopProvider& shop() {
    return gachaShop();
}

}
