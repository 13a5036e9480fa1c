#pragma once

#include "base/ref.h"
#include "model/pet/pet_ref.h"
#include "net/reply.h"
#include "proto/pet.h"
#include "runtime/event_name.h"

/// The spots where eggs hatch. Changes are told as "pet_hatch", with the positions.
namespace InfoPetHatch {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"pet_hatch"};

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void sync(const proto::pet_hatch_sync& push);
void syncRemove(const proto::pet_hatch_sync_remove& push);

/// Absent until the spot has been bought. Its `base_id` is 0 while it is empty.
Ref<const proto::petHatchInfo> getByPos(int pos);
/// From 0 to 1.
double getHatchTime(int pos);
/// Until its egg is ready; never below 0.
double getSecondsLeft(int pos);
/// The spots that the player has.
int getHatchNum();
/// The eggs that are ready.
int countRedot();
/// The pet that the last `born` brought.
PetId perHatchID();

void create(int pos, OnSuccess onSuccess = {}, OnError onFailure = {});
void put(int pos, int item_id, OnReply<proto::pet_hatch_put> onSuccess = {}, OnError onFailure = {});
/// The request's `is_acc`.
enum class Haste { None = 0, Paid = 1, WithItem = 2 };
void born(int pos, Haste haste, OnReply<proto::pet_hatch_born> onSuccess = {}, OnError onFailure = {});

}
