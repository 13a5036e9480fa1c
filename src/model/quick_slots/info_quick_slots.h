#pragma once

#include "net/reply.h"
#include "proto/quick_slots.h"
#include "runtime/event_name.h"
#include "runtime/game_config.h"

#include <array>
#include <optional>
#include <set>
#include <vector>

/// The items of the map's quick slots, the runes to take along, and the active pet. Slots count from 1, and an empty
/// one holds 0. Changes are told as "quick_slots", with the fields' names.
namespace InfoQuickSlots {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"quick_slots"};

using RuneMap = std::array<int, GameConfig::rune_num>;

/// Forgets what an earlier start held, and listens for the pushes.
void init();
/// Forgets the slots and the kinds asked for, as before the first login: until the next record no slot is free.
void forget();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::quickSlotsInfo& loaded);
void sync(const proto::quick_slots_sync& push);

int get(int index);
void set(int index, int id, OnSuccess onSuccess = {}, OnError onFailure = {});
std::set<int> getItemMap();
std::optional<int> findItem(int itemID);
std::vector<int> getFreePosList();

/// The saved runes that the bag still holds, and in the other slots its other runes, kind after kind.
RuneMap getRuneMap();
/// Slots beyond the end of `runes` stay as they are.
void setRune(const std::vector<int>& runes, OnSuccess onSuccess = {}, OnError onFailure = {});

int getPetIndex();
/// In a stage with a fixed team this changes only the stage's own choice, and calls nothing.
void setPet(int index, OnSuccess onSuccess = {}, OnError onFailure = {});

}
