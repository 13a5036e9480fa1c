/*
 * Holds two homes side by side: `home`, the player's own record, and `shown`, the one last entered
 * or visited. The own record is filled by onQuery and updated by sync, and the home shop, the
 * privacy answer and the choice of deed read it. enter and visit replace `shown` and `feeds` once
 * the server has replied, then send the map scene there through resetMap. Visitor data belongs to
 * the shown home, so it is dropped on each such change and loaded again on demand.
 */
#include "model/home/info_home.h"
#include "model/home/home_state.h"
#include "model/home/info_home_station.h"

#include "base/wire/record.h"
#include "model/dungeon/dungeon_events.h"
#include "model/dungeon/dungeon_state.h"
#include "model/shop/common_shop.h"
#include "model/user/info_user.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"
#include "runtime/ports/map_scene.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheets_kept.h"
#include "ui/alert.h"
#include "ui/transition.h"

#include <algorithm>
#include <map>

namespace InfoHome {

// Shared with the model's other sources through home_state.h. Leaving the map does not reset it,
// so `any` means that a home has been shown, not that one is on screen; inMap answers the latter.
Shown shown;

namespace {

// The player's own home, even while another one is shown. Only onQuery and sync write it.
proto::homeInfo home;
// The pet feeds of the shown home, replaced together with `shown`.
std::vector<proto::homeFeed> feeds;
/// Absent until asked for since the last enter or visit.
std::optional<std::vector<proto::homeVisitor>> visitors;

// The common shop set up for the home's goods. The expiry is a function that reads `home` when
// asked, so a refresh time that arrives by push counts without rebuilding the shop.
class HomeShop final : public CommonShop {
public:
    HomeShop()
        : CommonShop({.name = "home_shop",
                      .sheet = "home_shop",
                      .labelSheet = "home_shop_label",
                      .requests = requestsOf<proto::home_shop_list, proto::home_shop_buy>(),
                      .refreshType = RefreshManager::TYPE::HOME_SHOP,
                      .expiry = [] { return static_cast<double>(*home.shop_refresh_time); },
                      .costNeed = [] { return CsvParser::getConfig("home_shop_need").integer(); },
                      .isOffered =
                          [](const Row& goods) {
                              // 0 means that the goods need no unlocking; otherwise the player
                              // must hold at least one of that item.
                              const int unlock = goods.integer("unlock_item");
                              return unlock == 0 || InfoItem::getNum(unlock) > 0;
                          }}) {}
};

HomeShop& homeShop() {
    static HomeShop instance;
    return instance;
}

/// Land deed by the map that it gives; built once.
const std::map<int, int>& deedIndex() {
    const std::map<int, int>& index = CsvParser::kept([] {
        std::map<int, int> byMap;
        for (const Row& row : CsvParser::getCsvList("item")) {
            // emplace keeps the first entry, so if two deeds give the same map, the earlier row of
            // the sheet wins.
            if (row.integer("type") == LAND) byMap.emplace(row.integer("use_value1"), row.id());
        }
        return byMap;
    });
    return index;
}

// The common end of enter and visit. The order matters: resetMap comes last because it takes the
// map row, the title and the enter info from `shown`.
void show(const proto::homeShown& data, std::int64_t user_id, const std::vector<proto::homeFeed>& feedArr) {
    clearOnEnter();
    shown = {.data = data, .user_id = user_id, .any = true};
    feeds = feedArr;
    resetMap();
}

}

// ---- Loading and pushes

void init() {
    Connection::listen<proto::home_sync>(sync);
}

void query(OnSuccess onSuccess, Callback<void()> onFailure) {
    Connection::request(
        proto::home_query{},
        [=](const proto::home_query::Reply& reply) {
            onQuery(reply);
            onSuccess();
        },
        [=](const std::string&) { onFailure(); });
}

// Replaces the whole record and tells nobody, unlike sync.
void onQuery(const proto::homeInfo& record) {
    home = record;
}

void sync(const proto::home_sync& push) {
    proto::merge(home, push);
    // Told after the merge, so that listeners who read the home see the new values.
    ManagerInfo::dataChange(kTopic);
}

// Leaves `shown` and the visitors as they are. The stations' own lists have a clearOnReconnect of
// their own, which is not called from here.
void clearOnReconnect() {
    homeShop().clearOnReconnect();
    InfoHomeCraft::clearVisitShop();
    InfoHomeAlchemy::clearVisitShop();
}

void clearOnEnter() {
    visitors.reset();
    InfoHomeCraft::clearVisitShop();
    InfoHomeAlchemy::clearVisitShop();
}

// ---- Entering

bool inMap() {
    return ports::isInHome();
}

void enter(int item_id, OnReply<proto::home_enter> onSuccess, OnError onFailure) {
    // `shown` changes only when the reply arrives, so a refused request leaves the former home in
    // place. The caller's onSuccess runs after show and can already ask about the new home.
    const auto entered = [=](const proto::home_enter::Reply& reply) {
        show(reply.data, InfoUser::getID(), reply.feed_arr);
        onSuccess(reply);
    };
    Connection::request(proto::home_enter{.item_id = item_id}, entered, onFailure);
}

void visit(std::int64_t user_id, OnReply<proto::home_visit> onSuccess, OnError onFailure) {
    const auto visited = [=](const proto::home_visit::Reply& reply) {
        show(reply.data, user_id, reply.feed_arr);
        onSuccess(reply);
    };
    Connection::request(proto::home_visit{.user_id = user_id}, visited, onFailure);
}

Row shownMapRow() {
    return CsvParser::findCsvData("home_map", *shown.data.map_id);
}

std::string getTitle() {
    if (!shown.data.name->empty()) return shown.data.name;
    const Row row = shownMapRow();
    return row ? row.text("name") : std::string();
}

void resetMap() {
    const Row row = shownMapRow();
    // Without a row for the map there is nothing to enter, so the current map is not left either.
    if (!row) return;
    notify::dispatch(InfoDungeon::kExitMap);
    Transition::setTitle(getTitle());
    DungeonState::init();
    ports::enterMap(row.text("garden_map"), getEnterInfo());
}

const Value& getEnterInfo() {
    // One object serves every call: the reference returned earlier shows the new content after the
    // next call. Copy it to keep a state.
    static Value info;
    info = Value::object();
    if (!shown.any) return info;
    info = proto::toValue(shown.data);
    info.set("isHome", true);
    info.set("user_id", shown.user_id);
    return info;
}

// Suppose the home's map is 3 but its deed is not held, while those for maps 5 and 8 are: the
// index runs in order of map id, so the deed for 5 is returned. A map id of 0 skips straight to
// that search.
std::optional<int> getCurrentMapItem() {
    const auto& index = deedIndex();
    if (*home.map_id != 0) {
        const auto own = index.find(static_cast<int>(*home.map_id));
        if (own != index.end() && InfoItem::getNum(own->second) > 0) return own->second;
    }
    for (const auto& [map, deed] : index) {
        if (InfoItem::getNum(deed) > 0) return deed;
    }
    return std::nullopt;
}

void enterOwn() {
    const auto deed = getCurrentMapItem();
    if (!deed) return Alert::open(getSrcText("没有可用的地契"));
    enter(*deed);
}

// ---- Questions

bool isSelf() {
    // `any` is tested first because before the first home `user_id` is merely its default of 0.
    return shown.any && shown.user_id == InfoUser::getID();
}

std::int64_t getHosterID() {
    return shown.any ? shown.user_id : *InfoUser::getID();
}

std::int64_t getUserID() {
    return shown.user_id;
}

std::string getHosterName() {
    return shown.data.user_name;
}

bool isPublic() {
    return home.is_public == 1;
}

int getMapID() {
    return static_cast<int>(*home.map_id);
}

// Map 3 of host 1001 gives "home_3_1001". Both parts come from the shown home, so host and
// visitors arrive at the same name.
std::string getOnlineMapName() {
    return "home_" + std::to_string(*shown.data.map_id) + "_" + std::to_string(shown.user_id);
}

std::vector<InfoPetFeed::FedPet> getFeedPets() {
    std::vector<InfoPetFeed::FedPet> pets;
    for (const proto::homeFeed& feed : feeds) {
        pets.push_back({.base_id = static_cast<int>(*feed.pet_base_id), .feedData = proto::toValue(feed)});
    }
    return pets;
}

// ---- Visitors

void getTips(Callback<void(const std::vector<proto::serverReward>& rewards)> onSuccess, OnError onFailure) {
    Connection::request(
        proto::home_get_tips{}, [=](const proto::home_get_tips::Reply& reply) { onSuccess(reply.rewards); }, onFailure);
}

void checkVisitor(Callback<void(double last_visit_time, double visit_get_time)> onSuccess, OnError onFailure) {
    const auto checked = [=](const proto::home_check_visitor::Reply& reply) {
        onSuccess(static_cast<double>(*reply.last_visit_time), static_cast<double>(*reply.visit_get_time));
    };
    Connection::request(proto::home_check_visitor{}, checked, onFailure);
}

void getVisitors(std::int64_t user_id, Callback<void(const std::vector<proto::homeVisitor>&)> callback) {
    // Until clearOnEnter drops it, the kept list answers at once, whichever `user_id` is passed.
    // An empty list counts as loaded too.
    if (visitors) return callback(*visitors);
    const auto listed = [=](const proto::home_get_visitors::Reply& reply) {
        std::vector<proto::homeVisitor> list = reply.list;
        // Descending by time; visitors with equal times stay in the server's order.
        std::ranges::stable_sort(list, std::greater<>(), [](const auto& visitor) { return *visitor.time; });
        visitors = std::move(list);
        callback(*visitors);
    };
    Connection::request(proto::home_get_visitors{.user_id = user_id}, listed, {});
}

// ---- Settings

void setMap(int item_id, OnSuccess onSuccess, OnError onFailure) {
    // Sends the choice without touching `home`, so getMapID keeps its answer until a sync or query
    // brings the new map. setPublic and isPublic relate in the same way.
    Connection::request(proto::home_set_map{.item_id = item_id}, onSuccess, onFailure);
}

void setPublic(int is_public, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::home_set_public{.is_public = is_public}, onSuccess, onFailure);
}

ShopProvider& shop() {
    return homeShop();
}

}
