#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "model/item/item_count.h"
#include "net/reply.h"
#include "proto/union.h"
#include "runtime/event_name.h"
#include "runtime/icon_manager.h"
#include "runtime/row.h"
#include "ui/style.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace InfoBuilding {
struct Rows;
}
class Cell;
class ShopProvider;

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
/// Whether join requests wait that the player may ratify.
bool hasJoinList();
/// Reloads them, for a player who may.
void checkJoinList(Callback<void()> onLoaded);
IconManager::FlagChoice getUnionIcon();
/// A record's flag, with the ids that it lacks left absent.
IconManager::FlagChoice flagOf(const proto::unionIcon& icon);

// ---- The guild war (info_union_war.cpp; the rest in info_union_war.h)

/// From the guild war's enrolment to the end of its wait, by the calendar.
bool inWarSeason();
/// Whether the calendar stands in the guild war's enrolment.
bool isWarEnrolling();
/// Tells the server that the player has entered a map; nothing comes back.
void warTriggerCheck();
void pveTriggerCheck();

/// Drops what a new login must fetch again: the member shop's and the funds shop's goods, the guild boss data and the
/// ranking caches.
void clearOnReconnect();

// ---- Buildings (union_buildings.cpp)

/// The building has reached the level of the guild's centre, which caps it; never the centre itself.
bool isBaseLimited(int tag);
/// At the guild's level of the building unless another is given; false when that row does not exist.
InfoBuilding::Rows getBuildingData(int tag, std::optional<int> level = {});
/// Whether the guild has reached the level of that row of "building"; absent for an unknown row.
std::optional<bool> getBuildingFin(int id);
struct BuildingFin {
    bool fin = false;
    Row row;
};
std::optional<BuildingFin> getBuildingFinAndCsv(int id);
/// Reloads the own guild's info before `onSuccess`.
void buildingLevelup(int tag, OnSuccess onSuccess = {}, OnError onFailure = {});
void buildingInfoAll(OnReply<proto::union_all_building_info> onSuccess = {}, OnError onFailure = {});

// ---- The training ground

/// The `UNION_MONO` rows of levels 1 to the guild's, in level order: one stage choice each.
std::vector<Row> getMonoList();
/// `heroID` only for the one-hero stage. By the time `onSuccess` runs the cover is closed and the run's title set.
void enterMonoStage(int building_id, bool isSolo, std::optional<std::int64_t> heroID,
                    Callback<void(const proto::dungeonRun&)> onSuccess = {}, OnError onFailure = {});

// ---- Buffs

struct BuffGroup {
    int group = 0;
    /// The highest level studied; 0 when none.
    int level = 0;
    int max = 0;
    /// When the group's switched-on buff ends, in server seconds; 0 when none.
    double open = 0;
};
struct BuffList {
    std::vector<BuffGroup> groups;
    /// How many have a level above 0.
    int studied = 0;
};

void initBuff();
int getBuffMaxLevel(int group);
/// Absent when the group has no such level.
Row getBuffCsv(int group, int level);
BuffList getBuffList();
/// How many buffs may run at once; absent while the buff hall has no row at the guild's level.
std::optional<int> getBuffOpenMax();
std::optional<ItemCount> getBuffOpenCost();
/// `buff_id` is the row of the level to study.
void buffStudy(int buff_id, OnReply<proto::union_study_buff> onSuccess = {}, OnError onFailure = {});
/// `buff_id` is the row of the studied level.
void buffOpen(int buff_id, OnReply<proto::union_open_buff> onSuccess = {}, OnError onFailure = {});
/// Replaces the guild's buffs with the reply's, quietly.
void refreshBuffInfo(OnReply<proto::union_buff_info> onSuccess = {}, OnError onFailure = {});

// ---- Funds and donations

/// 0 without a member record.
std::int64_t getMyContribution();
/// The guild's money and resources as the items of "union_coin" and "union_res".
std::vector<ItemCount> getUnionRes();
/// The guild's money or resource; 0 for any other item, and without a guild.
std::int64_t getResourceNum(int itemID);
struct CostCheck {
    bool covered = true;
    /// What is missing of each entry that is not covered.
    std::vector<ItemCount> shortfalls;
};
CostCheck checkCost(const std::vector<ItemCount>& costs);
struct DonateEntry {
    int base_id = 0;
    /// The member's donations of the item in this period; absent when none.
    std::optional<proto::unionContribution> info;
};
/// One for each row of "union_resource", in id order.
std::vector<DonateEntry> getDonateList();
void donate(const std::vector<ItemCount>& items, OnReply<proto::union_contribution> onSuccess = {},
            OnError onFailure = {});

