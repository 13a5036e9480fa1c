#pragma once

#include "model/equip/equip_ref.h"
#include "net/reply.h"
#include "proto/illusion.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <vector>

/// The looks that the player has unlocked for equipment. Changes are told as "illusion".
namespace InfoIllusion {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"illusion"};

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::illusionList& loaded);
void sync(const proto::illusion_sync& push);

void doIllusion(EquipId equip_id, int illusion_id, OnSuccess onSuccess = {}, OnError onFailure = {});
/// The rows of "illusion" that the piece may take.
std::vector<Row> getIllusionList(const proto::equipInfo& piece);
/// Whether the look is on offer for the piece's class, unlocked or not.
bool suits(const Row& look, const proto::equipInfo& piece);

}
