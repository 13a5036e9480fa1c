/*
 * Holds the journeys by destination and the hours spent, and derives from them the time left, the
 * free heroes, the destination list and the rewards waiting. `query` replaces the whole state,
 * while pushes change only what they carry and then tell the listeners. `start` and `stop` do not
 * write to that state: their replies only feed tracking and the caller's callback. Whatever
 * depends on time is worked out against the clock at each call, so nothing here runs a timer.
 */
#include "model/travel/info_travel.h"

#include "base/value.h"
#include "base/wire/record.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dust/info_dust.h"
#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "model/order/info_order.h"
#include "net/connection.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/manager_info.h"
#include "runtime/refresh_manager.h"
#include "runtime/ta_helper.h"
#include "runtime/time.h"

#include <algorithm>
#include <map>

namespace InfoTravel {
namespace {

constexpr double kHour = 3600;
constexpr int kSeasonPerk = 7;

/// By destination id.
std::map<std::int64_t, proto::travelInfo> records;
// The server's last count, valid only for the period that `refreshTime` belongs to; read it
// through `getHourLeft`.
std::int64_t hourUsed = 0;
std::int64_t refreshTime = 0;

// Stays true after the journey's time is up, until the server sets the start back to 0.
bool isRunning(const proto::travelInfo& record) {
    return record.start_time != 0;
}

// In seconds: a start at 1000 with 2 hours ends at 1000 + 7200 = 8200. Both fields must be
// present, as they are read without a check.
double endOf(const proto::travelInfo& record) {
    return static_cast<double>(*record.start_time) + static_cast<double>(*record.hour_len) * kHour;
}

Value heroInfoOf(const proto::travelInfo& record) {
    Value heroes = Value::array();
    // Hero slots count from 1. Empty slots and heroes the player no longer has are skipped, so the
    // array can be shorter than the number of slots.
    for (int n = 1; n <= GameConfig::travel_hero_num; ++n) {
        const HeroRef hero = InfoHero::getHero(record.hero[n]);
        if (record.hero[n] == 0 || !hero) continue;
        TaHelper::Hero summary{
            .id = hero->id, .base_id = hero->base_id, .quality = hero->quality, .level = hero->level};
        for (const auto& piece : InfoEquip::getEquipListOnHero(hero->id)) summary.equips.push_back(piece->id);
        heroes.push(TaHelper::getHeroInfo(summary));
    }
    return heroes;
}

bool isUnlocked(const Row& row) {
    return InfoDungeon::getAbyssMaxLevel() >= row.integer("unlock_level");
}

}

void init() {
    Connection::listen<proto::travel_sync>(sync);
}

void query(OnSuccess onSuccess, Callback<void()> onFailure) {
    Connection::request(
        proto::travel_query{},
        [=](const proto::travel_query::Reply& reply) {
            onQuery(reply);
            onSuccess();
        },
        [=](const std::string&) { onFailure(); });
}

void onQuery(const proto::travelState& reply) {
    // A destination that the reply leaves out counts as idle from here on.
    records.clear();
    for (const proto::travelInfo& entry : reply.list) records[entry.base_id] = entry;
    hourUsed = reply.hour_used;
    refreshTime = reply.refresh_time;
}

void sync(const proto::travel_sync& push) {
    // Presence is tested, not the value: a count of 0 that was sent does reset the hours, while a
    // missing one leaves them alone.
    if (push.hour_used.has()) hourUsed = push.hour_used;
    if (push.refresh_time.has()) refreshTime = push.refresh_time;
    for (const proto::travelInfo& entry : push.list) {
        const auto found = records.find(entry.base_id);
        if (found == records.end()) {
            records[entry.base_id] = entry;
        } else {
            proto::merge(found->second, entry);
        }
    }
    // Told once, after the hours and all entries are in place, so listeners read the finished
    // state.
    ManagerInfo::dataChange(kTopic, {.changed = push});
}

void start(int id, HeroId hero1, HeroId hero2, HeroId hero3, int hourIndex, OnReply<proto::travel_start> onSuccess,
           OnError onFailure) {
    const proto::travel_start request{
        .id = id, .hero_1 = hero1, .hero_2 = hero2, .hero_3 = hero3, .hour_index = hourIndex};
    Connection::request(
        request,
        [=](const proto::travel_start::Reply& reply) {
            if (CONFIG.is_ta) {
                // Built from the arguments, so the tracked heroes do not depend on what `records`
                // holds when the reply arrives.
                proto::travelInfo chosen;
                chosen.hero[1] = hero1;
                chosen.hero[2] = hero2;
                chosen.hero[3] = hero3;
                const auto& hours = GameConfig::travel_hour_list;
                // `hourIndex` counts from 1, so 1 reads `hours[0]`. An index outside the list is
                // tracked as a duration of 0.
                const bool known = hourIndex >= 1 && hourIndex <= std::ssize(hours);
                TaHelper::taTrack("dispatch_start",
                                  Value::object({{"destination_id", id},
                                                 {"dispatch_duration", known ? hours[hourIndex - 1] : 0},
                                                 {"hero_info", heroInfoOf(chosen)}}));
            }
            onSuccess(reply);
        },
        onFailure);
}

void stop(int id, bool isFin, OnReply<proto::travel_stop> onSuccess, OnError onFailure) {
    std::optional<proto::travelInfo> copy;
    // Copied before the request goes out, because a push may have changed the record by the time
    // the reply runs. Without tracking, or for a journey called back early, no copy is made and
    // nothing is tracked.
    if (const auto found = records.find(id); CONFIG.is_ta && isFin && found != records.end()) copy = found->second;
    Connection::request(
        proto::travel_stop{.id = id, .is_fin = isFin ? 1 : 0},
        [=](const proto::travel_stop::Reply& reply) {
            if (copy) {
                TaHelper::taTrack("dispatch_end", Value::object({{"destination_id", *copy->base_id},
                                                                 {"dispatch_duration", *copy->hour_len},
                                                                 {"hero_info", heroInfoOf(*copy)}}));
            }
            onSuccess(reply);
        },
        onFailure);
}

proto::travelInfo getData(int baseID) {
    const auto found = records.find(baseID);
    if (found != records.end()) return found->second;
    // Every field that the readers use is set to 0, since `endOf` needs both the start and the
    // length to be present.
    proto::travelInfo idle{.base_id = baseID, .hour_len = 0, .start_time = 0};
    for (int n = 1; n <= GameConfig::travel_hero_num; ++n) idle.hero[n] = 0;
    return idle;
}

double getTimeLeft(int baseID) {
    // An idle destination ends at 0, far in the past, which the lower bound turns into 0.
    return std::max(0.0, endOf(getData(baseID)) - Time::now());
}

HourLeft getHourLeft() {
    int total = CsvParser::getConfig("travel_hours").integer();
    if (InfoOrder::inSeason()) total += InfoOrder::getSeasonFunc(kSeasonPerk);
    std::int64_t used = hourUsed;
    // When the refresh that follows the last known one is due, the old count no longer applies,
    // even if the server has not sent a new one. With a total of 24 and 10 used, 14 are left
    // before that moment and 24 from it on.
    if (RefreshManager::getNextTime(RefreshManager::TYPE::TRAVEL, static_cast<double>(refreshTime)) <= Time::now()) {
        used = 0;
    }
    return {.left = total - static_cast<int>(used), .total = total};
}

std::vector<HeroRef> getAvailableHeros(bool noDust) {
    const auto mayGo = [noDust](const proto::heroInfo& hero) {
        return hero.pos <= 0 && !inTravel(hero.id) && !(noDust && InfoDust::isSub(hero.id));
    };
    const auto better = [](const proto::heroInfo& a, const proto::heroInfo& b) {
        if (a.quality != b.quality) return a.quality > b.quality;
        if (a.level != b.level) return a.level > b.level;
        // Ids are unique, so this last step gives heroes of equal quality and level a fixed order.
        return a.id < b.id;
    };
    return InfoHero::getAll(mayGo, better);
}

std::vector<Entry> getList() {
    std::vector<Entry> list;
    for (const Row& row : CsvParser::getCsvList("travel")) {
        const bool unlocked = isUnlocked(row);
        list.push_back({.csv = row, .unlocked = unlocked, .info = getData(static_cast<int>(row.integer("id")))});
        // Tested after the push, so the first locked row is still listed: open, open, locked,
        // locked gives three entries. The result therefore depends on the order of the sheet.
        if (!unlocked) break;
    }
    return list;
}

int countRedot() {
    int count = 0;
    for (const Row& row : CsvParser::getCsvList("travel")) {
        const proto::travelInfo record = getData(static_cast<int>(row.integer("id")));
        // The running test is needed because an idle record ends at 0 and would otherwise count as
        // finished. A journey that ends exactly now counts. Unlike `getList`, this goes through
        // all rows and does not stop at a locked one.
        if (isUnlocked(row) && isRunning(record) && endOf(record) - Time::now() <= 0) ++count;
    }
    return count;
}

double getExp(int baseID, int hourIndex) {
    const double base = CsvParser::getCsvData("abyss_base_num", InfoDungeon::getAbyssMaxLevel()).number("travel_exp");
    // The column is picked by the index, so an `hourIndex` of 3 reads `value3`.
    const double ratio = CsvParser::getCsvData("config", "travel_exp_ratio").number(fmt::format("value{}", hourIndex));
    // A plain product: a base of 100, an hour ratio of 2 and a destination ratio of 1.5 give 300.
    // The base follows the abyss level at the time of the call.
    return base * ratio * CsvParser::getCsvData("travel", baseID).number("exp_ratio");
}

}

// Expects a real hero id: an empty slot holds 0, so asking for 0 could match a running journey.
bool InfoTravel::inTravel(HeroId heroID) {
    return std::ranges::any_of(records, [heroID](const auto& entry) {
        const proto::travelInfo& record = entry.second;
        if (!isRunning(record)) return false;
        for (int n = 1; n <= GameConfig::travel_hero_num; ++n) {
            if (record.hero[n] == heroID) return true;
        }
        return false;
    });
}
