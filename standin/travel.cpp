// The heroes' journeys: one per destination, paid from a daily budget of hours, and on their return a roll for each
// reward that the destination shows, at the chance that its heroes' qualities give and a raise of great dispatch
// results adds to, and exp for the heroes.

#include "proto/travel.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/refresh_manager.h"
#include "runtime/string_util.h"
#include "standin/dungeon.h"
#include "standin/frame/server.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "standin/probup.h"

#include <algorithm>

namespace standin {
namespace {

constexpr std::int64_t kHour = 3600;
constexpr int kPercent = 100;
/// Its value is percentage points on each reward's chance.
constexpr int kGreatResultsRaise = 6;

// The day's budget is renewed on reading: when the refresh time that follows the stored one has
// come, the used hours go back to 0. The handlers and the dismissal check all get the state
// through here, so none of them sees a past day's hours.
proto::travelState& stateOf(Account& account) {
    auto& state = account.state<proto::travelState>();
    const double next = RefreshManager::getNextTime(
        RefreshManager::TYPE::TRAVEL, static_cast<double>(*state.refresh_time), account.server().options().zoneOffset);
    if (next <= static_cast<double>(account.now())) {
        state.hour_used = 0;
        state.refresh_time = account.now();
    }
    return state;
}

// Null means that the player never went there. A record stays in the list after the return, with
// start_time 0.
proto::travelInfo* recordOf(proto::travelState& state, std::int64_t id) {
    auto& list = state.list.edit();
    const auto found = std::ranges::find_if(list, [id](const auto& entry) { return entry.base_id == id; });
    return found == list.end() ? nullptr : &*found;
}

bool isAway(proto::travelState& state, HeroId hero) {
    return std::ranges::any_of(*state.list, [hero](const proto::travelInfo& entry) {
        if (entry.start_time == 0) return false;
        for (int n = 1; n <= GameConfig::travel_hero_num; ++n) {
            if (entry.hero[n] == hero) return true;
        }
        return false;
    });
}

// Sends just the changed journey, together with the budget.
void announce(Account& account, const proto::travelState& state, const proto::travelInfo& changed) {
    account.push(proto::travel_sync{{.list = std::vector<proto::travelInfo>{changed},
                                     .hour_used = state.hour_used,
                                     .refresh_time = state.refresh_time}});
}

void start(Account& account, const proto::travel_start& request, proto::travel_start::Reply&) {
    const Row row = CsvParser::findCsvData("travel", request.id);
    require(static_cast<bool>(row), "bad_request");
    require(playerLevel(account) >= row.integer("unlock_level"), "travel_locked");
    proto::travelState& state = stateOf(account);
    proto::travelInfo* record = recordOf(state, request.id);
    require(record == nullptr || record->start_time == 0, "travel_busy");

    const auto& hours = GameConfig::travel_hour_list;
    require(request.hour_index >= 1 && request.hour_index <= std::ssize(hours), "bad_request");
    // hour_index counts from 1: in a list of 4, 8 and 12 hours, index 2 gives 8.
    const int hourLen = hours[static_cast<std::size_t>(request.hour_index - 1)];
    const std::int64_t total = CsvParser::getCsvData("config", "travel_hours").integer("value");
    // With a total of 12 and 10 hours used, a journey of 2 hours still fits and one of 4 is
    // refused.
    require(state.hour_used + hourLen <= total, "travel_hours");

    const std::vector<HeroId> heroes{request.hero_1, request.hero_2, request.hero_3};
    for (std::size_t i = 0; i < heroes.size(); ++i) {
        // Each hero must occur once among the three, so the same hero cannot be sent twice on one
        // journey.
        require(std::count(heroes.begin(), heroes.end(), heroes[i]) == 1, "travel_hero");
        const proto::heroInfo& hero = heroOf(account, heroes[i]);
        require(hero.pos <= 0 && !isAway(state, heroes[i]), "travel_hero");
    }

    proto::travelInfo entry{.base_id = request.id, .hour_len = hourLen, .start_time = account.now()};
    // The request brings three heroes, so travel_hero_num must not be above 3 or this reads past
    // the end of the vector.
    for (int n = 1; n <= GameConfig::travel_hero_num; ++n) entry.hero[n] = heroes[static_cast<std::size_t>(n - 1)];
    if (record == nullptr) {
        state.list.edit().push_back(entry);
    } else {
        *record = entry;
    }
    // The whole length is charged at the start, and an early return does not give it back.
    state.hour_used = state.hour_used + hourLen;
    announce(account, state, entry);
}

/// Each shown reward once, at its chance: the base, and what each hero adds by its quality.
std::vector<ItemCount> rollRewards(Account& account, const Row& row, const proto::travelInfo& entry) {
    std::vector<ItemCount> won;
    // The rewards are numbered without gaps: the first show_reward that is not set ends the loop.
    for (int n = 1; row.isSet(fmt::format("show_reward{}", n)); ++n) {
        // The first part is the base chance, and the part at quality + 1 is what a hero of that
        // quality adds. With "10,1,2,5" and heroes of quality 0, 1 and 2, the chance is 10 + 1 + 2
        // + 5 = 18, so a roll from 1 to 18 wins. A quality beyond the list adds nothing.
        const std::vector<std::string> parts = StringUtil::split(row.text(fmt::format("lib_pro{}", n)), ",");
        double chance = parts.empty() ? 0 : toNumber(parts[0]).value_or(0);
        for (int h = 1; h <= GameConfig::travel_hero_num; ++h) {
            const std::size_t at = static_cast<std::size_t>(heroOf(account, entry.hero[h]).quality + 1);
            if (at < parts.size()) chance += toNumber(parts[at]).value_or(0);
        }
        chance += static_cast<double>(raiseOf(account, kGreatResultsRaise));
        if (account.server().roll(1, kPercent) <= chance) {
            const std::int64_t num = row.integer(fmt::format("reward_num{}", n));
            // A reward without a positive number counts as one.
            won.push_back({static_cast<int>(row.integer(fmt::format("show_reward{}", n))), num > 0 ? num : 1});
        }
    }
    return won;
}

/// Each hero learns the journey's exp: the base of the deepest abyss level, times the length's and the place's
/// ratios. The heroes' pushes come before the reply.
void teach(Account& account, const Row& row, const proto::travelInfo& entry) {
    const auto& hours = GameConfig::travel_hour_list;
    const auto length = std::ranges::find(hours, static_cast<int>(entry.hour_len));
    const Row level = CsvParser::findCsvData("abyss_base_num", playerLevel(account));
    // No exp is given when the journey's length is not in the list of hours or the player's level
    // has no row.
    if (length == hours.end() || !level) return;
    const double base = level.number("travel_exp");
    // The place of the length in the list picks the column: for 8 in a list of 4, 8 and 12, the
    // distance is 1 and the column is value2.
    const double ratio = CsvParser::getCsvData("config", "travel_exp_ratio")
                             .number(fmt::format("value{}", 1 + std::distance(hours.begin(), length)));
    // The fraction is dropped once, from the whole product: 100 * 1.5 * 0.75 = 112.5 gives 112.
    const auto exp = static_cast<std::int64_t>(base * ratio * row.number("exp_ratio"));
    for (int n = 1; n <= GameConfig::travel_hero_num; ++n) addHeroExp(account, entry.hero[n], exp);
}

void stop(Account& account, const proto::travel_stop& request, proto::travel_stop::Reply& reply) {
    proto::travelState& state = stateOf(account);
    proto::travelInfo* record = recordOf(state, request.id);
    require(record != nullptr && record->start_time != 0, "travel_idle");
    // A journey of 2 hours that began at 1000 has ended from 1000 + 7200 = 8200 on, that second
    // included.
    const bool ended = record->start_time + record->hour_len * kHour <= account.now();
    if (request.is_fin == 1) {
        require(ended, "travel_not_done");
        const Row row = CsvParser::getCsvData("travel", request.id);
        reply.rewards = grant(account, rollRewards(account, row, *record));
        teach(account, row, *record);
    } else {
        // Calling the heroes back is for a journey still under way; it gives neither rewards nor
        // exp.
        require(!ended, "travel_done");
    }
    // Cleared last, because the rewards and the exp are reckoned from the record. The zeros free
    // the destination for start and the heroes for isAway.
    record->start_time = 0;
    record->hour_len = 0;
    for (int n = 1; n <= GameConfig::travel_hero_num; ++n) record->hero[n] = 0;
    announce(account, state, *record);
}

}

void addTravel(Server& server) {
    server.on<proto::travel_query>([](Account& account, const proto::travel_query&, proto::travel_query::Reply& reply) {
        proto::merge(reply, stateOf(account));
    });
    server.on<proto::travel_start>(start);
    server.on<proto::travel_stop>(stop);
    // A hero on a journey cannot be dismissed, since rollRewards and teach still need it on the
    // return.
    onHeroDismissing([](Account& account, HeroId hero) { require(!isAway(stateOf(account), hero), "hero_away"); });
}

}
