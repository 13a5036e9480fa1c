// The three crafting stations of the home: one design, told apart by a table.

#include "model/home/info_home_station.h"

#include "model/building/building_tag.h"
#include "model/building/info_building.h"
#include "model/home/info_delay_item.h"
#include "model/item/info_item.h"
#include "model/shop/goods.h"
#include "net/connection.h"
#include "proto/home.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"

#include <algorithm>
#include <map>

namespace {

namespace TAG = InfoBuilding::TAG;
namespace TYPE = InfoDelayItem::TYPE;

// The `type` that isOffered demands of a row at stations with `byType` set.
constexpr int kOfferedType = 1;

struct StationSpec {
    // Serves three ends: the sheet to read, the shop's name, and the topic under which the
    // station's changes are told.
    std::string sheet;
    std::string labelSheet;
    int buildingTag;
    int delayType;
    // The kind of craft made at this station in someone else's home; absent where visitors cannot
    // craft.
    std::optional<int> delayTypeVisit;
    std::optional<std::string> otherLimitConfig;
    /// Only rows of `type` 1 are offered.
    bool byType;
};

/// What a station's requests are, as plain calls.
struct StationRequests {
    Callback<void(Callback<void(const proto::shopGoods&)>)> list;
    Callback<void(int, int, OnPurchase, OnError)> buy;
    // Left empty, like `visitBuy`, for a station without visitor goods. canVisit tests this one
    // for both, so set them together or not at all.
    Callback<void(Callback<void(const proto::shopGoods&)>)> visitList;
    Callback<void(int, int, OnPurchase, OnError)> visitBuy;
};

// Hides the request type behind a plain call, so that HomeStation need not be a template. No
// failure handler is passed on, so the caller of a list hears nothing of a refusal.
template <class List>
auto listCall() {
    return [](Callback<void(const proto::shopGoods&)> onSuccess) {
        Connection::request(List{}, [onSuccess](const proto::shopGoods& goods) { onSuccess(goods); }, {});
    };
}

// The same for purchases, but here the failure does reach the caller.
template <class Buy>
auto buyCall() {
    return [](int shopID, int num, OnPurchase onSuccess, OnError onFailure) {
        Connection::request(
            Buy{.shop_id = shopID, .num = num}, [onSuccess](const proto::shopPurchase& reply) { onSuccess(reply); },
            onFailure);
    };
}

// One station with two separate lists: `own_` for the player's own crafting and `visit_` for the
// goods at a visited home. Its callbacks capture `this`, so an instance must outlive its requests
// and listeners; the function-local statics below see to that.
class HomeStation final : public CraftProvider {
public:
    HomeStation(StationSpec spec, StationRequests requests) : spec_(std::move(spec)), requests_(std::move(requests)) {}

    template <class Push>
    void listen() {
        Connection::listen<Push>([this](const Push& push) { sync(push.item); });
    }

    /// The push's entry goes into the own list, if that is loaded; the change is told in any case.
    void sync(const Field<proto::shopItem>& item) {
        // Before the list is loaded the entry can be left out, because getShopList will then
        // request the whole list anyway.
        if (item.has() && own_.isLoaded()) own_.merge(*item, own_.refreshIndex());
        ManagerInfo::dataChange(DataTopic(spec_.sheet));
    }

    std::string getShopCSV() const override { return spec_.sheet; }
    std::string getShopName() const override { return spec_.sheet; }
    std::string getShopLabelCSV() const override { return spec_.labelSheet; }
    int getBuildingTag() const override { return spec_.buildingTag; }
    int getDelayItemType() const override { return spec_.delayType; }

    void getShopList(Callback<void()> callback) override {
        if (own_.isLoaded()) return callback();
        requests_.list([this, callback](const proto::shopGoods& goods) {
            // Filled before the callback runs, so the caller can use getShopItems inside it.
            own_.replace(*goods.items);
            callback();
        });
    }

