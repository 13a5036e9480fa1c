/*
 * Mirrors the feeding spots of the player's home and works out what they have to settle, show and
 * pay. The requests leave the store alone; a query reply refills it and sync pushes merge into it.
 * Spots name their pets by id only, so the pet's record is looked up in `InfoPet`, and a spot
 * whose pet is unknown there is passed over by both `checkReward` and `getPetList`. A visitor
 * notice runs from `onVisitFeed` through `checkReward` to the server, and the reply decides
 * whether a message appears.
 */
#include "model/pet/info_pet_feed.h"

#include "base/wire/record.h"
#include "model/dungeon/dungeon_where.h"
#include "model/home/info_home.h"
#include "model/load_then.h"
#include "model/pet/info_pet.h"
#include "model/record_store.h"
#include "net/connection.h"
#include "rules/pet_feed.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/refresh_manager.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/pop_msg.h"

namespace InfoPetFeed {
namespace {

using proto::petFeedInfo;

// Keyed by position, so `find` takes a spot number and not a record id.
RecordStore<petFeedInfo, &petFeedInfo::pos> spots;

constexpr int kResetType = RefreshManager::TYPE::PET_FEED;

bool holdsPet(const petFeedInfo& spot) {
    return spot.pet_id != 0;
}

// Whether a feeding reset lies between `before` and now. With a reset at 1000 and the clock at
// 1100, a `before` of 900 gives true and one of 1050 gives false.
bool resetSince(std::int64_t before) {
    return RefreshManager::checkTimePassed(kResetType, Time::now(), static_cast<double>(before));
}

bool needsCheck(const petFeedInfo& spot) {
    if (!holdsPet(spot) || !InfoPet::getPet(*spot.pet_id)) return false;
    // Visitor feedings are enough on their own; the reset only matters for a spot without them. It
    // is measured from the last settlement, whereas `canOff` measures from when the pet was put
    // on.
    return spot.visit_feed > 0 || resetSince(*spot.reward_time);
}

}

void init() {
    Connection::listen<proto::pet_feed_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::pet_feed_query{}, loadThen(onQuery, onSuccess), onFailure);
}

void onQuery(const proto::pet_feed_query::Reply& reply) {
    spots.clear();
    spots.replace(reply.list);
}

void sync(const proto::pet_feed_sync& push) {
    ManagerInfo::dataChange(kTopic, spots.merge(*push.list));
}

void on(int pos, PetId pet_id, OnReply<proto::pet_feed_on> onSuccess, OnError onFailure) {
    Connection::request(proto::pet_feed_on{.pos = pos, .pet_id = pet_id}, onSuccess, onFailure);
}

void off(int pos, OnReply<proto::pet_feed_off> onSuccess, OnError onFailure) {
    Connection::request(proto::pet_feed_off{.pos = pos}, onSuccess, onFailure);
}

void feed(int pos, int item_id, OnReply<proto::pet_feed_feed> onSuccess, OnError onFailure) {
    Connection::request(proto::pet_feed_feed{.pos = pos, .item_id = item_id}, onSuccess, onFailure);
}

void feedVisit(std::int64_t id, int pet_base_id, int item_id, std::int64_t user_id,
               OnReply<proto::pet_feed_visit> onSuccess, OnError onFailure) {
    const proto::pet_feed_visit request{.id = id, .pet_base_id = pet_base_id, .item_id = item_id, .user_id = user_id};
    Connection::request(request, onSuccess, onFailure);
}

void getReward(OnReply<proto::pet_feed_reward> onSuccess, OnError onFailure) {
    Connection::request(proto::pet_feed_reward{}, onSuccess, onFailure);
}

void checkReward(Callback<void(int visit_feed)> onSuccess, OnError onFailure) {
    // The request names no position, so a single spot that qualifies is enough to send it.
    if (!spots.findIf(needsCheck)) return;
    const auto checked = [onSuccess](const proto::pet_feed_check::Reply& reply) {
        if (onSuccess) onSuccess(static_cast<int>(*reply.visit_feed));
    };
    Connection::request(proto::pet_feed_check{}, checked, onFailure);
}

Ref<const petFeedInfo> getData(int pos) {
    return spots.find(pos);
}

std::vector<Spot> getList() {
    std::vector<Spot> list;
    // Positions count from 1. A spot that the store lacks still gets its entry, with empty `data`,
    // so entry i of the list is always position i + 1.
    for (int pos = 1; pos <= GameConfig::pet_feed_num; ++pos) list.push_back({.pos = pos, .data = spots.find(pos)});
    return list;
}

std::optional<int> inFeed(PetId pet_id) {
    // Id 0 marks an empty spot, so without this test a search for 0 would return the first empty
    // spot as if it held a pet.
    if (pet_id == 0) return std::nullopt;
    const auto spot = spots.findIf([pet_id](const petFeedInfo& spot) { return spot.pet_id == pet_id; });
    if (!spot) return std::nullopt;
    return static_cast<int>(*spot->pos);
}

std::set<PetId> getFeedMap() {
    std::set<PetId> fed;
    for (const auto& spot : spots.select(holdsPet)) fed.insert(*spot->pet_id);
    return fed;
}

bool canOff(int pos) {
    const auto spot = spots.find(pos);
    return spot && holdsPet(*spot) && resetSince(*spot->start_time);
}

std::vector<FedPet> getPetList() {
    std::vector<FedPet> pets;
    for (const auto& spot : spots.select(holdsPet)) {
        const PetRef pet = InfoPet::getPet(*spot->pet_id);
        // Both lookups can fail separately: the record may be absent from the store, or its
        // `base_id` from the sheet. Either way the pet is left out, so the result can be shorter
        // than `getFeedMap`.
        if (!pet || !CsvParser::findCsvData("pet", *pet->base_id)) continue;
        pets.push_back({.base_id = static_cast<int>(*pet->base_id), .feedData = proto::toValue(*spot), .petInfo = pet});
    }
    return pets;
}

std::vector<Product> rewardList() {
    // Adds up the same item across spots and keeps the ids in rising order. One spot with 2 of
    // item 7 and another with 1 of item 5 and 3 of item 7 give 1 of item 5, then 5 of item 7.
    std::map<int, int> totals;
    // Takes the spots without a filter, unlike `getPetList`: the draw goes by `reward_pet_id`, not
    // by the pet that is in the spot now.
    for (const auto& spot : spots.select()) {
        const auto products = PetFeedRules::products(*spot->reward_pet_id, static_cast<double>(*spot->reward_seed),
                                                     static_cast<double>(*spot->reward_feed));
        for (const auto& [item, num] : products) totals[item] += num;
    }
    std::vector<Product> list;
    for (const auto& [item, num] : totals) list.push_back({.base_id = item, .num = num});
    return list;
}

void onVisitFeed() {
    if (!InfoDungeon::isHome() || !InfoHome::isSelf()) return;
    checkReward([](int visit_feed) {
        // A reset alone can also cause the settlement, and then visitors may have given nothing,
        // so 0 shows no message.
        if (visit_feed <= 0) return;
        POP_msg::open(StringUtil::replace(getSrcText("收获访客投喂[color=238,199,111]{1}[/color]点"), visit_feed));
    });
}

}
