// The ranking, the settlement, the pass levels, the bosses, the mirror skills, the red dots and the dust shop.

#include "base/checked_math.h"
#include "model/dust/info_dust.h"
#include "model/dust/info_dust_task.h"
#include "model/shop/common_shop.h"
#include "net/connection.h"
#include "proto/dust.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/misc_config.h"
#include "runtime/ports/screens.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/alert.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace InfoDust {
namespace {

namespace RT = RefreshManager::TYPE;

// ---- The ranking cache, which no season owns

struct Summary {
    // Stays 0 until the first reply.
    int amount = 0;
    // Absent when the reply gives no rank or one that is not positive.
    std::optional<int> selfRank;
    /// Server time of the request, in whole seconds; absent before the first.
    std::optional<std::int64_t> stamp;
};
// Request state of one ranking page; the entries themselves are in `ranks`. It prevents a second
// request while one is under way and dates the last answer.
struct Page {
    bool inFlight = false;
    /// Device time of its last reply, success or failure.
    std::optional<double> repliedAt;
};

// These three are cleared together on reconnect, so that no page counts as fresh without its
// entries.
Summary summary;
std::map<int, proto::dustRankEntry> ranks;
std::map<int, Page> pages;

int pageOf(int rank) {
    // Ranks count from 1, hence the shift: with five to a page, rank 5 gives 4 / 5 + 1 = 1 and
    // rank 6 gives 5 / 5 + 1 = 2.
    return (rank - 1) / GameConfig::ranking_page + 1;
}

// ---- Sheets walked in id order

std::vector<Row> rowsOf(std::string_view sheet, std::string_view seasonColumn, int baseID) {
    std::vector<Row> rows = CsvParser::getCsvList(sheet, {.filters = {{std::string(seasonColumn), baseID}}});
    // Callers that stop at the first row out of reach, or keep the first of equal rows, depend on
    // this order.
    std::ranges::stable_sort(rows, {}, [](const Row& row) { return row.id(); });
    return rows;
}

std::vector<Row> seasonRewardRows(int type) {
    return CsvParser::getCsvList("dust_season_reward", {.filters = {{"type", type}}});
}

}

// ---- Ranking

void startRanking(OnSuccess onSuccess, OnError onFailure) {
    const auto now = static_cast<std::int64_t>(Time::now());
    // Within the cache time the kept summary serves: success is called at once, before this
    // function returns, and nothing is sent.
    if (summary.stamp && now - *summary.stamp < MiscConfig::ranking_cache_time) return onSuccess();
    Connection::request(
        proto::dust_ranking_start{},
        [onSuccess, now](const proto::dust_ranking_start::Reply& reply) {
            summary.amount = countWithinInt(*reply.amount);
            summary.selfRank = reply.self_rank.has() && reply.self_rank > 0
                                   ? std::optional(static_cast<int>(*reply.self_rank))
                                   : std::nullopt;
            // The stamp is set on success alone, so after a failure the next call asks again. It
            // holds the time of asking, so a slow reply does not lengthen the cache.
            summary.stamp = now;
            onSuccess();
        },
        onFailure);
}

int getRankingAmount() {
    return summary.amount;
}

std::optional<int> getMyRank() {
    return summary.selfRank;
}

void getRanking(int page, OnSuccess onSuccess, OnError onFailure) {
    const int startIndex = (page - 1) * GameConfig::ranking_page + 1;
    // A page that starts past the limit is dropped silently, with neither callback called. With
    // five to a page, page 3 starts at 11 and is refused under a limit of 10.
    if (CsvParser::getConfig("dust_ranking_look_num").integer() < startIndex) return;
    // Marked before sending, so that rows of the same page polled meanwhile do not each send a
    // request.
    pages[page].inFlight = true;
    const auto replied = [page] {
        pages[page].inFlight = false;
        pages[page].repliedAt = Time::time();
    };
    Connection::request(
        proto::dust_ranking{.start_index = startIndex},
        [=](const proto::dust_ranking::Reply& reply) {
            replied();
            int rank = startIndex;
            for (proto::dustRankEntry entry : *reply.list) {
                // The rank is given by position: the first entry of the reply gets `startIndex`,
                // and each later one the next number.
                entry.rank = rank;
                ranks[rank++] = std::move(entry);
            }
            onSuccess();
        },
        [=](const std::string& err) {
            replied();
            onFailure(err);
        });
}

