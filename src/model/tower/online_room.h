#pragma once

#include "base/ref.h"
#include "net/reply.h"
#include "proto/tower.h"
#include "runtime/event_name.h"

#include <cstdint>
#include <optional>
#include <vector>

/// The room that the player is in, for a shared stage: its members, their ready marks and the countdown. Towers and
/// event stages enter rooms by requests of their own, and empty this model before each.
namespace OnlineRoom {

/// A member came, left or changed its mark; raised for every "room_ready", known member or not.
inline constexpr EventName kPlayerChange{"room_player_change"};
/// A countdown began or was called off.
inline constexpr EventName kCountdownChange{"room_countdown_change"};
/// The server closed the room. The members stay until the next enter or exit.
inline constexpr EventName kClear{"room_clear"};

void init();

/// Leaves the room; on success forgets the members and the countdown, also when the server answers that the player is
/// in no room. Both callbacks take nothing.
void exit(OnSuccess onSuccess = {}, OnSuccess onFailure = {});
/// Marks the player ready (1) or not (0).
void ready(int is_ready, OnReply<proto::room_ready> onSuccess = {}, OnError onFailure = {});

/// Earliest first, by `time`; ties by user id.
std::vector<Ref<const proto::roomMember>> getList();
/// The one of that user, absent when there is none.
Ref<const proto::roomMember> getMember(std::int64_t user_id);
/// The server time at which the countdown ends, while one runs.
std::optional<std::int64_t> getCountdown();
void clear();
/// The row of the sheet that the room was entered for; absent before the first.
void setRoomID(int roomID);
std::optional<int> getRoomID();

}
