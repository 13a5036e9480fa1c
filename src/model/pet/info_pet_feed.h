#pragma once

#include "base/value.h"
#include "model/pet/pet_ref.h"
#include "net/reply.h"
#include "proto/pet.h"
#include "runtime/event_name.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

/// The pets fed at the player's home, one spot each. The spots change only by push, and are told as "pet_feed".
namespace InfoPetFeed {

inline constexpr DataTopic kTopic{"pet_feed"};

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
/// Drops every spot and keeps the listed ones.
void onQuery(const proto::pet_feed_query::Reply& reply);
void sync(const proto::pet_feed_sync& push);

void on(int pos, PetId pet_id, OnReply<proto::pet_feed_on> onSuccess = {}, OnError onFailure = {});
void off(int pos, OnReply<proto::pet_feed_off> onSuccess = {}, OnError onFailure = {});
void feed(int pos, int item_id, OnReply<proto::pet_feed_feed> onSuccess = {}, OnError onFailure = {});
/// Feeds a pet in another player's home: `id` is the host's spot record, `user_id` the host.
void feedVisit(std::int64_t id, int pet_base_id, int item_id, std::int64_t user_id,
               OnReply<proto::pet_feed_visit> onSuccess = {}, OnError onFailure = {});
void getReward(OnReply<proto::pet_feed_reward> onSuccess = {}, OnError onFailure = {});
/// Asks the server to settle only where there is something to settle: a spot with a known pet that visitors have fed
/// or that a feeding reset has passed since its last settlement. Otherwise nothing is sent and nothing is called.
void checkReward(Callback<void(int visit_feed)> onSuccess = {}, OnError onFailure = {});

/// Absent for a spot that the server has not listed.
Ref<const proto::petFeedInfo> getData(int pos);

struct Spot {
    int pos = 0;
    Ref<const proto::petFeedInfo> data;
};
/// One entry for each spot, 1 to `pet_feed_num`, held or not.
std::vector<Spot> getList();
/// The spot that holds the pet.
std::optional<int> inFeed(PetId pet_id);
std::set<PetId> getFeedMap();
/// The spot holds a pet that a feeding reset has passed since it was put on.
bool canOff(int pos);

/// A pet walking in a home: its species, and the spot entry that its ring hands to the snack screen. `petInfo` is the
/// pet's record in the player's own home, and empty in another's.
struct FedPet {
    int base_id = 0;
    Value feedData;
    PetRef petInfo;
};
/// The fed pets whose record is known and whose species the sheet has.
std::vector<FedPet> getPetList();

struct Product {
    int base_id = 0;
    int num = 0;
};
/// The products waiting to be claimed, drawn from each spot's seed; by rising item id.
std::vector<Product> rewardList();

/// The server's notice that visitors have fed: in the player's own home, settles and says how much they gave.
void onVisitFeed();

}