// Made for polling: a call either returns a kept entry or sees to it that the page is asked for
// when due. The pointer leads into the map; later pages leave it valid, but `clearOnReconnect`
// ends its life, so callers should not keep it.
const proto::dustRankEntry* getRankingData(int rank) {
    if (rank < 1) return nullptr;
    const int page = pageOf(rank);
    const Page& kept = pages[page];
    // Measured on the device clock, as `repliedAt` is; the summary's stamp uses server time, and
    // the two must not be mixed.
    const bool isStale = !kept.repliedAt || Time::time() - *kept.repliedAt > GameConfig::ranking_local_time;
    const auto entry = ranks.find(rank);
    if (entry != ranks.end() && !isStale) return &entry->second;
    // A page that came back short or refused is asked again only once its reply is old, not at every poll.
    if (isStale && !kept.inFlight) getRanking(page);
    return nullptr;
}

void lastRanking(int dustID, OnReply<proto::dust_ranking_last> onSuccess, OnError onFailure) {
    Connection::request(proto::dust_ranking_last{.dust_id = dustID}, onSuccess, onFailure);
}

// ---- Settlement

bool hasPlayed(const RecordRef& record) {
    return record && (record->max_level > 1 || record->level_time > 0);
}

void checkSeason() {
    const Season season = getState();
    // A record is due when it was played, is not yet settled, and its season is over: no season is
    // current, another one is, or its own has ended.
    const auto due = [&](const RecordRef& record) {
        if (record->season_rewarded != 0 || !hasPlayed(record)) return false;
        return !season.id || record->base_id != *season.id || season.state == STATE::ENDED;
    };
    const std::vector<RecordRef> all = getAllData();
    // Records come by rising id, so the oldest due season is settled first; further ones wait for
    // later calls.
    const auto chosen = std::ranges::find_if(all, due);
    if (chosen == all.end()) return;
    const int dustID = static_cast<int>(*(*chosen)->base_id);
    Connection::request(proto::dust_check_season{.dust_id = dustID},
                        [dustID](const proto::dust_check_season::Reply& reply) {
                            // The screen opens only if the reply carries rewards.
                            if (reply.rewards.has()) ports::openDustSeasonReward(dustID, reply, {});
                        });
}

// ---- Notes pass and season rewards

int getPassExp(int dustID) {
    const RecordRef record = getDataByID(dustID);
    // An exp below 0 or beyond what a number holds reads as none or as the most.
    return record ? countWithinInt(*record->exp) : 0;
}

// Each row's `next_exp` is the price of reaching that row, paid off in id order. With prices 0,
// 100 and 100 for levels 1 to 3 and 150 exp, 50 is left at level 2, and the third row would take
// it to -50, so the result is level 2, 50 of 100. Exp that exactly meets a price reaches the
// level.
PassLevel getPassLevel(int dustID) {
    int exp = getPassExp(dustID);
    PassLevel result{.level = 0, .exp = exp};
    for (const Row& row : rowsOf("dust_pass_gift", "pass_id", dustID)) {
        exp -= row.integer("next_exp");
        if (exp < 0) {
            result.need = row.integer("next_exp");
            result.isMax = false;
            break;
        }
        result.level = row.integer("pass_level");
        result.exp = exp;
    }
    // When all rows are paid, `isMax` stays true, `need` keeps its default and `exp` holds what is
    // left over.
    return result;
}

int getPassExpMax(int dustID) {
    int sum = 0;
    for (const Row& row : rowsOf("dust_pass_gift", "pass_id", dustID)) sum += row.integer("next_exp");
    return sum;
}

Tiers getSeasonRewardPass(int level) {
    std::vector<Row> rows = seasonRewardRows(1);
    // Walking from the highest threshold down, the last row passed over is the next tier. With
    // values 10, 20 and 30, level 25 passes 30 and stops at 20. Below 10 there is no current tier,
    // and from 30 on no next one.
    std::ranges::stable_sort(rows, std::greater{}, [](const Row& row) { return row.integer("value"); });
    Tiers tiers;
    for (const Row& row : rows) {
        if (row.integer("value") <= level) {
            tiers.current = row;
            break;
        }
        tiers.next = row;
    }
    return tiers;
}

