#pragma once

#include "base/callback.h"

#include "runtime/event_name.h"
#include "runtime/icon_manager.h"

#include <cstdint>
#include <optional>
#include <string>

namespace InfoBuilding {
struct Rows;
}

/// The guild.
namespace InfoUnion {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"union"};
inline constexpr DataTopic kAnswerTopic{"union_answer"};

bool hasUnion();
bool inMap();
/// The name under which the members on the guild's base see each other: "union_" + the guild's id.
std::string getOnlineMapName();
void enterMap(bool refreshBuilding = false);
bool checkPveOpen();
void pveQuery();

InfoBuilding::Rows getBuildingData(int tag);
void buildingLevelup(int tag, Callback<void()> onSuccess);
/// The guild's money or resource; 0 for any other item, and without a guild.
std::int64_t getResourceNum(int itemID);
/// From the guild war's enrolment to the end of its wait.
bool inWarSeason();

/// Whether join requests wait that the player may ratify.
bool hasJoinList();
/// Reloads them, for a player who may.
void checkJoinList(Callback<void()> onLoaded);
IconManager::FlagChoice getUnionIcon();

/// The player's guild as others see it.
struct UnionInfo {
    std::int64_t union_id = 0;
    std::string union_name;
    std::string lang;
    IconManager::FlagChoice union_icon;
};
/// Nothing outside a guild.
std::optional<UnionInfo> getUnionInfo();
/// Whether the guild war's season is at the step ENROLL.
bool isWarEnrolling();

/// The first step of a season of the guild war.
inline constexpr int ENROLL = 1;

/// The step that the season is in.
int checkUnionWarSeason();
int countRedotPve();

/// The building has reached the level of the guild's centre, which caps it.
bool isBaseLimited(int tag);

void warTriggerCheck();
void pveTriggerCheck();

}