    // Joins the sheet with the server's records. Rows with a `times` limit need a record that is
    // not used up; rows without one are offered from the sheet alone. Before the list is loaded,
    // therefore, just the unlimited rows can appear. The argument is ignored.
    ShopItems getShopItems(std::optional<int> = {}) const override {
        std::map<std::int64_t, ShopItem> indexed;
        for (const ShopItem& entry : own_.items()) {
            const Row row = CsvParser::findCsvData(spec_.sheet, *entry->shop_id);
            // With `times` 3, a record with `soldout` 2 stays and one with 3 drops out. A record
            // whose row is no longer in the sheet is dropped as well.
            if (row && *entry->soldout < row.integer("times")) indexed[entry->shop_id] = entry;
        }
        std::vector<ShopItem> offered;
        for (const Row& row : CsvParser::getCsvRaw(spec_.sheet)) {
            if (!isOffered(row)) continue;
            if (row.integer("times") > 0) {
                const auto found = indexed.find(row.integer("id"));
                // A limited row with no entry here is either used up or was not sent by the
                // server, and is not offered.
                if (found != indexed.end()) offered.push_back(found->second);
            } else {
                // An unlimited row gets a fresh record that carries nothing but its id, whatever
                // the server sent for it.
                offered.push_back(make<proto::shopItem>(proto::shopItem{.shop_id = row.integer("id")}));
            }
        }
        std::ranges::stable_sort(offered, {}, [](const ShopItem& entry) { return *entry->shop_id; });
        return offered;
    }

    void buy(int shopID, int num, OnPurchase onSuccess, OnError onFailure) override {
        requests_.buy(shopID, num, afterCraft(onSuccess), onFailure);
    }

    // Forgets the own list, so the next getShopList requests it anew. The visitor goods have
    // clearVisitShop.
    void clearOnReconnect() override { own_.forget(); }

    // A station's goods neither expire nor can be refreshed for a price, so this and the next two
    // answer with nothing.
    std::optional<double> getShopTime() const override { return std::nullopt; }
    std::optional<int> getRefreshType() const override { return std::nullopt; }
    std::optional<int> getCostNeed() const override { return std::nullopt; }

    bool canVisit() const override { return static_cast<bool>(requests_.visitList); }

    void getVisitShopList(Callback<void()> callback) override {
        // The callback is not called at a station without visits; ask canVisit first if something
        // waits for it.
        if (!canVisit()) return;
        if (visitLoaded_) return callback();
        requests_.visitList([this, callback](const proto::shopGoods& goods) {
            visit_ = *goods.items;
            // A flag of its own, since a visited home may have no goods: the empty list then
            // counts as loaded and is not requested again.
            visitLoaded_ = true;
            callback();
        });
    }

    // Sorts the kept list in place, which is why it is not const. Each call returns new copies, in
    // order of shop id. The sheet's conditions in isOffered are not applied to visitor goods.
    std::vector<ShopItem> getVisitShopItems() override {
        if (!visitLoaded_) return {};
        std::ranges::stable_sort(visit_, {}, [](const proto::shopItem& entry) { return *entry.shop_id; });
        std::vector<ShopItem> items;
        for (const proto::shopItem& entry : visit_) items.push_back(make<proto::shopItem>(entry));
        return items;
    }

    void buyVisit(int shopID, int num, OnPurchase onSuccess, OnError onFailure) override {
        // Returns without calling either callback when the station has no visitor goods.
        if (!canVisit()) return;
        requests_.visitBuy(shopID, num, afterCraft(onSuccess), onFailure);
    }

    // Resets list and flag together; with the flag left set, the next home would seem to have no
    // goods.
    void clearVisitShop() {
        visit_.clear();
        visitLoaded_ = false;
    }

    std::optional<int> getDelayItemTypeVisit() const override { return spec_.delayTypeVisit; }
    std::optional<std::string> getOtherLimitConfig() const override { return spec_.otherLimitConfig; }

private:
    // All conditions must hold: the right type where the station asks for it, the required
    // building finished, the unlocking item held. A 0 in `building_id` or `unlock_item` waives
    // that condition, so a row with building 0 and unlock item 7 needs only one of item 7.
    bool isOffered(const Row& row) const {
        if (spec_.byType && row.integer("type") != kOfferedType) return false;
        const std::int64_t building = row.integer("building_id");
        if (building != 0 && !InfoBuilding::getBuildingFin(static_cast<int>(building))) return false;
        const std::int64_t unlock = row.integer("unlock_item");
        return unlock == 0 || InfoItem::getNum(static_cast<int>(unlock)) > 0;
    }

