#pragma once

#include "net/reply.h"
#include "runtime/event_listener.h"

#include <optional>
#include <string>
#include <vector>

namespace proto {
struct droppedItem;
struct eventCompletion;
struct eventLoot;
struct lootSlot;
}

/// What the run tells the server of its events (dungeon_reports.cpp). An event is done only when the server says so.
namespace InfoDungeon {

/// Carries the event's index.
inline constexpr Signal<int> kEventFin{"event_fin"};

using OnCompletion = Callback<void(const proto::eventCompletion&)>;

struct ReportOptions {
    bool isDrama = false;
    bool isRetry = false; ///< Sends the last report again.
    /// On a refusal that no resend can change: a rejected hash, or a report that the server calls a wrong request.
    OnError onRefusedForGood;
};

/// Reports a won fight. One without an event (index 0) succeeds at once; with the party down the defeat shows instead.
/// Of the replies to one report and its resends, only the first success counts.
void finishMonster(int eventIndex, OnCompletion onSuccess = {}, OnError onFailure = {},
                   const ReportOptions& options = {});
void finishMonsterYD(int maxClass, int eventIndex, OnCompletion onSuccess = {}, OnError onFailure = {},
                     const ReportOptions& options = {});
void finishMonsterDrama(int eventIndex, OnCompletion onSuccess = {}, OnError onFailure = {});
std::string getBattleHash(int eventIndex, bool isDrama = false);
void onEventComplete(int eventIndex, const proto::eventCompletion& reply);
void onEventsetSelect(int eventIndex, int eventsetIndex);

void getGatherInfo(int eventIndex, std::optional<int> eventsetIndex,
                   Callback<void(const proto::eventLoot&)> onSuccess = {}, OnError onFailure = {});
/// `bagInfo` is the bag as the player has filled it; absent where there is no choice.
void getGather(int eventIndex, const std::optional<std::vector<proto::lootSlot>>& bagInfo,
               std::optional<int> eventsetIndex, OnCompletion onSuccess = {}, OnError onFailure = {});
void getShrine(int eventIndex, std::optional<int> eventsetIndex, OnCompletion onSuccess = {}, OnError onFailure = {});
/// Picks up what the monsters of an event have dropped.
void getDropItem(int eventIndex, const std::vector<proto::droppedItem>& items, OnSuccess onSuccess = {},
                 OnError onFailure = {});

/// Whether the event that was completed last asks for that guide.
bool checkGuide(int id);

struct Passed {
    bool isPassed = false;
    int count = 0;
    int total = 0;
};
Passed isPassed();

}
