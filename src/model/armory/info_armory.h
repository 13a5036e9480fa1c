#pragma once

#include "model/hero/hero_ref.h"
#include "net/reply.h"
#include "proto/armory.h"
#include "runtime/event_name.h"

#include <string>
#include <vector>

/// The saved loadouts, by hero class and slot number. Changes are told as "armory".
namespace InfoArmory {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"armory"};

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::armoryList& loaded);
void sync(const proto::armory_sync& push);

/// Saves the four main pieces and the first card that the hero wears now.
void save(int index, const proto::heroInfo& hero, OnSuccess onSuccess = {}, OnError onFailure = {});
void setName(int index, const proto::heroInfo& hero, const std::string& name, OnSuccess onSuccess = {},
             OnError onFailure = {});

struct Slot {
    /// Absent for an empty or closed slot.
    Ref<const proto::armoryInfo> info;
    bool closed = false;
};

/// The slots that are shown for the hero's class, the open ones first.
std::vector<Slot> getList(const proto::heroInfo& hero);

}
