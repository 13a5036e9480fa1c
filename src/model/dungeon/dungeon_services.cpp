/*
 * Sends the requests for what a run's events offer besides fights and gathering, such as chances,
 * shops and fishing, and applies the replies. Requests that use up an event go through
 * `completeEvent`, which calls `onEventComplete` before the caller's own step; `getChance` does
 * the same by itself because its request may also carry a sealed battle. Merchant calls update the
 * shop's data and leave the event open. `fishingStart` leaves the bait in `fishingBaitID` for
 * `fishingOver`. `onLeave` closes a run and picks the place that the party returns to.
 */
#include "model/dungeon/dungeon_services.h"

#include "base/json.h"
#include "model/dungeon/dungeon_events.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_state.h"
#include "model/dungeon/run.h"
#include "model/dust/info_dust.h"
#include "model/shop/info_shop.h"
#include "model/union/info_union.h"
#include "net/connection.h"
#include "rules/event_draws.h"
#include "rules/map_event.h"
#include "runtime/config.h"
#include "runtime/cookie.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/notify.h"
#include "runtime/ports/battle_state.h"
#include "runtime/ports/map_scene.h"
#include "runtime/ports/map_state.h"
#include "runtime/string_util.h"
#include "runtime/ta_helper.h"

#include <cmath>

