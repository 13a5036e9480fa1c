/*
 * Mirrors the player's current room from server pushes and tells the interface about each change
 * through events. The push handlers alone fill the members and the countdown; `exit` and the
 * requests that enter a room empty them through `clear`. `init` must run first, since without its
 * listeners no push reaches the model.
 */
#include "model/tower/online_room.h"

#include "net/connection.h"
#include "runtime/notify.h"

#include <algorithm>
#include <map>

namespace OnlineRoom {
namespace {

/// The server's answer to a leave or a mark from a player in no room.
constexpr std::string_view kNotInRoom = "room_not_in";

/// By user id.
std::map<std::int64_t, Ref<proto::roomMember>> members;
// Holds a value until a cancel or `clear`; reaching the end time does not reset it.
std::optional<std::int64_t> countdownEnd;
// Not touched by `clear`, so it outlives the room until the next `setRoomID`.
std::optional<int> roomID;

void enter(const proto::room_enter& push) {
    // A repeated push for the same user replaces the whole record, the ready mark included.
    members[push.user_id] = make<proto::roomMember>(push);
    notify::dispatch(kPlayerChange);
}

void leave(const proto::room_exit_push& push) {
    members.erase(push.user_id);
    notify::dispatch(kPlayerChange);
}

void mark(const proto::room_ready_push& push) {
    if (const auto found = members.find(push.user_id); found != members.end()) found->second->is_ready = push.is_ready;
    notify::dispatch(kPlayerChange);
}

void startCountdown(const proto::room_countdown_start& push) {
    countdownEnd = push.time;
    notify::dispatch(kCountdownChange);
}

void cancelCountdown(const proto::room_countdown_cancel&) {
    countdownEnd.reset();
    notify::dispatch(kCountdownChange);
}

void roomCleared(const proto::room_clear&) {
    notify::dispatch(kClear);
}

}

void init() {
    Connection::listen<proto::room_enter>(enter);
    Connection::listen<proto::room_exit_push>(leave);
    Connection::listen<proto::room_ready_push>(mark);
    Connection::listen<proto::room_countdown_start>(startCountdown);
    Connection::listen<proto::room_countdown_cancel>(cancelCountdown);
    Connection::listen<proto::room_clear>(roomCleared);
}

void exit(OnSuccess onSuccess, OnSuccess onFailure) {
    Connection::request(
        proto::room_exit{},
        [onSuccess] {
            clear();
            onSuccess();
        },
        [onSuccess, onFailure](const std::string& err) {
            // A player whose line was lost has left the room at the server already.
            if (err != kNotInRoom) return onFailure();
            // Treated as a success, and emptied before the callback so that it already sees no
            // room.
            clear();
            onSuccess();
        });
}

void ready(int is_ready, OnReply<proto::room_ready> onSuccess, OnError onFailure) {
    Connection::request(proto::room_ready{.is_ready = is_ready}, onSuccess, onFailure);
}

std::vector<Ref<const proto::roomMember>> getList() {
    std::vector<Ref<const proto::roomMember>> list;
    // Walks the map by ascending user id, on which the stable sort below relies: users 1, 2 and 3
    // with times 20, 10 and 20 come out as 2, 1, 3.
    for (const auto& [id, member] : members) list.emplace_back(member);
    // Ties by user id, as the table is kept.
    std::ranges::stable_sort(list, {}, [](const Ref<const proto::roomMember>& member) { return *member->time; });
    return list;
}

Ref<const proto::roomMember> getMember(std::int64_t user_id) {
    const auto found = members.find(user_id);
    return found == members.end() ? nullptr : Ref<const proto::roomMember>(found->second);
}

std::optional<std::int64_t> getCountdown() {
    return countdownEnd;
}

// Raises no event, so a view that is still showing the members has to be refreshed by its caller.
void clear() {
    members.clear();
    countdownEnd.reset();
}

void setRoomID(int id) {
    roomID = id;
}

std::optional<int> getRoomID() {
    return roomID;
}

}
