#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "net/reply.h"
#include "proto/union.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// The guild war of the guild model: the season's step by the calendar, the server's season record, and one operation
/// for each request of the war. Apart from the record it keeps nothing; every reply goes to the caller.
namespace InfoUnion {

/// The steps of a season, compared by value.
namespace UNION_WAR_STEP {
enum : int {
    INVALID = 0,
    ENROLL = 1,
    ROUND_SETTING = 100,
    ROUND_WATING_START = 101,
    ROUND_FIGHTING = 102,
    WAR_WATING_END = 998,
    WAR_END = 999,
};
}
inline constexpr int kWarRounds = 5;

struct WarStep {
    int step = UNION_WAR_STEP::INVALID;
    /// Whole server seconds at which this step ends or the next one begins.
    double next = 0;
    /// 1 to 5, during the rounds only.
    std::optional<int> round;
};

/// The season's step at whole server seconds `now` (the server passes its own zone).
WarStep warStepAt(double now);
/// At the server time.
WarStep checkUnionWarSeason();
/// Round 1 to 5's step at `now` and the end of that step; nothing outside 1 to 5, when its calendar type lacks exactly
/// three moments, or once its fight has ended.
std::optional<WarStep> checkRound(int round, double now);
/// The round's fight start, in the same cases as `checkRound`.
std::optional<double> getRoundTime(int round, double now);
/// Whether the step lies from ENROLL to WAR_WATING_END.
bool isWarStepInSeason(int step);

/// The last successful check's reply; absent before one.
Ref<const proto::unionWarSeason> warGetSeason();
/// Whether row `step` of "union_battle_step" bans `key`; a missing row bans nothing.
bool warStepBan(const std::string& key, int step);
/// The same over "gwar_step", for a guild boss step.
bool pveStepBan(const std::string& key, int step);

/// "巅峰赛区" for zone 0, else "{1}赛区"; nothing for a zone below 0, which the war does not have.
std::string zoneName(std::int64_t zone_id);
/// The name of bracket round 1 to 5: "{1}强", "半决赛", "决赛".
std::string roundName(int round);
/// How far a guild went with that many won rounds: "止步首轮", "{1}强", "亚军", "冠军".
std::string resultName(int winRounds);

/// The reply is stored before `onSuccess` runs; a failure keeps the previous record.
void warCheckSeason(OnReply<proto::union_war_check_season_enroll> onSuccess = {}, OnError onFailure = {});
void warEnroll(OnSuccess onSuccess = {}, OnError onFailure = {});
void getPrepareHero(OnReply<proto::union_war_get_prepare_hero> onSuccess = {}, OnError onFailure = {});
/// Both callbacks take nothing.
void setPrepareHero(std::vector<std::int64_t> hero_ids, OnSuccess onSuccess = {}, OnSuccess onFailure = {});
/// 1 takes the edit lock of the war setup, 0 gives it back.
void holdMutex(int flag, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Positions count from 1 in army order, each hero once.
void setHeroBattle(const std::vector<proto::unionWarHeroPos>& heroPosArr, OnSuccess onSuccess = {},
                   OnError onFailure = {});
/// Without a zone the server picks one.
void warViewZone(std::optional<std::int64_t> zone_id, OnReply<proto::union_war_view_zone_info> onSuccess = {},
                 OnError onFailure = {});
void warBuffList(OnReply<proto::union_war_battle_buff_list> onSuccess = {}, OnError onFailure = {});
void warBuffSave(std::vector<std::int64_t> ids, OnSuccess onSuccess = {}, OnError onFailure = {});
void warBattleInfo(std::int64_t battle_id, OnReply<proto::union_war_view_battle_info> onSuccess = {},
                   OnError onFailure = {});
/// The armies as they fought, the winner, the seed and the server's check value.
void warBattleReplay(std::int64_t battle_id, OnReply<proto::union_war_view_battle_replay> onSuccess = {},
                     OnError onFailure = {});
void warBet(std::int64_t battle_id, std::int64_t union_id, OnSuccess onSuccess = {}, OnError onFailure = {});
void warHistory(OnReply<proto::union_war_history> onSuccess = {}, OnError onFailure = {});
void triggerCheck(OnSuccess onSuccess = {}, OnError onFailure = {});
void triggerCheckPVE(OnSuccess onSuccess = {}, OnError onFailure = {});

}
