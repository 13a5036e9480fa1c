#include "standin/item.h"

#include "model/building/info_building.h"
#include "model/item/info_item.h"
#include "proto/gm.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "standin/bag.h"
#include "standin/building.h"
#include "standin/card.h"
#include "standin/developer.h"
#include "standin/drop.h"
#include "standin/dungeon.h"
#include "standin/frame/server.h"
#include "standin/hero.h"
#include "standin/records.h"

#include <algorithm>

namespace standin {
namespace {

using proto::itemInfo;

/// The most that one request may use, merge or open.
constexpr int kMostAtOnce = 9999;

std::map<int, void (*)(Account&, const Row&, const proto::item_use&)> effects;

itemInfo& recordOf(Account& account, int itemID) {
    return findOrAdd(account.state<proto::itemState>().list, &itemInfo::base_id, itemID);
}

/// What has grown is counted in first.
itemInfo change(Account& account, int itemID, std::int64_t by) {
    const std::int64_t count = held(account, itemID) + by;
    require(count >= 0, "item_short");
    itemInfo& record = recordOf(account, itemID);
    record.num = GameConfig::adjustNum(count);
    if (InfoItem::isGrowth(itemID)) record.growth_time = account.now();
    return record;
}

void changeAll(Account& account, const std::vector<ItemCount>& items, int sign) {
    std::vector<itemInfo> changed;
    for (const auto& [itemID, num] : items) {
        require(num >= 0);
        if (num > 0) changed.push_back(change(account, itemID, sign * num));
    }
    if (!changed.empty()) account.push(proto::item_sync{.list = changed});
}

int checkedCount(std::int64_t num) {
    require(num >= 1 && num <= kMostAtOnce);
    return static_cast<int>(num);
}

/// Takes the items that a request is about, from the bag if it names a slot.
template <class Request>
void spend(Account& account, const Request& request, std::int64_t num) {
    if (request.bag_index.has()) return takeFromBag(account, {request.item_id, request.bag_index, num});
    pay(account, {{static_cast<int>(request.item_id), num}});
}

/// What comes of an item goes where that came from.
template <class Request>
std::vector<itemInfo> yield(Account& account, const Request& request, const ItemCount& made) {
    if (request.bag_index.has()) {
        putInBag(account, {.type = DropType::ITEM, .item_id = made.base_id, .item_num = made.num});
    } else {
        grant(account, {made});
    }
    return {{.base_id = made.base_id, .num = made.num}};
}

void use(Account& account, const proto::item_use& request, proto::item_use::Reply&) {
    const Row item = rowOf("item", request.item_id);
    const auto effect = effects.find(item.integer("use_type"));
    require(effect != effects.end(), "item_unusable");
    spend(account, request, checkedCount(request.item_num));
    effect->second(account, item, request);
}

void feedHero(Account& account, const Row& food, const proto::item_use& request) {
    require(addHeroExp(account, request.target_id, food.integer64("use_value1") * request.item_num), "item_hero_full");
}

void compose(Account& account, const proto::item_compose& request, proto::item_compose::Reply& reply) {
    const Row item = rowOf("item", request.item_id);
    const int times = checkedCount(request.num);
    require(InfoItem::isCompose(item));
    spend(account, request, item.integer64("compose_num") * times);
    if (item.integer("compose_type") != InfoItem::kComposeCards) {
        reply.item_list = yield(account, request, {item.integer("compose_id"), times});
        return;
    }
    for (int made = 0; made < times; ++made) {
        proto::cardInfo card = rollCard(account, item.integer("compose_id"));
        card.id = addCard(account, card);
        if (request.bag_index.has()) putInBag(account, {.type = DropType::CARD, .card_id = card.id});
        reply.card_list.edit().push_back(card);
    }
}

void separate(Account& account, const proto::item_separate& request, proto::item_separate::Reply& reply) {
    const Row item = rowOf("item", request.item_id);
    require(InfoItem::isSeparate(item));
    spend(account, request, 1);
    reply.item_list = yield(account, request, {item.integer("separate_id"), item.integer("separate_num")});
}

void choose(Account& account, const proto::item_choose& request, proto::item_choose::Reply& reply) {
    const Row box = rowOf("item", request.item_id);
    const auto offers = StringUtil::split(box.text("choose_items"), ",");
    const auto chosen = std::ranges::find(offers, std::to_string(*request.choose_item));
    require(InfoItem::isChoose(box) && chosen != offers.end());
    spend(account, request, checkedCount(request.num));
    const auto counts = StringUtil::split(box.text("choose_num"), ",");
    const Cell each = checkedAt(counts, chosen - offers.begin());
    reply.item_list = yield(account, request, {Cell(*chosen).integer(), each.integer64() * request.num});
}

void open(Account& account, const proto::item_usedrop& request, proto::item_usedrop::Reply& reply) {
    const Row box = rowOf("item", request.item_id);
    require(InfoItem::isUsedrop(box));
    spend(account, request, checkedCount(request.num));
    for (int opened = 0; opened < request.num; ++opened) {
        const auto rewards = grantDrop(account, box.integer("use_drop"), {.level = playerLevel(account)});
        std::ranges::copy(rewards, std::back_inserter(reply.rewards.edit()));
    }
}

/// Makes `times` of a row of "gem" or "pet_equip", if the building allows its level.
std::vector<proto::serverReward> merge(Account& account, const Row& recipe, std::int64_t times, int highestLevel) {
    require(recipe.isSet("compose_item") && checkedCount(times) > 0);
    require(recipe.integer("level") <= highestLevel, "item_building_low");
    pay(account, {{recipe.integer("compose_item"), recipe.integer("compose_num") * times},
                  {recipe.integer("compose_cost"), recipe.integer("compose_cost_num") * times}});
    return grant(account, {{recipe.id(), times}});
}

std::vector<std::int64_t> preciousItems() {
    std::vector<std::int64_t> precious;
    for (const Row& item : CsvParser::getCsvList("item", {.filters = {{"is_precious", 1}}}))
        precious.push_back(item.id());
    return precious;
}

void giveFirstItems(Account& account) {
    for (const Row& gift : CsvParser::getCsvList("new_account_item"))
        grant(account, {{gift.id(), gift.integer("num")}});
}

}

std::vector<std::int64_t> returnValuables(Account& account, const std::vector<std::int64_t>& asked) {
    std::vector<std::int64_t> lost;
    std::ranges::copy_if(asked, std::back_inserter(lost), [&](std::int64_t id) {
        const Row item = rowOf("item", id);
        return item.integer("is_precious") == 1 && item.integer("drop_level_min") <= playerLevel(account) &&
               held(account, item.id()) == 0 && std::ranges::find(lost, id) == lost.end();
    });
    std::vector<ItemCount> items;
    for (const std::int64_t id : lost) items.push_back({static_cast<int>(id), 1});
    // The login report lists what comes back, so a plug-in among it is not announced as a new find on its own.
    changeAll(account, items, 1);
    for (const std::int64_t id : lost) notePlugIn(account, static_cast<int>(id), false);
    return lost;
}

/// With the camp's check the account is given only what it has never held, so that the check names only what was
/// lost: an item once held keeps its record at none.
void keepValuables(Account& account) {
    std::vector<std::int64_t> precious = preciousItems();
    if (account.server().options().returnsValuables) {
        std::erase_if(precious, [&](std::int64_t id) {
            return find(account.state<proto::itemState>().list, &itemInfo::base_id, id) != nullptr;
        });
    }
    returnValuables(account, precious);
}

std::int64_t held(Account& account, int itemID) {
    const itemInfo* record = find(account.state<proto::itemState>().list, &itemInfo::base_id, itemID);
    if (!record) return 0;
    if (record->growth <= 0) return record->num;
    const InfoItem::Growth stored{record->num, record->growth, static_cast<double>(record->growth_time)};
    return InfoItem::grownCount(itemID, stored, buildingRow(account, InfoBuilding::TAG::STORAGE), account.now());
}

void pay(Account& account, const std::vector<ItemCount>& cost) {
    changeAll(account, cost, -1);
}

std::vector<proto::serverReward> grant(Account& account, const std::vector<ItemCount>& items) {
    changeAll(account, items, 1);
    std::vector<proto::serverReward> rewards;
    for (const auto& [itemID, num] : items) {
        if (num == 0) continue;
        notePlugIn(account, itemID);
        rewards.push_back({.type = DropType::ITEM, .item_id = itemID, .item_num = num});
    }
    return rewards;
}

void setGrowth(Account& account, int itemID, std::int64_t perHour) {
    change(account, itemID, 0);
    itemInfo& record = recordOf(account, itemID);
    record.growth = perHour;
    account.push(proto::item_sync{.list = std::vector{record}});
}

void onItemUse(int useType, void (*effect)(Account&, const Row&, const proto::item_use&)) {
    effects[useType] = effect;
}

void payForRefresh(Account& account, int resetType, int costType, Field<std::int64_t>& count,
                   Field<std::int64_t>& countTime) {
    if (RefreshManager::checkTimePassed(resetType, account.now(), countTime, account.server().options().zoneOffset))
        count = 0;
    count += 1;
    countTime = account.now();
    const auto materials = RefreshManager::get(costType, count).materials;
    require(materials.has_value(), "no_refresh");
    for (const auto& material : *materials) pay(account, {{material.base_id, material.num}});
}

std::int64_t shopRefreshTime(Account& account, int type, int id) {
    const auto* good =
        find(account.state<proto::itemShopTimes>().list, &proto::itemShopInfo::type_id, fmt::format("{}_{}", type, id));
    return good ? *good->refresh_time : 0;
}

void setShopRefreshTime(Account& account, int type, int id, std::int64_t time) {
    auto& good = findOrAdd(account.state<proto::itemShopTimes>().list, &proto::itemShopInfo::type_id,
                           fmt::format("{}_{}", type, id));
    good.refresh_time = time;
    account.push(proto::item_shop_sync{.data = good});
}

void addItems(Server& server) {
    onItemUse(InfoItem::USE_TYPE::ON_HERO, feedHero);
    server.onNewAccount(giveFirstItems);
    // The developer's test account is given them again.
    onDeveloper<proto::gm_init_item>(server, [](Account& account, const auto&, auto&) { giveFirstItems(account); });
    server.on<proto::item_query>([](Account& account, const auto&, auto& reply) {
        keepValuables(account);
        proto::merge(reply, account.state<proto::itemState>());
    });
    server.answerWithState<proto::item_limit_query, proto::itemLimits>();
    server.answerWithState<proto::item_shop_query, proto::itemShopTimes>();

    server.on<proto::item_use>(use);
    server.on<proto::item_compose>(compose);
    server.on<proto::item_separate>(separate);
    server.on<proto::item_choose>(choose);
    server.on<proto::item_usedrop>(open);
    server.on<proto::item_compose_gem>([](Account& account, const auto& request, auto& reply) {
        const int highest = buildingValue(account, InfoBuilding::TAG::FORGE, "value2");
        reply.rewards = merge(account, rowOf("gem", request.gem_id), request.num, highest);
    });
    server.on<proto::item_compose_pet_equip>([](Account& account, const auto& request, auto& reply) {
        const int highest = buildingValue(account, InfoBuilding::TAG::PET, "value5");
        reply.rewards = merge(account, rowOf("pet_equip", request.pet_equip_id), request.num, highest);
    });
    server.on<proto::item_drop_check>([](Account& account, const auto& request, auto& reply) {
        reply.list = returnValuables(account, request.list);
    });
}

}