    /// A craft's reply updates the own list as its push would, before the caller hears of it.
    OnPurchase afterCraft(OnPurchase onSuccess) {
        return [this, onSuccess](const proto::shopPurchase& reply) {
            // First the list, then the caller, whose onSuccess can thus already read the new
            // `soldout` through getShopItems.
            sync(reply.item);
            onSuccess(reply);
        };
    }

    StationSpec spec_;
    StationRequests requests_;
    Goods own_;
    // Meant for one visited home at a time: InfoHome clears it before another home is shown.
    std::vector<proto::shopItem> visit_;
    bool visitLoaded_ = false;
};

// Built on the first call and the same object ever after, so its lists and listeners are shared by
// the functions of InfoHomeCraft. Own crafts run as kind 1, those at another's home as kind 3.
HomeStation& craft() {
    static HomeStation station({.sheet = "home_craft_shop",
                                .labelSheet = "home_craft_shop_label",
                                .buildingTag = TAG::HOME_CRAFT,
                                .delayType = TYPE::HOME_CRAFT,
                                .delayTypeVisit = TYPE::HOME_CRAFT_OTHER,
                                .otherLimitConfig = "visit_craft_limit",
                                .byType = true},
                               {.list = listCall<proto::home_craft_shop_list>(),
                                .buy = buyCall<proto::home_craft_shop_buy>(),
                                .visitList = listCall<proto::home_craft_visit_list>(),
                                .visitBuy = buyCall<proto::home_craft_visit_buy>()});
    return station;
}

// Set up like the craft station, with its own sheets and requests; the kinds are 2 at home and 4
// on a visit.
HomeStation& alchemy() {
    static HomeStation station({.sheet = "home_alchemy_shop",
                                .labelSheet = "home_alchemy_shop_label",
                                .buildingTag = TAG::HOME_ALCHEMY,
                                .delayType = TYPE::HOME_ALCHEMY,
                                .delayTypeVisit = TYPE::HOME_ALCHEMY_OTHER,
                                .otherLimitConfig = "visit_alchemy_limit",
                                .byType = true},
                               {.list = listCall<proto::home_alchemy_shop_list>(),
                                .buy = buyCall<proto::home_alchemy_shop_buy>(),
                                .visitList = listCall<proto::home_alchemy_visit_list>(),
                                .visitBuy = buyCall<proto::home_alchemy_visit_buy>()});
    return station;
}

// Has no visitor side: the visit kind, the limit and both visit requests stay empty, so canVisit
// is false. With `byType` off, rows are offered whatever their `type`.
HomeStation& workshop() {
    static HomeStation station(
        {.sheet = "home_workshop_shop",
         .labelSheet = "home_workshop_shop_label",
         .buildingTag = TAG::HOME_WORKSHOP,
         .delayType = TYPE::HOME_WORKSHOP,
         .byType = false},
        {.list = listCall<proto::home_workshop_shop_list>(), .buy = buyCall<proto::home_workshop_shop_buy>()});
    return station;
}

}

namespace InfoHomeCraft {
CraftProvider& provider() {
    return craft();
}
// Drops both lists before listening, so that nothing loaded earlier is taken for current. The push
// type named here decides which messages reach this station.
void init() {
    craft().clearOnReconnect();
    craft().clearVisitShop();
    craft().listen<proto::home_craft_shop_sync>();
}
void clearOnReconnect() {
    craft().clearOnReconnect();
}
// Called by InfoHome before a home is shown and on reconnect; the own list stays loaded.
void clearVisitShop() {
    craft().clearVisitShop();
}
}

namespace InfoHomeAlchemy {
CraftProvider& provider() {
    return alchemy();
}
void init() {
    alchemy().clearOnReconnect();
    alchemy().clearVisitShop();
    alchemy().listen<proto::home_alchemy_shop_sync>();
}
void clearOnReconnect() {
    alchemy().clearOnReconnect();
}
void clearVisitShop() {
    alchemy().clearVisitShop();
}
}

namespace InfoHomeWorkshop {
CraftProvider& provider() {
    return workshop();
}
// There is no visitor list to clear here, so only the own one is forgotten.
void init() {
    workshop().clearOnReconnect();
    workshop().listen<proto::home_workshop_shop_sync>();
}
void clearOnReconnect() {
    workshop().clearOnReconnect();
}
}
