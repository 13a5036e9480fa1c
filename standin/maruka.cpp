// The daily milestones: each is paid once a period of its reset calendar, once the day's activities done reach its
// point. The activities are counted from the account's records as the client counts them.

#include "proto/maruka.h"
#include "model/building/building_tag.h"
#include "model/kanban/info_kanban.h"
#include "model/maruka/info_maruka.h"
#include "proto/arena.h"
#include "proto/chapter.h"
#include "proto/dungeon.h"
#include "proto/kanban.h"
#include "proto/naraka.h"
#include "proto/order.h"
#include "proto/tower.h"
#include "proto/travel.h"
#include "runtime/csv_parser.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheet_util.h"
#include "runtime/time.h"
#include "standin/building.h"
#include "standin/dungeon.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/records.h"

#include <algorithm>
#include <cmath>

namespace standin {
namespace {

namespace RT = RefreshManager::TYPE;

// The tower and naraka features are row ids of "function_open"; isFeatureOpen looks them up there.
constexpr int kTowerFeature = 10110;
constexpr int kNarakaFeature = 10190;
constexpr int kSeasonCard = 1010;
// This is the number in a column name of the card's row in "rmb_member": 7 reads "func_7", the
// hours that the card adds.
constexpr int kTravelSeasonPerk = 7;

/// A count stored at `time`, or none once a reset of that calendar has come since.
std::int64_t inPeriod(Account& account, int calendar, std::int64_t count, std::int64_t time) {
    // The stored count is not cleared here; it merely reads as 0 once it is stale, so asking about
    // an activity changes no record.
    const bool reset = RefreshManager::checkTimePassed(
        calendar, static_cast<double>(account.now()), static_cast<double>(time), account.server().options().zoneOffset);
    return reset ? 0 : count;
}

/// The features that the milestones name open with the abyss layer reached.
bool isFeatureOpen(Account& account, int feature) {
    // A feature without a row in the sheet counts as closed.
    const Row row = CsvParser::findCsvData("function_open", feature);
    return row && account.state<proto::abyssProgress>().abyss_max_layer >= row.integer("need_abyss_layer");
}

// Done means reaching the last target in the list for the player's level, so the order of that
// list matters. With no targets the need is 0, which a count of 0 already meets.
bool kanbanDone(Account& account) {
    const auto& record = account.state<proto::kanbanInfo>();
    const std::vector<Row> targets = InfoKanban::getQuestTargets(playerLevel(account));
    const std::int64_t most = targets.empty() ? 0 : targets.back().integer("point");
    return inPeriod(account, RT::KANBAN, record.points, record.act_time) >= most;
}

// Done means that no travel hours are left for the period. With 10 hours in total and 8 used, 2
// remain and the activity is still open.
bool travelDone(Account& account) {
    const auto& state = account.state<proto::travelState>();
    std::int64_t total = CsvParser::getConfig("travel_hours").integer64();
    // Days are numbered in the server's zone, so the offset is added before the division. With an
    // offset of 28800 seconds, the time 57600 is already on day 1, not day 0.
    const auto today = static_cast<std::int64_t>(
        std::floor(static_cast<double>(account.now() + account.server().options().zoneOffset) / Time::SECONDS_PER_DAY));
    // The card still counts on the day that it names, as the comparison includes equality.
    if (account.state<proto::orderInfo>().seasoncard_day >= today) {
        total += CsvParser::getCsvData("rmb_member", kSeasonCard).integer(fmt::format("func_{}", kTravelSeasonPerk));
    }
    // This looks forward from the last refresh instead of using inPeriod: if the reset that
    // follows it is due by now, the hours used belong to an earlier period and count as 0.
    const bool reset =
        RefreshManager::getNextTime(RT::TRAVEL, static_cast<double>(*state.refresh_time),
                                    account.server().options().zoneOffset) <= static_cast<double>(account.now());
    return total - (reset ? 0 : *state.hour_used) <= 0;
}

bool arenaDone(Account& account) {
    const auto& record = account.state<proto::arenaInfo>();
    std::int64_t most = CsvParser::getConfig("arena_battle_num").integer64();
    // The first row whose level is not below the player's decides, so the rows must stand in
    // rising order of level. With rows for 10 and 20, a player of level 15 takes the second.
    // Beyond the last row, the config's number stays.
    for (const Row& target : CsvParser::getCsvList("arena_target")) {
        if (playerLevel(account) <= target.integer("level")) {
            most = target.integer("point");
            break;
        }
    }
    return inPeriod(account, RT::ARENA_TIMES, record.battle_count, record.battle_time) >= most;
}

// Sums the rewarded tries over the tower types of the account's chapter that are open now. If none
// is open, both sums are 0 and the towers count as done.
bool towerDone(Account& account) {
    const std::int64_t chapter = account.state<proto::chapterInfo>().chapter_id;
    std::int64_t used = 0;
    std::int64_t most = 0;
    for (const Row& type : CsvParser::getCsvList("tower_type", {.filters = {{"chapter", chapter}}})) {
        const std::optional<int> calendar = type.integerIf("open_time");
        const double now = static_cast<double>(account.now());
        const double zone = account.server().options().zoneOffset;
        // A type with a calendar is open in the odd sections of it and closed in the even ones. A
        // closed type is left out of both sums, so it cannot hold the day back.
        if (calendar && RefreshManager::getSection(*calendar, now, zone).section % 2 != 1) continue;
        const auto& list = *account.state<proto::towerInfo>().list;
        const auto record = std::ranges::find(list, type.id(), [](const proto::towerType& t) { return *t.type; });
        // A type that the account has no record of yet has used none of its tries.
        std::int64_t count = record == list.end() ? 0 : *record->reward_count;
        if (record != list.end() && calendar &&
            RefreshManager::checkTimePassed(*calendar, now, static_cast<double>(*record->reward_time), zone)) {
            count = 0;
        }
        // The cap keeps a surplus in one type from covering for another. With limits 2 and 3 and
        // counts 4 and 1, the sum is 2 + 1 = 3 of 5, so not done.
        used += std::min(type.integer64("reward_times"), count);
        most += type.integer64("reward_times");
    }
    return used >= most;
}

bool narakaDone(Account& account) {
    const auto& record = account.state<proto::narakaInfo>();
    return inPeriod(account, RT::NAKARA, record.reward_count, record.reward_time) >=
           CsvParser::getConfig("nakara_reward_times").integer64();
}

/// The day's activities done, of those open to the account, in the order of the client's count.
int dailyDone(Account& account) {
    // Availability is worked out while the table is built, but isDone runs just for the available
    // entries, because the count below tests isAvailable first. The result lies between 0 and 5,
    // and the points of the milestones are compared with it.
    const struct {
        bool isAvailable;
        bool (*isDone)(Account&);
    } activities[] = {
        {buildingLevel(account, InfoBuilding::TAG::KANBAN) > 0, kanbanDone},
        {buildingLevel(account, InfoBuilding::TAG::TRAVEL) > 0, travelDone},
        {buildingLevel(account, InfoBuilding::TAG::ARENA) > 0, arenaDone},
        {isFeatureOpen(account, kTowerFeature), towerDone},
        {isFeatureOpen(account, kNarakaFeature), narakaDone},
    };
    return static_cast<int>(
        std::ranges::count_if(activities, [&](const auto& a) { return a.isAvailable && a.isDone(account); }));
}

void claimReward(Account& account, const proto::maruka_get_reward& request, proto::maruka_get_reward::Reply& reply) {
    const Row row = rowOf(InfoMaruka::kRewardSheet, request.id);
    // The row's id serves as an index into reward_time, so its range is checked before the field
    // is touched.
    require(decltype(proto::marukaInfo::reward_time)::contains(row.id()));
    require(dailyDone(account) >= row.integer("point"), "maruka_not_reached");
    auto& record = account.state<proto::marukaInfo>();
    Field<std::int64_t>& claimed = record.reward_time[row.id()];
    // An unset time means that this milestone has not been paid yet; testing that first keeps the
    // unset value from being read.
    require(!claimed.has() ||
                RefreshManager::checkTimePassed(RefreshManager::TYPE::MARUKA_REWARD, static_cast<double>(account.now()),
                                                static_cast<double>(*claimed), account.server().options().zoneOffset),
            "maruka_claimed");
    std::vector<ItemCount> items;
    for (const Row& entry : SheetUtil::getColumnList(row, {"reward_item_", "reward_num_"}, {"id", "num"})) {
        items.push_back({entry.integer("id"), entry.integer("num")});
    }
    claimed = account.now();
    // The push carries just the slot that changed, not the account's whole record.
    proto::marukaInfo push;
    push.reward_time[row.id()] = *claimed;
    account.push(proto::maruka_sync{push});
    reply.rewards = grant(account, items);
}

}

void addMaruka(Server& server) {
    server.answerWithState<proto::maruka_query, proto::marukaInfo>();
    server.on<proto::maruka_get_reward>(claimReward);
}

}
