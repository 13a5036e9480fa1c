/*
 * Answers which festivals run now from one map of activity id to festival id, which the query's
 * reply and the pushes replace whole. Whether an activity or its exchange is open is never stored:
 * it is asked of `InfoActv` at each call, and the sheet rows then say what the festival brings.
 * The exchange shop is one provider object for all activities: an activity is selected first, then
 * its list is fetched, and only then are there goods to show. Fetched lists stay cached per
 * activity until the day passes, the line is lost or `init` runs. The festival pages join the same
 * map with the stages that open activities offer.
 */
#include "model/festival/info_festival.h"

#include "base/checked_math.h"
#include "base/wire/record.h"
#include "model/actv/info_actv.h"
#include "model/actv/info_actv_stage.h"
#include "model/item/info_item.h"
#include "model/shop/shop_provider.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/sheet_util.h"
#include "runtime/ta_helper.h"
#include "runtime/time.h"

#include <algorithm>
#include <map>
#include <set>

namespace InfoFestival {
namespace {

/// By activity id, so that the lowest activity goes first wherever several festivals qualify.
std::map<int, int> festivals;

/// Forgets the shop's activity and lists.
void resetShop();

// Clearing first drops the festivals that the new list no longer names. When an activity id comes
// twice, the later entry wins.
void replaceMap(const std::vector<proto::festivalEntry>& list) {
    festivals.clear();
    for (const proto::festivalEntry& entry : list) {
        // The ids are narrowed to int below, so an entry with an id that does not fit is skipped
        // instead of being stored under a wrong number.
        if (fitsIntID(entry.actv_id) && fitsIntID(entry.base_id))
            festivals[static_cast<int>(*entry.actv_id)] = static_cast<int>(*entry.base_id);
    }
}

/// A festival without a row has no character, items, camp map or drops.
Row festivalRow(int festivalID) {
    return CsvParser::findCsvData(kSheet, festivalID);
}

/// The (activity, festival row) pairs whose activity is open and whose festival is open, in activity order.
std::vector<Row> qualifying() {
    // Rows are not made unique: a festival carried by two open activities comes twice, and the
    // drop lists then name its drops twice.
    std::vector<Row> rows;
    for (const auto& [actvID, festivalID] : festivals) {
        if (!InfoActv::checkOpening(actvID) || !checkOpening(festivalID)) continue;
        if (const Row row = festivalRow(festivalID)) rows.push_back(row);
    }
    return rows;
}

}

void init() {
    // Lists and selection go together with the map, so that a new start shows no goods of the
    // earlier one.
    festivals.clear();
    resetShop();
    Connection::listen<proto::festival_sync>(sync);
}

void query(OnSuccess onSuccess, OnSuccess onFailure) {
    const auto loaded = [onSuccess](const proto::festival_query::Reply& reply) {
        // The map is filled before the callback runs, so the callback can already ask what is
        // open.
        onQuery(reply);
        onSuccess();
    };
    Connection::request(proto::festival_query{}, loaded, [onFailure](const std::string&) { onFailure(); });
}

void onQuery(const proto::festivalInfo& record) {
    replaceMap(record.current_list);
}

void sync(const proto::festivalInfo& push) {
    // A push without the list leaves the map alone. The change is told after the replacement, so
    // listeners read the new festivals.
    if (push.current_list.has()) replaceMap(push.current_list);
    ManagerInfo::dataChange(kTopic);
}

// ---- Opening

std::optional<int> checkOpeningByActv(int actvID) {
    if (!InfoActv::checkBindOpening(actvID, GameConfig::ACTV_TYPE::festival)) return std::nullopt;
    return actvID;
}

std::optional<int> checkShopOpeningByActv(int actvID) {
    if (!InfoActv::checkBindShopOpening(actvID, GameConfig::ACTV_TYPE::festival)) return std::nullopt;
    return actvID;
}

// The map is keyed by activity, so the festival is searched among the values. With 12 and 15 both
// carrying festival 3 and activity 12 closed, the answer for 3 is 15.
std::optional<int> checkOpening(int festivalID) {
    for (const auto& [actvID, carried] : festivals) {
        if (carried != festivalID) continue;
        if (const auto open = checkOpeningByActv(actvID)) return open;
    }
    return std::nullopt;
}

// Only the shop's window is tested here, so the answer can differ from that of `checkOpening` for
// the same festival.
std::optional<int> checkShopOpening(int festivalID) {
    for (const auto& [actvID, carried] : festivals) {
        if (carried != festivalID) continue;
        if (const auto open = checkShopOpeningByActv(actvID)) return open;
    }
    return std::nullopt;
}

// Looks at the map alone: an activity that is closed still gives its festival as long as the map
// holds it.
std::optional<int> checkCurrent(int actvID) {
    const auto found = festivals.find(actvID);
    if (found == festivals.end()) return std::nullopt;
    return found->second;
}

// ---- Characters

Row getDataForNPC(int npcID) {
    for (const auto& [actvID, festivalID] : festivals) {
        const Row row = festivalRow(festivalID);
        // `isSet` comes before the comparison so that a festival without a character matches no
        // id. The exchange window decides, not the festival's opening.
        if (row && row.isSet("npc") && row.integer("npc") == npcID && checkShopOpening(festivalID)) return row;
    }
    return {};
}

std::vector<int> getNpsListByPos(int pos) {
    std::vector<int> ids;
    for (const Row& placement : CsvParser::getCsvRaw("actv_npc")) {
        // The position is compared first, so the festivals are searched only for characters that
        // stand there.
        if (placement.integer("pos") == pos && getDataForNPC(placement.id())) ids.push_back(placement.id());
    }
    return ids;
}

// ---- What the open festivals bring

std::vector<int> getCampItems() {
    const std::vector<Row> rows = qualifying();
    if (rows.empty()) return {};
    std::vector<int> items;
    for (const Cell& item : SheetUtil::getColumnValueList(rows.front(), "camp_item_")) {
        // The first empty cell ends the list, even if later ones are filled: 5, 7, empty, 9 gives
        // 5 and 7.
        if (!item.isSet()) break;
        // A filled cell without a number becomes item 0, which keeps the places of the items after
        // it.
        items.push_back(static_cast<int>(item.numberIf().value_or(0)));
    }
    return items;
}

std::optional<int> getCampMap() {
    for (const Row& row : qualifying()) {
        // An open festival without a camp map is passed over, so a later one can still supply it.
        // `getCampItems` differs: it looks at the first festival only.
        if (row.isSet("camp_map")) return row.integer("camp_map");
    }
    return std::nullopt;
}

std::vector<int> getDropList() {
    std::vector<int> drops;
    // Drops add up over all open festivals, where the camp map and items come from a single one.
    for (const Row& row : qualifying()) {
        if (row.isSet("festival_drop")) drops.push_back(row.integer("festival_drop"));
    }
    return drops;
}

std::vector<int> getKanbanDropList(int targetID) {
    std::vector<int> drops;
    for (const Row& row : qualifying()) {
        // The target is part of the column's name: target 4 reads "festival_quest_drop_4".
        if (row.isSet({"festival_quest_drop_", targetID}))
            drops.push_back(row.integer({"festival_quest_drop_", targetID}));
    }
    return drops;
}

// ---- Items

std::string useItemSound(int itemID, int index) {
    const Row item = CsvParser::findCsvData(kItemSheet, itemID);
    if (!item || !item.isSet({"sound_", index})) return {};
    return SheetUtil::getString(item[{"sound_", index}]).value_or("");
}

void useItem(int itemIndex, int itemID, int num, OnReply<proto::festival_item_use> onSuccess, OnError onFailure) {
    Connection::request(proto::festival_item_use{.item_index = itemIndex, .item_id = itemID, .num = num}, onSuccess,
                        onFailure);
}

void useItemOver(int itemID, OnSuccess onSuccess, OnError onFailure) {
    const Row item = CsvParser::findCsvData(kItemSheet, itemID);
    // For an item without a marquee neither callback runs, so a caller must not wait for one.
    if (!item || !item.isSet("marquee")) return;
    Connection::request(
        proto::festival_item_use_over{.item_id = itemID}, [onSuccess](const auto&) { onSuccess(); }, onFailure);
}

}

