#pragma once

#include "base/ref.h"
#include "net/reply.h"
#include "proto/tower.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <cstdint>
#include <optional>
#include <vector>

/// The co-op towers: tower types with their seasons and reward runs, towers with their unlock levels, and the
/// requests that browse the open rooms and enter one.
namespace InfoTower {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"tower"};

/// The sheet that names tower rooms in an open-room entry.
inline constexpr const char* kRoomSheet = "tower";

void init();
void onQuery(const proto::towerInfo& record);
void sync(const proto::tower_sync& push);

/// Absent when the server has counted no run of that type.
Ref<const proto::towerType> getType(int type);

/// Whether the type's season is open now: always, without an `open_time`.
bool isTypeOpening(int type);
/// Whether the player's abyss level reaches the tower's `unlock_level`; an absent tower is closed.
bool isTowerOpening(int id);

struct Times {
    int used = 0;
    int most = 0;

    int left() const { return most - used; }
    bool operator==(const Times&) const = default;
};

/// The runs used of the type, never above its most, and its most.
Times getRewardTimes(int type);
/// Over the open types of the current chapter: the runs left and the most, summed.
Times getTotalTimes();

/// The "tower_type" rows of the current chapter: the open ones first, each group by id.
std::vector<Row> getTypeList();
/// The "tower" rows of the type by id; a peak tower only while the server's "peak" is 1.
std::vector<Row> getTowerList(int type);

// ---- Browsing and entering rooms

/// Starts hearing of open rooms; the answer holds those open now.
void enterUI(OnReply<proto::tower_enter_ui> onSuccess = {}, OnError onFailure = {});
/// Stops it. Both callbacks take nothing.
void leaveUI(OnSuccess onSuccess = {}, OnSuccess onFailure = {});

/// Each empties `OnlineRoom` before it asks. A private room of its own.
void create(int room_id, OnReply<proto::tower_enter_room> onSuccess = {}, OnError onFailure = {});
/// By its instance number, which its code spells.
void join(int room_id, std::int64_t inst_id, OnReply<proto::tower_enter_room> onSuccess = {}, OnError onFailure = {});
/// Any open room of that tower, or a new one.
void match(int room_id, OnReply<proto::tower_enter_room> onSuccess = {}, OnError onFailure = {});
/// What the three above send; an absent field is not sent.
void enter(int room_id, std::optional<std::int64_t> inst_id, std::optional<int> is_private,
           OnReply<proto::tower_enter_room> onSuccess = {}, OnError onFailure = {});

}
