#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "net/reply.h"
#include "proto/union.h"
#include "runtime/event_name.h"
#include "runtime/icon_manager.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace InfoBuilding {
struct Rows;
}
class Cell;

/// The guild.
namespace InfoUnion {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"union"};
inline constexpr DataTopic kAnswerTopic{"union_answer"};

/// Roles: a smaller id outranks a larger one.
enum UNION_OFFICIAL : int { LEADER = 1, LEADER_ASSISTANT = 2, MEMBER = 3 };

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
/// Takes the login's block as the whole guild state, and the building levels from it.
void onQuery(const proto::unionState& block);
/// Forgets the own guild's cached info; at every scene exit.
void clearOnScene();
void clearCache();

/// A cell of "union_config"; absent for a key it lacks.
Cell getConfig(const std::string& key);

bool hasUnion();
/// The guild record; absent before the login and while no guild was ever held.
Ref<const proto::unionInfo> getUnionInfo();
/// 0 without a guild.
std::int64_t getUnionID();
Ref<const proto::unionPrivate> getPrivateInfo();
/// 0 when none.
int getOfficial();
double getLastExitTime();
/// Whether the player's role holds that right of "union_power".
bool checkPower(const std::string& right);
const std::vector<proto::unionJoinRequest>& getJoinList();
void removeFromJoinList(std::int64_t user_id);
/// The own guild's last info, while it is young; absent otherwise.
Ref<const proto::union_info::Reply> getInfoCache();
/// Sets the levels of the centre, the training ground and the buff hall to 1.
void resetBuilding();
/// The level that the guild's building of that tag has; 0 without a guild or for an unknown tag.
int getBuildingLevel(int tag);
/// Writes the guild state to the developer log.
void showInfo();

bool inMap();
/// The name under which the members on the guild's base see each other: "union_" + the guild's id.
std::string getOnlineMapName();
/// Refreshing the buildings first; when that fails, the base is not entered and `onFailure` runs.
void enterMap(bool refreshBuilding = false, OnError onFailure = {});
/// Sends a player who stands on the base without a guild to the camp.
void checkLeaveMap();

/// The params of a founding or an edit, before `union_id`, `lang` and `join_need_check` are added.
struct Settings {
    std::string union_name;
    std::int64_t union_type = 0;
    std::string union_notice;
    IconManager::FlagChoice union_icon;
};

void create(const Settings& params, OnReply<proto::union_create> onSuccess = {}, OnError onFailure = {});
void modify(const Settings& params, OnReply<proto::union_modify> onSuccess = {}, OnError onFailure = {});
/// Leaves out what is absent.
void search(std::optional<std::int64_t> union_id, std::optional<std::string> union_name,
            std::optional<std::int64_t> union_type, OnReply<proto::union_list_query> onSuccess = {},
            OnError onFailure = {});
void getInfo(std::int64_t union_id, bool isSelf, OnReply<proto::union_info> onSuccess = {}, OnError onFailure = {});
/// Sends nothing without a guild.
void getSelfInfo(OnReply<proto::union_info> onSuccess = {}, OnError onFailure = {});
void join(std::int64_t union_id, OnReply<proto::union_join> onSuccess = {}, OnError onFailure = {});
void joinCancel(std::int64_t union_id, OnReply<proto::union_join> onSuccess = {}, OnError onFailure = {});
void joinPass(std::int64_t user_id, OnReply<proto::union_join_answer> onSuccess = {}, OnError onFailure = {});
void joinReject(std::int64_t user_id, OnReply<proto::union_join_answer> onSuccess = {}, OnError onFailure = {});
void exit(OnReply<proto::union_exit> onSuccess = {}, OnError onFailure = {});
void appoint(std::int64_t user_id, int official_title, OnReply<proto::union_appoint> onSuccess = {},
             OnError onFailure = {});
void kick(std::int64_t user_id, OnReply<proto::union_kick> onSuccess = {}, OnError onFailure = {});
void officialTransfer(std::int64_t user_id, OnReply<proto::union_official_transfer> onSuccess = {},
                      OnError onFailure = {});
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