// ---- The exchange shop

namespace InfoFestival {
namespace {

/// What one activity's shop has sent, and when it was last fetched.
struct ShopList {
    // Shared records: a purchase changes them in place, and whoever got them from `getShopItems`
    // sees the new counts.
    std::vector<Ref<proto::shopItem>> items;
    double fetchedAt = 0;
};

/// The three states of a good, in the order in which they are shown.
enum class State { Available = 0, SoldOut = 1, Owned = 2 };

// One instance serves whichever activity was selected last. Lists are kept apart by activity, so
// switching back within the day needs no new request.
class FestivalShop final : public ShopProvider {
public:
    // Neither fetches nor clears anything; the next call of `getShopList` does the loading.
    void select(int actvID) { actvID_ = actvID; }

    std::string getShopCSV() const override { return kShopSheet; }
    std::string getShopName() const override { return std::string(kTopic.text()); }

    /// A list is fetched again once the day of its last fetch has passed, so that daily limits start afresh.
    void getShopList(Callback<void()> callback) override {
        // Without a selected activity the callback never runs.
        if (!actvID_) return;
        // A copy, because another activity may be selected before the reply comes; the list must
        // be stored under the one it was asked for.
        const int actvID = *actvID_;
        const auto cached = lists_.find(actvID);
        // With a list of the same day the callback runs at once, before this method returns.
        if (cached != lists_.end() && !Time::checkDayPassed(cached->second.fetchedAt)) return callback();
        const auto fetched = [this, actvID, callback](const proto::festival_shop_list::Reply& reply) {
            // Counted for each list that arrives, whatever its activity, so that `buy` can tell
            // whether one came while its own request was under way.
            ++fetchCount_;
            ShopList& list = lists_[actvID];
            list.items.clear();
            // New records are made instead of changing the old ones, so items handed out before
            // this fetch no longer follow the list.
            for (const proto::shopItem& item : *reply.items) list.items.push_back(make<proto::shopItem>(item));
            list.fetchedAt = Time::now();
            callback();
        };
        Connection::request(proto::festival_shop_list{.actv_id = actvID}, fetched, {});
    }

