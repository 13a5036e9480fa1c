// The guild boss: its calendar, its data and push, the challenges, the rankings and the records of fights.

#include "base/wire/record.h"
#include "model/union/info_union.h"
#include "model/union/union_state.h"
#include "net/connection.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/manager_info.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"

#include <algorithm>
#include <limits>

namespace InfoUnion {
namespace {

namespace RT = RefreshManager::TYPE;

/// Absent before the first query.
Ref<proto::unionPve> pveData;
/// Without a stage id, the overall ranking.
std::map<std::optional<int>, RankingCache> rankings;

// The server's numbers have 64 bits and are kept here as int. Clamping to this limit before the
// cast keeps an oversized value from turning into an unrelated one.
constexpr std::int64_t kMostInt = std::numeric_limits<int>::max();

int configInt(const char* key) {
    return getConfig(key).integer();
}

// Counts from 1 and relies on the three boss types having consecutive values: index 1 is
// `UNION_PVE_BOSS1` itself and index 3 lies two above it.
constexpr int bossType(int index) {
    return RT::UNION_PVE_BOSS1 + index - 1;
}

// Ranks and pages both count from 1. With 20 ranks to a page, rank 20 is on page 1 and rank 21 on
// page 2.
int pageOf(int rank) {
    return (rank - 1) / GameConfig::ranking_page + 1;
}

template <class Entry>
void fillPage(RankingCache& cache, int start, const std::vector<Entry>& list) {
    // The entries carry no rank that is read here; it follows from their place in the list, so the
    // list must begin at `start`. A short list leaves the remaining ranks as they were.
    int rank = start;
    for (const Entry& entry : list) {
        // Entries past the page's size are another page's, which is asked for on its own.
        if (rank >= start + GameConfig::ranking_page) break;
        cache.ranks[rank] = RankEntry{.rank = rank, .data = entry};
        ++rank;
    }
}

/// A page whose request failed holds not even its first rank. Its fetch time keeps the look-ups of an open ranking
/// from asking again on every frame; a ranking opened again asks for it at once.
void forgetFailedPages(RankingCache& cache) {
    // Tests the first rank of each stamped page: with 20 to a page, page 3 is forgotten unless
    // rank 41 is held.
    std::erase_if(cache.fetchTimes, [&](const auto& page) {
        return !cache.ranks.contains((page.first - 1) * GameConfig::ranking_page + 1);
    });
}

/// Stamps the page, failed or not, and fills it on success.
template <class Reply>
Callback<void(const Reply&)> pageFiller(std::optional<int> stage_id, int page, int start, OnSuccess onSuccess,
                                        OnError onFailure) {
    return [=](const Reply& reply) {
        // The cache is looked up when the reply arrives instead of being captured, since
        // `forgetPve` may have destroyed the earlier one while the request was on its way.
        RankingCache& cache = prepareRanking(stage_id);
        // Must happen before the error check: a failed page left in flight would block
        // `getRankingData` from asking for it again.
        cache.pagesInFlight.erase(page);
        cache.fetchTimes[page] = Time::time();
        // The requests are made without a failure callback of their own, so an error arrives here
        // as a reply and is passed on after the stamp.
        if (reply.err.has()) return onFailure(reply.err);
        fillPage(cache, start, *reply.list);
        onSuccess();
    };
}

}

// Destroys the cached rankings too, so no reference from `prepareRanking` or pointer from
// `getRankingData` may be kept across this call.
void forgetPve() {
    pveData = nullptr;
    rankings.clear();
}

// ---- What the data and the calendar say

Ref<const proto::unionPve> getPveData() {
    return pveData;
}

// The step as the server last told it, unlike `pveSeason`, which works it out from the calendar.
int pveStep() {
    return pveData ? static_cast<int>(*pveData->step) : INVALID;
}

// The step values of the bosses are multiples of `BOSS1`, so boss 2 is open when the step equals
// twice that value.
bool isBossOpen(int index) {
    return pveStep() == BOSS1 * index;
}

int pveSupportMax() {
    const int step = pveStep();
    // Tested from the latest boss down, because a step at or past `BOSS3` also passes the test for
    // `BOSS2`.
    if (step >= BOSS3) return configInt("union_pve_boss3_support_max");
    if (step >= BOSS2) return configInt("union_pve_boss2_support_max");
    return configInt("union_pve_boss1_support_max");
}

int getBossTimes() {
    int used = 0;
    // Both the count and its time are needed. Without the time nobody could tell whether the count
    // belongs to the current period, so no attempt counts as used.
    if (pveData && pveData->challenge_boss_times.has() && pveData->challenge_boss_time.has()) {
        const auto last = static_cast<double>(*pveData->challenge_boss_time);
        // The stored count is not cleared locally. Once a refresh moment has passed since the last
        // challenge it is taken as 0, even before the server sends new data.
        const bool reset = RefreshManager::checkTimePassed(RT::UNION_PVE_REFRESH_CHALLENGE_TIMES, Time::now(), last);
        used = reset ? 0 : static_cast<int>(std::clamp<std::int64_t>(pveData->challenge_boss_times, 0, kMostInt));
    }
    // Never fewer than none, nor more than a day gives.
    return std::max(0, configInt("union_pve_boss_times") - used);
}

int countRedotPve() {
    if (!pveData) return 0;
    int count = 0;
    // A reward's flag bit follows the place of its row in the sheet, not the row's id: the first
    // row is bit 0 and the third is bit 2. Adding or moving rows shifts which flag each one reads.
    int bit = 1;
    for (const Row& row : CsvParser::getCsvList("gwar_achieve_reward")) {
        const bool claimed = ((*pveData->active_reward_flag >> (bit - 1)) & 1) != 0;
        // Reaching the points exactly is enough. With 100 points, rows at 50 and 100 count unless
        // claimed, and one at 150 does not.
        if (pveData->active_point >= row.integer64("point") && !claimed) ++count;
        ++bit;
    }
    return count;
}

bool checkBossStep(int bossStep) {
    if (bossStep < 1 || bossStep > 3) return false;
    const double now = Time::now();
    const RefreshManager::Section window = RefreshManager::getSection(bossType(bossStep), now);
    // Needs a start and an end moment; with fewer the boss counts as closed. Both ends belong to
    // the window.
    return window.moments.size() >= 2 && now >= window.moments[0] && now <= window.moments[1];
}

int pveSeason() {
    const double now = Time::now();
    const RefreshManager::Section prepare = RefreshManager::getSection(RT::UNION_PVE_PREPARE, now);
    // The order of these tests carries the result: each one takes for granted that the earlier
    // ones did not match.
    if (now < prepare.nextMoment) return INVALID;
    if (now <= prepare.lastRowMoment) return PREPARE;
    // The bosses are tried in order and the first open window wins, so a moment shared by two
    // windows belongs to the earlier boss.
    for (const int boss : {1, 2, 3}) {
        if (checkBossStep(boss)) return BOSS1 * boss;
    }
    // Reached when no boss window holds the moment; the end section alone then decides between
    // `END` and `WATING_END`.
    return now >= RefreshManager::getSection(RT::UNION_PVE_END, now).nextMoment ? END : WATING_END;
}

bool checkPveOpen(std::optional<int> step) {
    if (DEV_MODE) return true;
    const int at = step.value_or(pveSeason());
    // Both ends count as open. Without a given step the calendar is asked, so the answer does not
    // depend on `pveQuery` having run.
    return at >= PREPARE && at <= WATING_END;
}

// ---- Requests

void pveQuery(OnReply<proto::union_pve_query> onSuccess, OnError onFailure) {
    const auto loaded = [onSuccess](const proto::union_pve_query::Reply& reply) {
        // Each query replaces the data as a whole. This comes before the notice and `onSuccess`,
        // so that listeners read the new data.
        pveData = make<proto::unionPve>(reply);
        ManagerInfo::dataChange(kTopic);
        onSuccess(reply);
    };
    Connection::request(proto::union_pve_query{}, loaded, onFailure);
}

void pveNormal(int stage_id, Callback<void(const proto::dungeonRun&)> onSuccess, OnError onFailure) {
    const auto entered = [onSuccess](const proto::union_pve_challenge_normal_stage::Reply& reply) {
        enterStageOf(reply.dungeon_result, onSuccess);
    };
    Connection::request(proto::union_pve_challenge_normal_stage{.stage_id = stage_id}, entered, onFailure);
}

void pveBoss(int stage_id, bool isEmu, OnReply<proto::union_pve_challenge_boss> onSuccess, OnError onFailure) {
    // An emulated fight is sent as type 0 and a real one as type 1.
    Connection::request(proto::union_pve_challenge_boss{.stage_id = stage_id, .fight_type = isEmu ? 0 : 1}, onSuccess,
                        onFailure);
}

void getActiveReward(int id, OnReply<proto::union_pve_get_active_reward> onSuccess, OnError onFailure) {
    Connection::request(proto::union_pve_get_active_reward{.id = id}, onSuccess, onFailure);
}

void pveRecord(int stage_id, OnReply<proto::union_pve_boss_challenge_record> onSuccess, OnError onFailure) {
    Connection::request(proto::union_pve_boss_challenge_record{.stage_id = stage_id}, onSuccess, onFailure);
}

void pveReplay(int stage_id, std::int64_t battle_id, OnReply<proto::union_pve_boss_challenge_replay> onSuccess,
               OnError onFailure) {
    Connection::request(proto::union_pve_boss_challenge_replay{.stage_id = stage_id, .battle_id = battle_id}, onSuccess,
                        onFailure);
}

void syncPveInfo(const proto::union_pve_info_sync& push) {
    // A push holds only changes, so before the first query there is nothing to merge it into and
    // it is dropped; the notice goes out in both cases.
    if (pveData) proto::merge(*pveData, push);
    ManagerInfo::dataChange(kTopic);
}

// ---- Rankings

void startRanking(std::optional<int> stage_id, Callback<void(const proto::unionRankStart&)> onSuccess,
                  OnError onFailure) {
    const auto started = [stage_id, onSuccess](const proto::unionRankStart& reply) {
        RankingCache& cache = prepareRanking(stage_id);
        // No page past the ranking's length is ever asked for, and a rank below the first is none.
        cache.amount = static_cast<int>(std::clamp<std::int64_t>(reply.amount, 0, configInt("union_pve_rank_max")));
        cache.self_rank = static_cast<int>(std::clamp<std::int64_t>(reply.self_rank, 0, kMostInt));
        // Points may be negative, unlike the rank and the amount, so the range is the same on both
        // sides of 0.
        cache.self_points = static_cast<int>(std::clamp<std::int64_t>(reply.self_points, -kMostInt, kMostInt));
        // Done before `onSuccess`, so that the first look-ups of the opened ranking can already
        // ask for the failed pages.
        forgetFailedPages(cache);
        onSuccess(reply);
    };
    // The overall ranking and a boss's ranking are different requests with the same handling. The
    // generic lambdas let either reply type reach `started`.
    if (!stage_id) {
        return void(Connection::request(
            proto::union_pve_ranking_start{}, [started](const auto& reply) { started(reply); }, onFailure));
    }
    Connection::request(
        proto::union_pve_boss_ranking_start{.stage_id = *stage_id}, [started](const auto& reply) { started(reply); },
        onFailure);
}

void getRanking(std::optional<int> stage_id, int page, OnSuccess onSuccess, OnError onFailure) {
    const int start = (page - 1) * GameConfig::ranking_page + 1;
    // A page before the first or past the longest ranking ends here silently: neither callback
    // runs. With 20 to a page and a maximum of 100, page 5 starts at 81 and is asked for, while
    // page 6 starts at 101 and is not.
    if (page < 1 || configInt("union_pve_rank_max") < start) return;
    // Marked before the request goes out, so look-ups made while it is under way do not send it
    // again; `pageFiller` removes the mark.
    prepareRanking(stage_id).pagesInFlight.insert(page);
    if (!stage_id) {
        using Reply = proto::union_pve_ranking::Reply;
        return void(Connection::request(proto::union_pve_ranking{.start_index = start},
                                        pageFiller<Reply>(stage_id, page, start, onSuccess, onFailure)));
    }
    using Reply = proto::union_pve_boss_ranking::Reply;
    Connection::request(proto::union_pve_boss_ranking{.stage_id = *stage_id, .start_index = start},
                        pageFiller<Reply>(stage_id, page, start, onSuccess, onFailure));
}

// Meant to be called again on later frames: it returns what is held and fresh, otherwise starts
// the load and returns null for now. The pointer leads into the cache and ends with
// `clearRanking`.
const RankEntry* getRankingData(std::optional<int> stage_id, int rank) {
    RankingCache& cache = prepareRanking(stage_id);
    const int page = pageOf(rank);
    const auto fetched = cache.fetchTimes.find(page);
    const bool fresh =
        fetched != cache.fetchTimes.end() && Time::time() - fetched->second <= GameConfig::ranking_local_time;
    const auto entry = cache.ranks.find(rank);
    // A held but outdated entry is not returned; the row stays empty until its page has come back.
    if (entry != cache.ranks.end() && fresh) return &entry->second;
    // A page is asked for again only once its fetch time is older than the cache's lifetime, so that a failed or
    // short page does not ask on every look-up.
    if (!fresh && !cache.pagesInFlight.contains(page)) getRanking(stage_id, page);
    return nullptr;
}

MyRank getMyRank(std::optional<int> stage_id) {
    const RankingCache& cache = prepareRanking(stage_id);
    return {.rank = cache.self_rank, .points = cache.self_points};
}

int getRankingAmount(std::optional<int> stage_id) {
    return prepareRanking(stage_id).amount;
}

RankingCache& prepareRanking(std::optional<int> stage_id) {
    // Creates an empty cache on first use, so callers need no check. References stay valid while
    // other rankings are added, because a map does not move its elements.
    return rankings[stage_id];
}

void clearRanking(std::optional<int> stage_id) {
    // Only the pages go; the amount and the player's own rank and points stay until the next
    // `startRanking`. A page still under way fills the cache when it arrives.
    RankingCache& cache = prepareRanking(stage_id);
    cache.ranks.clear();
    cache.pagesInFlight.clear();
    cache.fetchTimes.clear();
}

}
