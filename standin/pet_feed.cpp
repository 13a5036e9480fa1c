/*
 * Runs the feeding spots where pets are given snacks and yield products after each feeding reset.
 * A spot counts the owner's points in feed and the visitors' in visit_feed. Settling joins the two
 * and, once a reset has passed, turns them into a waiting reward described by reward_pet_id,
 * reward_seed and reward_feed; claiming grants it and clears those fields. Settling happens only
 * when the owner sends a check, replaces a pet or takes one off, so the other requests show or
 * change a spot as it stands.
 */
#include "rules/pet_feed.h"
#include "proto/home.h"
#include "proto/notice.h"
#include "proto/pet.h"
#include "proto/user.h"
#include "runtime/game_config.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheet_util.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/pet.h"
#include "standin/records.h"

#include <algorithm>

namespace standin {
namespace {

using proto::petFeedInfo;

constexpr int kResetType = RefreshManager::TYPE::PET_FEED;
/// The server's notice that visitors have fed the host's pets.
constexpr int kVisitFedNotice = 700001;

/// The account's spots, one for each, made on first use. A spot's record id is unique among all accounts.
Field<std::vector<petFeedInfo>>& spotsOf(Account& account) {
    auto& spots = account.state<proto::petFeedState>().list;
    // Runs again if pet_feed_num has grown: findOrAdd keeps the spots there are and adds the
    // missing ones.
    if (spots->size() < static_cast<std::size_t>(GameConfig::pet_feed_num)) {
        for (int pos = 1; pos <= GameConfig::pet_feed_num; ++pos) {
            // Account 123 and spot 2 give 1232. This stays unique only while the positions have a
            // single digit.
            findOrAdd(spots, &petFeedInfo::pos, pos).id = account.id() * 10 + pos;
        }
    }
    return spots;
}

petFeedInfo& spotAt(Account& account, int pos) {
    petFeedInfo* spot = find(spotsOf(account), &petFeedInfo::pos, pos);
    require(spot != nullptr);
    return *spot;
}

/// Null when the pet has left the account meanwhile.
const proto::petInfo* findPet(Account& account, PetId id) {
    return find(account.state<proto::petState>().list, &proto::petInfo::id, id);
}

// True when a feeding reset lies between the given time and now, by the server's time zone offset.
bool resetSince(Account& account, std::int64_t before) {
    return RefreshManager::checkTimePassed(kResetType, static_cast<double>(account.now()), static_cast<double>(before),
                                           account.server().options().zoneOffset);
}

void pushSpot(Account& account, const petFeedInfo& spot) {
    account.push(proto::pet_feed_sync{.list = std::vector{spot}});
}

/// The points that a snack of the pet's row gives; refuses an item that the row does not list.
int snackPoints(int petRowID, int itemID) {
    const Row pet = rowOf("pet", petRowID);
    for (const Row& snack : SheetUtil::getColumnList(pet, {"snack_id_", "snack_point_"}, {"id", "point"})) {
        if (snack.integer("id") == itemID) return snack.integer("point");
    }
    refuse("pet_feed_no_snack");
}

/// Grants what waits, so that a new settlement never drops it.
std::vector<proto::serverReward> claim(Account& account, petFeedInfo& spot) {
    std::vector<ItemCount> items;
    // The products are not stored but worked out from the saved pet row, seed and points, so this
    // must come before those are cleared.
    const auto products = PetFeedRules::products(*spot.reward_pet_id, static_cast<double>(*spot.reward_seed),
                                                 static_cast<double>(*spot.reward_feed));
    for (const auto& [item, num] : products) items.push_back({item, num});
    // Zero marks that nothing waits; the callers test it before they claim.
    spot.reward_pet_id = 0;
    spot.reward_seed = 0;
    spot.reward_feed = 0;
    return items.empty() ? std::vector<proto::serverReward>{} : grant(account, items);
}

/// Takes in what visitors gave, and after a feeding reset turns the ended period into waiting products.
std::int64_t settle(Account& account, petFeedInfo& spot) {
    const std::int64_t given = *spot.visit_feed;
    // The visitors' points join first, so they count towards the period that may be closed below.
    // With feed 30 and visit_feed 20, the reward gets 50 and the call returns 20.
    spot.feed = *spot.feed + given;
    spot.visit_feed = 0;
    if (spot.pet_id != 0 && resetSince(account, *spot.reward_time)) {
        // A reward not yet collected is granted now, because its three fields are about to be
        // overwritten.
        if (spot.reward_pet_id != 0) claim(account, spot);
        const proto::petInfo* pet = findPet(account, *spot.pet_id);
        // Keeps the row id and not the pet's own id, so the reward can still be claimed after the
        // pet has gone. If the pet is gone already, the 0 means that the period yields nothing.
        spot.reward_pet_id = pet ? *pet->base_id : 0;
        spot.reward_seed = account.server().roll(1, 2147483646);
        spot.reward_feed = spot.feed;
        spot.feed = 0;
        // Set to now, so an absence over several resets is settled as a single period with a
        // single reward.
        spot.reward_time = account.now();
    }
    return given;
}

/// A pet may leave, or be replaced, only after the first feeding reset since it came.
void requireCanLeave(Account& account, const petFeedInfo& spot) {
    require(resetSince(account, *spot.start_time), "pet_feed_cannot_off");
}

void query(Account& account, const proto::pet_feed_query&, proto::pet_feed_query::Reply& reply) {
    reply.list = spotsOf(account);
}

void on(Account& account, const proto::pet_feed_on& request, proto::pet_feed_on::Reply&) {
    const proto::petInfo& pet = petOf(account, request.pet_id);
    petFeedInfo& spot = spotAt(account, request.pos);
    const auto& spots = *spotsOf(account);
    // Covers the chosen spot as well, so putting a pet where it already sits is refused and does
    // not restart its times.
    require(std::ranges::none_of(spots, [&](const petFeedInfo& other) { return other.pet_id == pet.id; }),
            "pet_feed_in_feed");
    if (spot.pet_id != 0) {
        requireCanLeave(account, spot);
        // Must run while the spot still names the old pet, or the reward would go by the new one.
        // Points that no reset has closed yet are dropped below.
        settle(account, spot);
    }
    spot.pet_id = pet.id;
    spot.start_time = account.now();
    // Starts the period anew, so a reset from before the pet came earns it nothing. The fields of
    // a waiting reward are left as they are.
    spot.reward_time = account.now();
    spot.feed = 0;
    spot.visit_feed = 0;
    pushSpot(account, spot);
}

void off(Account& account, const proto::pet_feed_off& request, proto::pet_feed_off::Reply&) {
    petFeedInfo& spot = spotAt(account, request.pos);
    require(spot.pet_id != 0);
    requireCanLeave(account, spot);
    settle(account, spot);
    // Only the pet and its points go; a reward that settle has just set aside stays until it is
    // claimed.
    spot.pet_id = 0;
    spot.feed = 0;
    pushSpot(account, spot);
}

void feedPet(Account& account, const proto::pet_feed_feed& request, proto::pet_feed_feed::Reply&) {
    petFeedInfo& spot = spotAt(account, request.pos);
    require(spot.pet_id != 0);
    const int points = snackPoints(static_cast<int>(*petOf(account, *spot.pet_id).base_id), request.item_id);
    // Only the points before the snack are tested, so the last one may overshoot: if full were
    // 100, a spot at 95 would still take a snack of 10 and reach 105.
    require(spot.feed + spot.visit_feed < PetFeedRules::kFullFeed, "pet_feed_full");
    pay(account, {{static_cast<int>(*request.item_id), 1}});
    spot.feed = *spot.feed + points;
    pushSpot(account, spot);
}

void visit(Account& account, const proto::pet_feed_visit& request, proto::pet_feed_visit::Reply& reply) {
    Account* host = account.server().findAccount(static_cast<std::int64_t>(request.user_id));
    // An account cannot visit itself, so visit_feed holds nothing but points from others.
    require(host != nullptr && host != &account, "home_no_home");
    auto& spots = spotsOf(*host);
    petFeedInfo* spot = find(spots, &petFeedInfo::id, request.id);
    require(spot != nullptr && spot->pet_id != 0);
    const std::int64_t baseID = petOf(*host, *spot->pet_id).base_id;
    // The visitor names the pet row they saw; if the pet has since been replaced or has changed
    // stage, the snack is refused before it is paid for.
    require(baseID == request.pet_base_id, "pet_feed_left");
    const int points = snackPoints(static_cast<int>(baseID), request.item_id);
    require(spot->feed + spot->visit_feed < PetFeedRules::kFullFeed, "pet_feed_full");
    pay(account, {{static_cast<int>(*request.item_id), 1}});
    // Kept apart from feed, so that the host's next check can report how much visitors gave.
    spot->visit_feed = *spot->visit_feed + points;
    pushSpot(*host, *spot);
    // The notice reads "{1} fed your pets": the visitor's name fills it.
    host->push(proto::notify_push{{.notice_id = kVisitFedNotice,
                                   .replace = std::vector<std::string>{*account.state<proto::userInfo>().nickname}}});
    // The reward is a fixed one for the visitor, whatever the points of the snack.
    reply.rewards = grant(account, {{configured("pet_feed_visit_reward"), configured("pet_feed_visit_reward_num")}});
}

void reward(Account& account, const proto::pet_feed_reward&, proto::pet_feed_reward::Reply& reply) {
    for (petFeedInfo& spot : spotsOf(account).edit()) {
        if (spot.reward_pet_id == 0) continue;
        // Collects the rewards of all spots into one reply, since claim handles one spot at a
        // time.
        for (const auto& rewarded : claim(account, spot)) reply.rewards.edit().push_back(rewarded);
        pushSpot(account, spot);
    }
}

void check(Account& account, const proto::pet_feed_check&, proto::pet_feed_check::Reply& reply) {
    std::int64_t given = 0;
    for (petFeedInfo& spot : spotsOf(account).edit()) {
        // Settling empties visit_feed, so a second check reports 0 unless visitors have fed the
        // pets in between.
        given += settle(account, spot);
        pushSpot(account, spot);
    }
    reply.visit_feed = given;
}

}

std::vector<proto::homeFeed> homeFeedsOf(Account& host) {
    std::vector<proto::homeFeed> feeds;
    for (const petFeedInfo& spot : *spotsOf(host)) {
        const proto::petInfo* pet = spot.pet_id != 0 ? findPet(host, *spot.pet_id) : nullptr;
        // A spot may still name a pet that the account no longer has; it is left out like an empty
        // one.
        if (pet == nullptr) continue;
        // Shows the sum of both counters, the same figure that the test for a full spot uses.
        feeds.push_back({.id = spot.id,
                         .pos = spot.pos,
                         .pet_base_id = pet->base_id,
                         .pet_quality = pet->quality,
                         .pet_name = pet->name,
                         .feed = spot.feed + spot.visit_feed});
    }
    return feeds;
}

void addPetFeeding(Server& server) {
    server.on<proto::pet_feed_query>(query);
    server.on<proto::pet_feed_on>(on);
    server.on<proto::pet_feed_off>(off);
    server.on<proto::pet_feed_feed>(feedPet);
    server.on<proto::pet_feed_visit>(visit);
    server.on<proto::pet_feed_reward>(reward);
    server.on<proto::pet_feed_check>(check);
}

}