    ShopItems getShopItems(std::optional<int> /*tab*/) const override {
        if (!actvID_) return std::vector<ShopItem>();
        const auto cached = lists_.find(*actvID_);
        const std::optional<int> festivalID = checkCurrent(*actvID_);
        if (cached == lists_.end()) return std::vector<ShopItem>();
        std::vector<std::pair<State, ShopItem>> shown;
        for (const Ref<proto::shopItem>& entry : cached->second.items) {
            const Row goods = rowOf(*entry);
            // A good is shown only if it has a row, belongs to the selected activity, and its row
            // names the festival which that activity carries now. Once the activity leaves the
            // map, the shop is empty even though the list is still cached.
            if (!goods || entry->actv_id != *actvID_ || !festivalID || goods.integer("festival_id") != *festivalID)
                continue;
            shown.emplace_back(stateOf(goods, *entry), entry);
        }
        // State first, then shop id: available 9, sold out 2 and available 4 are shown as 4, 9, 2.
        std::ranges::stable_sort(shown, [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : a.second->shop_id < b.second->shop_id;
        });
        std::vector<ShopItem> items;
        for (const auto& [state, entry] : shown) items.push_back(entry);
        return items;
    }

    // Keeps the selected activity, unlike `reset`, so that an open shop can fetch its list again.
    void clearOnReconnect() override { lists_.clear(); }

    void reset() {
        actvID_.reset();
        lists_.clear();
    }

    std::optional<double> getShopTime() const override {
        if (!actvID_) return std::nullopt;
        const auto activity = InfoActv::get(*actvID_);
        if (!activity) return std::nullopt;
        return static_cast<double>(*activity->shop_time);
    }

    std::optional<int> getRefreshType() const override { return std::nullopt; }
    std::optional<std::string> getRefreshDesc() const override { return getSrcText("距离兑换结束还有"); }

    std::string getSupplyLabel(const Row& goods) const override {
        switch (goods.integer("refresh_type")) {
        case 1: return getSrcText("每日限购");
        case 2: return getSrcText("每周限购");
        default: return getSrcText("活动限购");
        }
    }

    std::optional<int> getCostNeed() const override { return std::nullopt; }

