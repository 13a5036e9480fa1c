// The wild map: the stars cleared at each spot, the battles of the next star, and the hourly growth that the cleared
// stars add to the growth items, which a raise of the world's finds lifts by its value in percent while it lasts.

#include "standin/wild.h"

#include "model/item/item_count.h"
#include "proto/wild.h"
#include "rules/run_type.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "standin/dungeon.h"
#include "standin/first_achieve.h"
#include "standin/frame/server.h"
#include "standin/guide.h"
#include "standin/item.h"
#include "standin/probup.h"
#include "standin/td.h"

#include <algorithm>
#include <map>

namespace standin {
namespace {

// A star's row has up to four pairs of `growth_id_N` and `growth_num_N`, counted from 1.
constexpr int kGrowthColumns = 4;
constexpr int kFindsRaise = 9;
constexpr std::int64_t kPercent = 100;

// Adds the spot with no stars when it is missing. The reference points into the account's list, so
// do not keep it while spots are added.
proto::wildSpot& spotOf(Account& account, std::int64_t spotID) {
    auto& list = account.state<proto::wildInfo>().list.edit();
    const auto found = std::ranges::find(list, spotID, [](const proto::wildSpot& spot) { return *spot.spot_id; });
    if (found != list.end()) return *found;
    return list.emplace_back(proto::wildSpot{.spot_id = spotID, .star = 0});
}

// Reads without adding a record: a spot that is not listed has 0 stars.
std::int64_t clearedAt(Account& account, std::int64_t spotID) {
    const auto& list = *account.state<proto::wildInfo>().list;
    const auto found = std::ranges::find(list, spotID, [](const proto::wildSpot& spot) { return *spot.spot_id; });
    return found == list.end() ? 0 : *found->star;
}

/// Sets each growth item's hourly growth to what the cleared stars of every spot add up to, raised.
void checkGrowth(Account& account) {
    std::map<int, std::int64_t> perHour;
    // Starting each item at 0 makes sure that one without any cleared star is set to 0 instead of
    // keeping an older growth.
    for (const int item : GameConfig::item_growth_list) perHour[item] = 0;
    for (const Row& star : CsvParser::getCsvList("wild_star")) {
        // Stars add up: with 2 cleared at a spot, the rows of stars 1 and 2 both count and star 3
        // is skipped.
        if (star.integer("star") > clearedAt(account, star.integer("spot"))) continue;
        for (int i = 1; i <= kGrowthColumns; ++i) {
            if (star.isSet({"growth_id_", i}))
                perHour[star.integer({"growth_id_", i})] += star.integer({"growth_num_", i});
        }
    }
    const std::int64_t raise = raiseOf(account, kFindsRaise);
    // Multiplies before the whole-number division, which drops the rest: 15 with a raise of 10
    // gives 15 * 110 / 100 = 16.
    for (const auto& [item, growth] : perHour) setGrowth(account, item, growth * (kPercent + raise) / kPercent);
}

void battle(Account& account, const proto::wild_spot_battle& request, proto::wild_spot_battle::Reply& reply) {
    const Row spot = CsvParser::findCsvData("wild_spot", request.spot_id);
    const Row star = CsvParser::findCsvData("wild_star", request.star_id);
    // The star must belong to the requested spot, since both ids come from the client.
    require(spot && star && star.integer("spot") == spot.id(), "bad_request");
    require(!spot.isSet("permit_item") || held(account, spot.integer("permit_item")) > 0, "wild_spot_locked");
    // Only the next star can be fought: with 2 cleared that is star 3, and a cleared one cannot be
    // repeated.
    require(star.integer("star") == clearedAt(account, spot.id()) + 1, "wild_star_order");
    const int level = playerLevel(account);
    require(star.integer("star") <= level && star.integer("open_abyss_level") <= level, "wild_abyss_low");
    // Remembers the fight for `passWildStar`, which receives only the account. A later battle
    // overwrites it, so one is pending at a time.
    auto& pending = account.state<proto::wildBattle>();
    pending.spot_id = request.spot_id;
    pending.star_id = request.star_id;
    // A star is won either in a tower stage, answered as type 2, or in a dungeon stage, answered
    // as type 1.
    if (star.isSet("td_id")) {
        reply.type = 2;
        reply.td_result = proto::wildTdStage{.td_id = star.integer("td_id")};
        return startTdStage(account, star.integer("td_id"), star.id());
    }
    reply.type = 1;
    reply.dungeon_result = startStage(account, star.integer("stage_id"), StageType::WILD);
}

}

std::vector<proto::serverReward> passWildStar(Account& account) {
    auto& pending = account.state<proto::wildBattle>();
    const Row star = CsvParser::findCsvData("wild_star", pending.star_id);
    if (!star) return {};
    proto::wildSpot& spot = spotOf(account, pending.spot_id);
    // Checks the order again at the win, so a star that has been counted meanwhile gives no second
    // reward.
    if (star.integer("star") != spot.star + 1) return {};
    spot.star = star.integer("star");
    pending.spot_id = 0;
    pending.star_id = 0;
    account.push(proto::wild_sync{{.list = std::vector{spot}}});
    countFirstAchieve(account, "wild");
    std::vector<proto::serverReward> rewards = grant(account, itemCounts(star, "reward_id_", "reward_num_"));
    // Must come after the new star count is stored, because the sum is taken from the spots'
    // stars.
    checkGrowth(account);
    advanceTutorial(account);
    return rewards;
}

bool hasWonWildStar(Account& account) {
    // Being listed is not enough, as `spotOf` adds a spot with 0 stars.
    return std::ranges::any_of(*account.state<proto::wildInfo>().list,
                               [](const proto::wildSpot& spot) { return spot.star > 0; });
}

void addWild(Server& server) {
    server.answerWithState<proto::wild_query, proto::wildInfo>();
    server.on<proto::wild_spot_battle>(battle);
    // Lets the client have the growth computed anew, for instance after a raise has begun or
    // ended.
    server.on<proto::wild_check_growth>([](Account& account, const auto&, auto&) { checkGrowth(account); });
}

}
