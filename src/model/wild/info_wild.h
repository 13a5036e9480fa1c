#pragma once

#include "net/reply.h"
#include "proto/records/dungeon.h"
#include "proto/records/wild.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <optional>
#include <variant>
#include <vector>

namespace proto {
struct wild_sync;
}

/// The wild map: the stars cleared at each spot, the ladders of stars that the sheets give, and the battles of stars.
/// Changes are told as "wild".
namespace InfoWild {

inline constexpr DataTopic kTopic{"wild"};

/// The kinds of battle that a star starts.
enum BattleKind { DUNGEON = 1, TD = 2 };

void init();
void onQuery(const proto::wildInfo& reply);
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void sync(const proto::wild_sync& push);

/// 0 for a spot without a record.
int getCurrentStar(int spotID);
/// By ascending `star`; empty for a spot without stars.
const std::vector<Row>& getSpotStarList(int spotID);
/// An empty row when the spot has no star of that number.
Row getSpotStarData(int spotID, int star);
std::optional<int> getSpotID(int chapter, const std::string& spotTag);

/// The highest star that the abyss level reached offers: the star number itself is held against the level.
int getMaxStar(int spotID);

struct StarDisplay {
    /// More stars are on offer than have been cleared.
    bool opening = false;
    /// The next star to fight.
    int star = 0;
};
StarDisplay getStarDisplay(int spotID);

struct SpotGrowth {
    bool hasGrowth = false;
    /// Absent for a spot without growth.
    std::optional<int> itemID;
    std::int64_t perHour = 0;
};
SpotGrowth getSpotGrowth(int spotID);

/// What a star's battle leads into.
using BattleEntry = std::variant<proto::dungeonRun, proto::wildTdStage>;
using OnBattle = Callback<void(BattleKind kind, const BattleEntry& result)>;
/// Closes the curtain before `onSuccess`; the map's story script has ended by the time either callback runs.
void spotBattle(int spotID, int starID, OnBattle onSuccess = {}, OnError onFailure = {});

/// Has the server top the growth items up to the stars reached.
void checkGrowth(OnSuccess onSuccess = {}, OnError onFailure = {});

}
