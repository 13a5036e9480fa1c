/*
 * Holds the hatching spots by position and measures each egg against the clock. Queries and pushes
 * supply the start and end times; progress and time left are worked out anew on every call, so a
 * display has to ask again to see them move. `born` also remembers the pet it brought, for
 * `perHatchID`.
 */
#include "model/pet/info_pet_hatch.h"

#include "model/record_store.h"
#include "net/connection.h"
#include "runtime/manager_info.h"
#include "runtime/time.h"

namespace InfoPetHatch {
namespace {

using proto::petHatchInfo;

RecordStore<petHatchInfo, &petHatchInfo::pos> spots;
// Stays 0 until the first `born` reply; a query does not reset it, and a failed request leaves the
// earlier id.
PetId lastHatched = 0;

double progressOf(const petHatchInfo& spot) {
    // Each as a double first: their difference may not fit 64 bits.
    const double duration = static_cast<double>(*spot.end_time) - static_cast<double>(*spot.start_time);
    // A span of zero or less counts as finished, which also avoids dividing by zero. Otherwise a
    // start of 100, an end of 300 and a clock at 150 give 0.25.
    if (duration <= 0) return 1;
    return std::clamp((Time::now() - static_cast<double>(*spot.start_time)) / duration, 0.0, 1.0);
}

}

void init() {
    Connection::listen<proto::pet_hatch_sync>(sync);
    Connection::listen<proto::pet_hatch_sync_remove>(syncRemove);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    const auto loaded = [onSuccess](const proto::pet_hatch_query::Reply& reply) {
        spots.replace(reply.list);
        onSuccess();
    };
    Connection::request(proto::pet_hatch_query{}, loaded, onFailure);
}

void sync(const proto::pet_hatch_sync& push) {
    ManagerInfo::dataChange(InfoPetHatch::kTopic, spots.merge(*push.list));
}

void syncRemove(const proto::pet_hatch_sync_remove& push) {
    // The push lists whole records, while the store removes by key, so the positions are taken out
    // first.
    std::vector<std::int64_t> positions;
    for (const petHatchInfo& spot : push.list) positions.push_back(*spot.pos);
    ManagerInfo::dataChange(InfoPetHatch::kTopic, spots.remove(positions));
}

Ref<const petHatchInfo> getByPos(int pos) {
    return spots.find(pos);
}

double getHatchTime(int pos) {
    const auto spot = spots.find(pos);
    return spot ? progressOf(*spot) : 0;
}

double getSecondsLeft(int pos) {
    const auto spot = spots.find(pos);
    // A missing spot also gives 0, the same as a ready egg; `getByPos` tells the two apart.
    return spot ? std::max(0.0, static_cast<double>(*spot->end_time) - Time::now()) : 0;
}

int getHatchNum() {
    return spots.size();
}

int countRedot() {
    // Progress alone is not enough: an empty spot whose times are equal would come out as 1, so
    // the spot must hold an egg too.
    const auto isReady = [](const petHatchInfo& spot) { return spot.base_id != 0 && progressOf(spot) >= 1; };
    return static_cast<int>(spots.select(isReady).size());
}

PetId perHatchID() {
    return lastHatched;
}

void create(int pos, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::pet_hatch_create{.pos = pos}, onSuccess, onFailure);
}

void put(int pos, int item_id, OnReply<proto::pet_hatch_put> onSuccess, OnError onFailure) {
    Connection::request(proto::pet_hatch_put{.pos = pos, .item_id = item_id}, onSuccess, onFailure);
}

void born(int pos, Haste haste, OnReply<proto::pet_hatch_born> onSuccess, OnError onFailure) {
    const auto answered = [onSuccess](const proto::pet_hatch_born::Reply& reply) {
        // Set before the callback, so that `perHatchID` already gives the new pet inside it.
        lastHatched = reply.id;
        onSuccess(reply);
    };
    Connection::request(proto::pet_hatch_born{.pos = pos, .is_acc = static_cast<int>(haste)}, answered, onFailure);
}

}