Tiers getSeasonRewardRanking(int ranking, bool hasLevel) {
    // The row with value 0 is the tier for players outside the ranked ones; of several, the
    // highest id wins. It is kept apart because as a rank limit it would sort first.
    Row zero;
    std::vector<Row> tiers;
    for (const Row& row : seasonRewardRows(2)) {
        if (row.integer("value") != 0) {
            tiers.push_back(row);
        } else if (!zero || row.id() > zero.id()) {
            zero = row;
        }
    }
    std::ranges::stable_sort(tiers, {}, [](const Row& row) { return row.integer("value"); });
    // Without a level nothing is held yet, and the value 0 tier is the one to aim for.
    if (!hasLevel) return {Row(), zero};
    // Rank 0 means unranked: the widest ranked tier comes next.
    if (ranking == 0) return {zero, tiers.empty() ? Row() : tiers.back()};
    Tiers result;
    for (const Row& tier : tiers) {
        // A tier's value is the worst rank it admits. With 10, 100 and 1000, rank 50 fails 10,
        // which becomes the next tier, and holds 100. Rank 5000 fails all three, so it falls back
        // to the value 0 tier with 1000 as next.
        if (ranking <= tier.integer("value")) {
            result.current = tier;
            break;
        }
        result.next = tier;
    }
    if (!result.current) result.current = zero;
    return result;
}

// ---- Bosses

int getBossLevel(int baseID) {
    const RecordRef record = getDataByID(baseID);
    return record ? static_cast<int>(*record->boss_level) : 0;
}

std::vector<ItemCount> getBossRewardCell(const Cell& cell) {
    std::vector<ItemCount> items;
    for (const Cell& entry : SheetUtil::getArray(cell)) {
        const std::vector<std::string> pair = StringUtil::split(entry.text(), ",");
        if (pair.size() < 2) continue;
        const auto id = Cell::parse(pair[0]).numberIf();
        const auto num = Cell::parse(pair[1]).numberIf();
        // From "3,5;7;0,2" only item 3 with count 5 remains: "7" has no count, and 0 is no item
        // id.
        if (!id || !num || *id <= 0 || *num <= 0) continue;
        items.push_back({static_cast<int>(*id), static_cast<std::int64_t>(*num)});
    }
    return items;
}

BossRewards getBossDailyRewardList(int baseID) {
    const int bossLevel = getBossLevel(baseID);
    BossRewards rewards;
    for (const Row& boss : rowsOf("dust_boss", "dust_id", baseID)) {
        // Relies on `dust_level` rising with the id, since the first boss out of reach ends the
        // walk.
        if (boss.integer("dust_level") > bossLevel) break;
        // Set for a boss within reach even if its reward cell yields no items.
        rewards.hasReward = true;
        for (const ItemCount& item : getBossRewardCell(boss["daily_reward_display"])) {
            // Rewards of the same item are added up: "3,5" from one boss and "3,2" from another
            // show as one entry of 7.
            const auto same = std::ranges::find(rewards.list, item.base_id, &BossReward::base_id);
            if (same != rewards.list.end()) {
                same->num += static_cast<int>(item.num);
            } else {
                rewards.list.push_back({item.base_id, static_cast<int>(item.num)});
            }
        }
    }
    return rewards;
}

bool hasBossReward(int baseID) {
    const RecordRef record = getDataByID(baseID);
    // Without a record there is no reward; otherwise the daily refresh rule decides from the
    // stored `boss_daily` time.
    return record &&
           RefreshManager::checkTimePassed(RT::DUST_BOSS_REWARD, Time::now(), static_cast<double>(*record->boss_daily));
}

void getBossDaily(int dustID, OnReply<proto::dust_boss_daily> onSuccess, OnError onFailure) {
    Connection::request(proto::dust_boss_daily{.dust_id = dustID}, onSuccess, onFailure);
}

int countRedotBossDaily(int baseID) {
    if (getState().state == STATE::ENDED) return 0;
    // Two separate tests: some boss must be within reach, and the daily reward must be open again.
    return getBossDailyRewardList(baseID).hasReward && hasBossReward(baseID) ? 1 : 0;
}

namespace {

/// 1 while the set's chest can be claimed.
int chestRedot(int type) {
    return !InfoDustAchieve::isRewarded(type) && InfoDustAchieve::isFinished(type) ? 1 : 0;
}

}

int countRedotDayReward(int) {
    if (getState().state == STATE::ENDED) return 0;
    // The chest counts beside the tasks: a chest ready to claim and two finished, unclaimed tasks
    // give 3.
    int count = chestRedot(InfoDustAchieve::DAY);
    for (const auto& task : InfoDustAchieve::getList(InfoDustAchieve::DAY)) {
        if (task.rewarded == 0 && InfoDustAchieve::isDone(task)) ++count;
    }
    return count;
}

int countRedotWeekReward(int) {
    if (getState().state == STATE::ENDED) return 0;
    // Only the weekly chest is counted, not its single tasks.
    return chestRedot(InfoDustAchieve::WEEK);
}

// ---- Mirror skills