// ---- The funds shop, which no ring opens

/// Fetches the goods once in a connection; a failed fetch calls nothing.
void getUnionShopList(Callback<void(const std::vector<proto::unionShopGoods>&)> callback);
/// The held goods that "union_shop" knows, by rising goods id.
std::vector<proto::unionShopGoods> getUnionShopItems();
/// By the time `onSuccess` runs, the held goods show the purchase.
void unionShopbuy(int goods_id, OnReply<proto::union_shop_buy> onSuccess = {}, OnError onFailure = {});

// ---- The member shop, which the shared shop screen shows

/// Its data-change name is "union_member".
ShopProvider& memberShop();

// ---- The log

struct LogLine {
    std::string text;
    std::vector<std::string> params;
    /// One for each parameter.
    std::vector<LabelStyle> styles;
};
/// Never fails: a record that lacks what its type needs gives the text without parameters.
LogLine getLogDesc(const proto::unionLog& record);

// ---- The guild boss (union_pve.cpp)

/// Compared by value.
enum UNION_PVE_STEP : int {
    INVALID = 0,
    PREPARE = 1,
    BOSS1 = 100,
    BOSS2 = 200,
    BOSS3 = 300,
    WATING_END = 998,
    END = 999,
};

/// Absent before the first query.
Ref<const proto::unionPve> getPveData();
/// The server's step; INVALID without data.
int pveStep();
/// Boss 1 to 3, by the server's step.
bool isBossOpen(int index);
int pveSupportMax();
int getBossTimes();
/// The reward rows reached and not claimed.
int countRedotPve();
/// The step by the calendar.
int pveSeason();
/// Whether the server time lies in boss 1, 2 or 3's window.
bool checkBossStep(int bossStep);
/// By the calendar unless a step is given; always in developer builds.
bool checkPveOpen(std::optional<int> step = {});

void pveQuery(OnReply<proto::union_pve_query> onSuccess = {}, OnError onFailure = {});
void pveNormal(int stage_id, Callback<void(const proto::dungeonRun&)> onSuccess = {}, OnError onFailure = {});
void pveBoss(int stage_id, bool isEmu, OnReply<proto::union_pve_challenge_boss> onSuccess = {}, OnError onFailure = {});
void getActiveReward(int id, OnReply<proto::union_pve_get_active_reward> onSuccess = {}, OnError onFailure = {});
void pveRecord(int stage_id, OnReply<proto::union_pve_boss_challenge_record> onSuccess = {}, OnError onFailure = {});
void pveReplay(int stage_id, std::int64_t battle_id, OnReply<proto::union_pve_boss_challenge_replay> onSuccess = {},
               OnError onFailure = {});
void syncPveInfo(const proto::union_pve_info_sync& push);

// Rankings: without a stage id, the overall one.

/// One entry, as the server sent it: an overall one or a boss's.
struct RankEntry {
    int rank = 0;
    std::variant<proto::unionPveRank, proto::unionPveBossRank> data;
};
struct RankingCache {
    std::map<int, RankEntry> ranks;
    std::set<int> pagesInFlight;
    /// The local clock when each page's reply came.
    std::map<int, double> fetchTimes;
    int amount = 0;
    int self_rank = 0;
    int self_points = 0;
};
struct MyRank {
    int rank = 0;
    int points = 0;
};

void startRanking(std::optional<int> stage_id, Callback<void(const proto::unionRankStart&)> onSuccess = {},
                  OnError onFailure = {});
/// Pages count from 1; nothing is sent beyond "union_pve_rank_max".
void getRanking(std::optional<int> stage_id, int page, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Absent while the page is missing or stale, which it then asks for.
const RankEntry* getRankingData(std::optional<int> stage_id, int rank);
MyRank getMyRank(std::optional<int> stage_id);
int getRankingAmount(std::optional<int> stage_id);
RankingCache& prepareRanking(std::optional<int> stage_id);
void clearRanking(std::optional<int> stage_id);

}