    void buy(int shopID, int num, OnPurchase onSuccess, OnError onFailure) override {
        const int actvID = actvID_.value_or(0);
        const auto cached = lists_.find(actvID);
        // Copies the references, not the records: these are the very objects on show when the
        // purchase is sent, and they stay alive even if the list is cleared meanwhile.
        std::vector<Ref<proto::shopItem>> noted = cached != lists_.end() ? cached->second.items : decltype(noted)();
        const auto bought = [this, shopID, num, noted, onSuccess,
                             fetchCount = fetchCount_](const proto::festival_shop_buy::Reply& reply) {
            track(shopID, num);
            // The reply is merged only if no list arrived since the request. With a count of 3
            // when sending and 4 now, the noted records are left alone.
            if (reply.item.has() && fetchCount == fetchCount_) {
                for (const Ref<proto::shopItem>& entry : noted) {
                    if (entry->shop_id == reply.item->shop_id) proto::merge(*entry, *reply.item);
                }
            }
            onSuccess(reply);
        };
        Connection::request(proto::festival_shop_buy{.shop_id = shopID, .num = num, .actv_id = actvID}, bought,
                            onFailure);
    }

private:
    // Owned is tested first and so wins over sold out. A good without `times` has no limit; with
    // `times` 3 it is available at 2 sold and sold out at 3.
    static State stateOf(const Row& goods, const proto::shopItem& entry) {
        if (goods.isSet("item_check") && InfoItem::getNum(goods.integer("item_check")) > 0) return State::Owned;
        if (goods.isSet("times") && goods.integer("times") <= entry.soldout) return State::SoldOut;
        return State::Available;
    }

    void track(int shopID, int num) const {
        const Row goods = CsvParser::findCsvData(kShopSheet, shopID);
        if (!goods) return;
        Value costs = Value::array();
        for (const ItemCount& cost : priceOf(goods, num))
            costs.push(Value::object({{"item_id", cost.base_id}, {"num", cost.num}}));
        // The amount is reckoned in 64 bits, so a large pack times the number bought does not
        // overflow an int. A pack of 100 bought 5 times is told as 500.
        TaHelper::taTrack("event_exchange", Value::object({{"exchange_item_id", goods.integer("product_id")},
                                                           {"exchange_item_num", goods.integer64("product_num") * num},
                                                           {"cost_item_id", std::move(costs)}}));
    }

    std::optional<int> actvID_;
    std::map<int, ShopList> lists_;
    // Never set back, not even by `reset`, so a purchase that is under way cannot meet its old
    // number again.
    int fetchCount_ = 0;
};

FestivalShop& festivalShop() {
    static FestivalShop instance;
    return instance;
}

// Declared at the top and defined here, because `init` needs it before the shop's class is known.
void resetShop() {
    festivalShop().reset();
}

}

void setShopActvID(int actvID) {
    festivalShop().select(actvID);
}

ShopProvider& shop() {
    return festivalShop();
}

void clearOnReconnect() {
    festivalShop().clearOnReconnect();
}

}

// ---- The festival pages

namespace InfoFestival {
namespace {

/// The rows of "actv_stage" that name the festival and that an open activity offers now, in sheet order.
std::vector<Row> stagesOf(int festivalID) {
    std::vector<Row> stages;
    for (const Row& stage : CsvParser::getCsvList(kStageSheet, {.filters = {{"festival_id", festivalID}}})) {
        // A row counts only while some open activity offers it, so the result can shrink without
        // any change to the festival map.
        if (InfoActvStage::getActvID(stage.id())) stages.push_back(stage);
    }
    return stages;
}

}

std::vector<FestivalTab> getFestivalTabs() {
    std::vector<FestivalTab> tabs;
    for (const auto& [actvID, festivalID] : festivals) {
        const Ref<const proto::actvData> record = InfoActv::get(actvID);
        const Row row = festivalRow(festivalID);
        // Asks for this activity's own window, so two activities with the same festival give two
        // tabs, each with its own record.
        if (record && row && checkShopOpeningByActv(actvID)) tabs.push_back({.gmData = record, .csv = row});
    }
    return tabs;
}

Row getStage(int festivalID) {
    const std::vector<Row> stages = stagesOf(festivalID);
    return stages.empty() ? Row() : stages.front();
}

std::vector<Row> getStageList() {
    std::vector<Row> stages;
    std::set<int> listed;
    for (const FestivalTab& tab : getFestivalTabs()) {
        // Two tabs may share a festival; its stages are listed once, at the place of its first
        // tab.
        if (!listed.insert(tab.csv.id()).second) continue;
        for (const Row& stage : stagesOf(tab.csv.id())) stages.push_back(stage);
    }
    return stages;
}

InfoActvStage::DailyRewards getStageRewardRecord(const Row& stage) {
    // An absent row, such as `getStage` gives when there is no stage, is accepted and leads to an
    // empty record.
    const std::optional<int> actvID = stage ? InfoActvStage::getActvID(stage.id()) : std::nullopt;
    return actvID ? InfoActvStage::stageRecord(*actvID) : InfoActvStage::DailyRewards{};
}

}