std::optional<int> getMirrorCsvID(int baseID, int group, int level) {
    // The index is built once per season and kept for the life of the program, which suits sheet
    // data but not anything from the player's record.
    static std::map<int, std::map<std::pair<int, int>, int>> bySeason;
    // Testing for the season, not for rows, means that a season without any is also read just
    // once.
    if (!bySeason.contains(baseID)) {
        auto& index = bySeason[baseID];
        for (const Row& row : rowsOf("dust_mirror_skill", "dust_id", baseID))
            index.try_emplace({row.integer("group"), row.integer("level")}, row.id());
    }
    const auto& index = bySeason[baseID];
    const auto found = index.find({group, level});
    return found != index.end() ? std::optional(found->second) : std::nullopt;
}

int getMirrorLevel(int baseID, int group) {
    const RecordRef record = getDataByID(baseID);
    // A season without a record reads as level 0, the same as a skill with no level stored.
    return record ? static_cast<int>(record->mirror.get(group)) : 0;
}

Mirror getMirrorData(int baseID, int group) {
    const int level = getMirrorLevel(baseID, group);
    const auto id = getMirrorCsvID(baseID, group, level);
    // The row is looked up at the exact level, so a level the sheet lacks leaves it empty.
    return {group, level, id ? CsvParser::getCsvData("dust_mirror_skill", *id) : Row()};
}

std::vector<Mirror> getMirrorList(int baseID) {
    // Only the groups are cached, in order of their first row; levels are read anew at each call,
    // so an upgrade shows at once.
    static std::map<int, std::vector<int>> groupsBySeason;
    if (!groupsBySeason.contains(baseID)) {
        auto& groups = groupsBySeason[baseID];
        for (const Row& row : rowsOf("dust_mirror_skill", "dust_id", baseID)) {
            if (std::ranges::find(groups, row.integer("group")) == groups.end()) groups.push_back(row.integer("group"));
        }
    }
    std::vector<Mirror> list;
    if (!getDataByID(baseID)) return list;
    for (int group : groupsBySeason[baseID]) {
        Mirror mirror = getMirrorData(baseID, group);
        // A group with no row at its present level is left out.
        if (mirror.csv) list.push_back(std::move(mirror));
    }
    return list;
}

void mirrorLvup(int dustID, int group, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::dust_mirror_lvup{.dust_id = dustID, .group = group}, onSuccess, onFailure);
}

// ---- The dust shop

namespace {

RecordRef shopRecord() {
    return getData().record;
}

/// Serves only inside a dust run, on the season of the run.
class DustShop : public CommonShop {
public:
    // The callbacks look up the run's record each time they are called, so one shop object can
    // serve run after run. Outside a run the expiry reads 0 and no goods are offered.
    DustShop()
        : CommonShop(
              {.name = std::string(kTopic.text()),
               .sheet = "dust_shop",
               .requests = CommonShop::requestsOf<proto::dust_shop_list, proto::dust_shop_buy>(),
               .refreshType = RT::DUST_SHOP,
               .expiry = [] { return shopRecord() ? static_cast<double>(*shopRecord()->shop_refresh_time) : 0.0; },
               .isOffered =
                   [](const Row& goods) {
                       const RecordRef record = shopRecord();
                       // Both bounds are included: goods for levels 10 to 20 are offered at a
                       // deepest level of 10 and of 20, but not at 21.
                       return record && record->max_level >= goods.integer("dust_level_min") &&
                              record->max_level <= goods.integer("dust_level_max");
                   },
               .order = [](const proto::shopItem&, const proto::shopItem&) { return false; }}) {}

    void getShopList(Callback<void()> callback) override {
        // Outside a run the callback is never called, so nothing should wait on it there.
        if (!shopRecord()) return;
        CommonShop::getShopList(callback);
    }

    ShopItems getShopItems(std::optional<int> tab) const override {
        if (!shopRecord()) return std::vector<ShopItem>();
        return CommonShop::getShopItems(tab);
    }

    /// Sent also after the season ended: the server has the last word.
    void buy(int shopID, int num, OnPurchase onSuccess, OnError onFailure) override {
        if (getState().state == STATE::ENDED) Alert::open(getSrcText("尘封赛季已结束"));
        CommonShop::buy(shopID, num, onSuccess, onFailure);
    }
};

}

ShopProvider& shop() {
    // Built at the first call, and the same object from then on.
    static DustShop dustShop;
    return dustShop;
}

void clearOnReconnect() {
    shop().clearOnReconnect();
    // Without its stamp the summary no longer counts as cached, so the next `startRanking` asks
    // the server.
    summary = {};
    ranks.clear();
    pages.clear();
}

}