namespace InfoDungeon {
namespace {

/// What a gladiator's parameter `type` is for a bout that was won.
constexpr int kBoutWon = 1;

// Bait of the fishing that the server last let start. `fishingOver` is not given the bait, so its
// tracking reads it here.
int fishingBaitID = 0;

// Decides whether a chance must be reported as a fight, with defeat check, description and seal. A
// mine is one whatever its parameters; a gladiator is one just when the bout was won, so other
// dealings with him go unsealed.
bool isBattleChance(int eventIndex, const Value& params) {
    const int type = getChanceCSV(eventIndex).integer("type");
    return type == ChanceType::MINE || (type == ChanceType::GLADIATOR && params["type"] == kBoutWon);
}

/// Sends a request that names an event of the current map and carries the party's state. Its reply completes the event.
template <class M>
void completeEvent(M request, const OnReply<M>& onCompleted, const OnError& onFailure) {
    // Overwrites whatever the caller left in these two fields, so callers fill in the rest alone.
    request.map_index = getMapIndex();
    request.state = DungeonState::getState();
    // The index is taken before the request is moved into the connection.
    const auto complete = [=, eventIndex = toInteger(request.event_index)](const typename M::Reply& reply) {
        // Comes first so that the caller's step finds the event already updated.
        onEventComplete(eventIndex, reply);
        onCompleted(reply);
    };
    Connection::request(std::move(request), complete, onFailure);
}

// The signal goes out whether or not tracking is on. `fish` is a single id for the rod and an
// array for the net, which lets both share one form of tracking record.
void endFishing(std::string_view event, const proto::fishingResult& reply, Value fish, int baitID) {
    notify::dispatch(InfoDungeon::kFishingOver);
    if (CONFIG.is_ta)
        TaHelper::taTrack(event, Value::object({{"pond_id", *reply.pond_id}, {"fish_id", fish}, {"bait_id", baitID}}));
}

}

void exitGap(int eventIndex, OnError onFailure) {
    const auto left = [] {
        // The gap is forgotten before `retry` enters the run again, and just on success: a refused
        // exit leaves the party in the gap with its data intact.
        clearGap();
        retry();
    };
    Connection::request(proto::dungeon_exit_gap{.map_index = getMapIndex(), .event_index = eventIndex}, left,
                        onFailure);
}

// A branch that returns has found its own destination; every `break` leads to the camp at the end.
void onLeave() {
    // Stage and type are read before `clear` forgets the run that they belong to. Moving them
    // below it would lose the way back.
    const Stage stage = getStage();
    const bool wasAbyss = getType() == TYPE::ABYSS;
    clear();
    switch (stage.type) {
    case STAGE_TYPE::UNION_TRAIN:
    case STAGE_TYPE::UNION_SOLO:
        // One who was expelled during the run, or whose buildings cannot be fetched, goes to the camp.
        if (InfoUnion::hasUnion()) return InfoUnion::enterMap(true, [](const std::string&) { enterCamp(); });
        break;
    case STAGE_TYPE::DUST:
        // A season that has closed since the floor was entered has no prepare stage left: the camp takes the party,
        // which would otherwise stay on the run's result with nowhere to go.
        return InfoDust::enterPrepare(
            stage.id,
            [](const proto::dungeonRun& reply) {
                enterStage(reply);
                ports::enterDungeon();
            },
            [](const std::string&) { enterCamp(); });
    case STAGE_TYPE::UNION_PVE_NORMAL_STAGE:
        // The cookie tells where the stage was entered from. Without "union" in it, or with no
        // union any more, the party goes to the camp.
        if (UserCookie::get("from_map").text() == "union" && InfoUnion::hasUnion()) return InfoUnion::enterMap();
        break;
    default: break;
    }
    // Raised before `enterCamp`, so it is already set while the camp is being entered.
    if (wasAbyss) isAbyssExit = true;
    enterCamp();
}

// Works the row out at each call from the event's info, its seed and the run's level; nothing is
// stored. The event must exist on the current map.
Row getChanceCSV(int eventIndex) {
    const auto event = getEventInfo(eventIndex);
    return CsvParser::getCsvData("chance", EventDraws::chanceOf(event->data->parsedInfo(), event->seed, getLevel()));
}

// Takes up a chance, with the battle's proof if there was one. What counts as a battle is decided
// once, before sending, and the reply is handled by that same decision.
void getChance(const Ref<Npc>& character, int eventIndex, const Value& params, OnChance onSuccess, OnError onFailure) {
    const std::optional<int> eventsetIndex = ports::eventsetIndexOf(*character);
    // A character that belongs to an event set is not treated as a battle, whatever its type, so
    // its request carries no seal.
    const bool isBattle = !eventsetIndex && isBattleChance(eventIndex, params);
    if (isBattle && checkAllDie()) return ports::showBattleLose();

    proto::dungeon_get_chance request;
    request.map_index = getMapIndex();
    request.event_index = eventIndex;
    request.eventset_index = eventsetIndex;
    // Absent parameters are sent as an empty object rather than as null.
    request.params = Json::encode(params.isNull() ? Value::object() : params);
    request.state = DungeonState::getState();
    if (isBattle) {
        describeFight(request);
        sealFight(request, eventIndex);
    }
    Connection::request(request, [=](const proto::dungeon_get_chance::Reply& reply) {
        // The retry prompt replaces the caller's failure step here: `onFailure` does not run for a
        // refused hash.
        if (reply.err == kHashRefused) return offerRetry();
        if (reply.err.has()) {
            // Keeps the session that the refusal brings, so the next hash is made with it.
            lasting.session = reply.session.valueOr(lasting.session);
            return onFailure(reply.err);
        }
        if (isBattle) trackRunesUsed();
        // The order matters: the choice is recorded before the set is redrawn, the event is
        // completed before its items drop, and the caller hears of it when all of this is done.
        if (reply.eventset_index.has()) onEventsetSelect(eventIndex, reply.eventset_index);
        ports::refreshEventset(*character);
        onEventComplete(eventIndex, reply);
        chanceDropItems(character, reply.drop_items);
        notify::dispatch(InfoDungeon::kTopMapRefresh);
        onSuccess(reply);
    });
}

void chanceDropItems(const Ref<Npc>& character, const std::vector<proto::droppedItem>& items) {
    if (!items.empty()) ports::popCharacterItems(*character, items);
}

void getHeroTemp(int eventIndex, OnCompletion onSuccess, OnError onFailure) {
    completeEvent(proto::dungeon_get_hero_temp{.event_index = eventIndex}, onSuccess, onFailure);
}

void getMerchantInfo(int eventIndex, int shopType, OnSuccess onSuccess, OnError onFailure) {
    const auto listed = [=](const proto::shopGoods& goods) {
        // Stored before the callback runs, so a caller may read the shop's goods in `onSuccess`.
        InfoShop::onGetShopList(shopType, goods.items);
        onSuccess();
    };
    const proto::dungeon_get_merchant_info request{
        .map_index = getMapIndex(), .event_index = eventIndex, .state = DungeonState::getState(), .type = shopType};
    Connection::request(request, listed, onFailure);
}

void getMerchant(int eventIndex, int shopType, int shopID, OnPurchase onSuccess, OnError onFailure) {
    if (CONFIG.is_ta) {
        // Tracking tells the purchase of the `tp_item` product from all others by the name under
        // which it is recorded.
        const bool isWayHome = CsvParser::getCsvData("shop", shopID).integer("product_id") == GameConfig::tp_item;
        TaHelper::startAsset(isWayHome ? "dungeon_get_merchant_2" : "dungeon_get_merchant_1");
    }
    // The refresh index is taken when the purchase is sent. If the shop's goods are renewed before
    // the reply, `onBuyItem` still learns which list the item was bought from.
    const auto bought = [=, refreshIndex = InfoShop::getRefreshIndex(shopType)](const proto::shopPurchase& reply) {
        if (CONFIG.is_ta) TaHelper::endAsset();
        // A reply without an item leaves the shop's list as it is, but still counts as a success
        // for the caller.
        if (reply.item.has()) InfoShop::onBuyItem(shopType, reply.item, refreshIndex);
        onSuccess(reply);
    };
    const proto::dungeon_get_merchant request{
        .map_index = getMapIndex(), .event_index = eventIndex, .type = shopType, .shop_id = shopID};
    Connection::request(request, bought, onFailure);
}

void getEquipShopInfo(int eventIndex, Callback<void(const proto::equipOffers&)> onSuccess, OnError onFailure) {
    Connection::request(proto::dungeon_get_equip_shop_info{.map_index = getMapIndex(), .event_index = eventIndex},
                        onSuccess, onFailure);
}

// Runs through `completeEvent`, so the reply has been applied to the event by the time the top map
// is told to refresh.
void buyEquipShop(int eventIndex, int index, int costType, OnChance onSuccess, OnError onFailure) {
    const auto bought = [=](const proto::chanceResult& reply) {
        notify::dispatch(InfoDungeon::kTopMapRefresh);
        onSuccess(reply);
    };
    completeEvent(proto::dungeon_get_equip_shop_buy{.event_index = eventIndex, .index = index, .cost_type = costType},
                  bought, onFailure);
}

// The currency picks the columns, and `bought` counts from 0 into the comma-separated prices, so
// it must be below their number. With prices "10,25,40", a ratio of 1.5 and one earlier purchase,
// the base is 25 and the price 37.5, rounded down to 37.
ItemCount getEquipShopPrice(int bestID, int level, int costType, int bought) {
    const Row shop = CsvParser::getCsvData("equip_shop", bestID);
    const auto prices = StringUtil::split(shop.text({"cost_num_", costType}), ",");
    const double base = Cell::parse(checkedAt(prices, bought)).number();
    const double ratio = CsvParser::getCsvData("abyss_base_num", level).number({"equip_shop_cost_ratio_", costType});
    return {shop.integer({"cost_id_", costType}), static_cast<std::int64_t>(std::floor(base * ratio))};
}

void fishingStart(int eventIndex, int baitID, std::optional<int> baitIndex, int rodID, OnFishing onSuccess,
                  OnError onFailure) {
    const auto started = [=](const proto::fishingResult& reply) {
        // Remembered when the server has accepted the start, so a refused attempt does not replace
        // the bait of an earlier one.
        fishingBaitID = baitID;
        notify::dispatch(InfoDungeon::kFishingStart);
        onSuccess(reply);
    };
    const proto::dungeon_fishing_start request{.map_index = getMapIndex(),
                                               .event_index = eventIndex,
                                               .bait_id = baitID,
                                               .bait_index = baitIndex,
                                               .rod_id = rodID};
    Connection::request(request, started, onFailure);
}

void fishingOver(int eventIndex, bool succ, OnFishing onSuccess, OnError onFailure) {
    const auto ended = [=](const proto::fishingResult& reply) {
        endFishing("fishing_success", reply, *reply.fish_id, fishingBaitID);
        onSuccess(reply);
    };
    completeEvent(proto::dungeon_fishing_over{.event_index = eventIndex, .succ = succ}, ended, onFailure);
}

// A net needs no start request: one call casts it and completes the event, and the bait goes to
// tracking straight from the argument instead of through `fishingBaitID`.
void fishnet(int eventIndex, int baitID, OnFishing onSuccess, OnError onFailure) {
    const auto hauled = [=](const proto::fishingResult& reply) {
        endFishing("fishnet_success", reply, Value::Array(reply.fish_id_arr.begin(), reply.fish_id_arr.end()), baitID);
        onSuccess(reply);
    };
    completeEvent(proto::dungeon_fishnet{.event_index = eventIndex, .bait_id = baitID}, hauled, onFailure);
}

void autoPickAdd(int num, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::dungeon_autopick_add{.num = num}, onSuccess, onFailure);
}

}
