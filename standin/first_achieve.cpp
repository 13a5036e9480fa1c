// The goals of the first week: the period starts when the account is made, the targets count what the player does
// (the column `kind` of "first_achieve", as the achievements count it), and claims pay from the sheets.

#include "standin/first_achieve.h"

#include "model/achieve/info_first_achieve.h"
#include "proto/achieve.h"
#include "proto/equip.h"
#include "proto/hero.h"
#include "proto/pet.h"
#include "runtime/bit_util.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/order.h"
#include "standin/records.h"

#include <algorithm>

namespace standin {
namespace {

using proto::firstAchieveInfo;
using proto::firstAchieveTarget;

constexpr std::int64_t kDay = 86400;
// Where the searches for the lowest level start, and so the highest value they can return.
constexpr std::int64_t kNoPositionSeen = 1000;
// The main pieces are those with `equip_pos` 1 to 4.
constexpr int kMainPieces = 4;

firstAchieveInfo& recordOf(Account& account) {
    return account.state<firstAchieveInfo>();
}

// Numbers the days by local time: the offset is added before the division, so the day turns at
// local midnight. With an offset of 3600, time 84600 becomes 88200 and falls on day 1, though
// without the offset it would be day 0.
int dayIndexOf(const Account& account, std::int64_t time) {
    return static_cast<int>((time + account.server().options().zoneOffset) / kDay);
}

/// Day 1 is the day on which the account was made.
int currentDay(Account& account) {
    // If the account was made on day index 20000 and today is 20002, this is day 3. `dayOf` has to
    // number days as `dayIndexOf` does for the difference to hold.
    return dayOf(account) - dayIndexOf(account, recordOf(account).start_time) + 1;
}

bool isOpen(Account& account) {
    // The last day counts: with 7 configured, days 1 to 7 are open and day 8 is not.
    return currentDay(account) <= configured("first_achieve_reward_days");
}

// Adds a record when the target has none yet, so it is meant for writers; `isComplete` uses `find`
// to look without adding.
firstAchieveTarget& targetOf(Account& account, int id) {
    return findOrAdd(recordOf(account).list, &firstAchieveTarget::base_id, id);
}

bool isComplete(Account& account, const Row& row) {
    const firstAchieveTarget* target = find(recordOf(account).list, &firstAchieveTarget::base_id, row.id());
    // A target without a record counts as 0.
    return (target ? *target->count : 0) >= row.integer64("num");
}

// The points are summed anew at each call and not stored. A completed target counts whether or not
// its own reward was claimed, but one that belongs to a later day waits until that day.
std::int64_t pointsOf(Account& account) {
    std::int64_t points = 0;
    for (const Row& row : CsvParser::getCsvList("first_achieve")) {
        if (row.integer("day") <= currentDay(account) && isComplete(account, row)) points += row.integer64("point");
    }
    return points;
}

void pushTargets(Account& account, std::vector<firstAchieveTarget> changed) {
    account.push(proto::first_achieve_sync{{.list = std::move(changed)}});
}

std::vector<proto::serverReward> claimTarget(Account& account, int id) {
    const Row row = rowOf("first_achieve", id);
    require(isOpen(account) && row.integer("day") <= currentDay(account), "first_achieve_locked");
    require(isComplete(account, row), "first_achieve_not_due");
    firstAchieveTarget& target = targetOf(account, id);
    require(target.rewarded == 0, "first_achieve_claimed");
    // The mark is set before the push, so the client is sent the target as claimed.
    target.rewarded = 1;
    pushTargets(account, {target});
    return grant(account, {{row.integer("reward_id_1"), row.integer64("reward_num_1")}});
}

/// A threshold of the point track, on the free or the paid side.
std::vector<proto::serverReward> claimThreshold(Account& account, int id, bool isPaid) {
    const Row row = rowOf("first_achieve_reward", id);
    // Unlike `claimTarget`, this does not ask whether the period is open, so a threshold that was
    // reached can still be claimed later.
    firstAchieveInfo& record = recordOf(account);
    require(!isPaid || record.paid > 0, "first_achieve_not_paid");
    require(pointsOf(account) >= row.integer64("point"), "first_achieve_not_due");
    Field<std::int64_t>& bits = isPaid ? record.paid_reward_record : record.reward_record;
    // The threshold's id is its bit index. The free and the paid side have a record each, so the
    // same id can be claimed once on both.
    require(BitUtil::getBitByIndex(bits, id) == 0, "first_achieve_claimed");
    bits = BitUtil::setBitByIndex(bits, id, 1);
    account.push(isPaid ? proto::first_achieve_sync{{.paid_reward_record = bits}}
                        : proto::first_achieve_sync{{.reward_record = bits}});
    const char* idColumn = isPaid ? "pay_reward_id_1" : "reward_id_1";
    const char* numColumn = isPaid ? "pay_reward_num_1" : "reward_num_1";
    return grant(account, {{row.integer(idColumn), row.integer64(numColumn)}});
}

// The value is the lowest enhancement among the four main positions: levels 5, 3, 7 and 4 give 3.
// A position without a piece stays at 0 and pulls the result to 0.
std::int64_t heroEnhanceValue(Account& account, std::int64_t heroID) {
    std::int64_t byPosition[kMainPieces + 1] = {};
    for (const proto::equipInfo& piece : *account.state<proto::equipState>().pieces) {
        const int position = CsvParser::getCsvData("equip", piece.base_id).integer("equip_pos");
        // The range test also guards the array, since pieces of other positions would index past
        // its end.
        if (piece.hero_id == heroID && position >= 1 && position <= kMainPieces)
            byPosition[position] = piece.enhance_level;
    }
    std::int64_t lowest = kNoPositionSeen;
    for (int position = 1; position <= kMainPieces; ++position) lowest = std::min(lowest, byPosition[position]);
    return lowest;
}

// Works like `heroEnhanceValue`, over the pet's slots from 1 up, but takes the level from the
// sheet's row. A slot whose id has no row counts as 0.
std::int64_t petEquipValue(Account& account, std::int64_t petID) {
    const proto::petInfo* pet = find(account.state<proto::petState>().list, &proto::petInfo::id, petID);
    require(pet != nullptr, "pet_not_exist");
    std::int64_t lowest = kNoPositionSeen;
    for (int slot = 1; slot <= GameConfig::max_pet_equip; ++slot) {
        const Row row = CsvParser::findCsvData("pet_equip", pet->equip[slot].get());
        lowest = std::min(lowest, row ? row.integer64("level") : std::int64_t{0});
    }
    return lowest;
}

/// The targets of the kinds that hang on the equipment are counted only when the client asks.
void check(Account& account, const proto::first_achieve_fxxk_check& request) {
    const Row row = rowOf("first_achieve", request.id);
    require(request.params->size() == 1, "bad_request");
    // The one parameter is the id of the hero or of the pet, depending on the target's
    // `active_type`.
    const std::int64_t subject = request.params->front();
    std::int64_t value = 0;
    switch (row.integer("active_type")) {
    case InfoFirstAchieve::kTypeHeroEnhance:
        require(find(account.state<proto::heroState>().heroes, &proto::heroInfo::id, subject) != nullptr,
                "hero_not_exist");
        value = heroEnhanceValue(account, subject);
        break;
    case InfoFirstAchieve::kTypePetEquip: value = petEquipValue(account, subject); break;
    default: refuse("bad_request");
    }
    firstAchieveTarget& target = targetOf(account, request.id);
    // The count can rise but not fall, so taking equipment off later does not undo a target. A
    // claimed target stays as it is, and the call ends without a push or an error.
    if (value <= target.count || target.rewarded != 0) return;
    target.count = value;
    pushTargets(account, {target});
}

}

void countFirstAchieve(Account& account, std::string_view kind, std::int64_t amount) {
    if (!isOpen(account)) return;
    std::vector<firstAchieveTarget> changed;
    // There is no filter by day: what the player does now also counts toward targets of later
    // days, which open for claiming when their day comes.
    for (const Row& row : CsvParser::getCsvList("first_achieve", {.filters = {{"kind", std::string(kind)}}})) {
        firstAchieveTarget& target = targetOf(account, row.id());
        // The count is not cut at the target's `num`, so it may run past it.
        target.count = target.count + amount;
        changed.push_back(target);
    }
    if (!changed.empty()) pushTargets(account, std::move(changed));
}

void addFirstAchieve(Server& server) {
    // `currentDay` measures from this time, so it has to be set before the day of an account is
    // asked.
    server.onNewAccount([](Account& account) { recordOf(account).start_time = account.now(); });
    // The unlock of the paid track.
    onGoods("first_reward", [](Account& account, int) {
        // Thresholds that were reached before the unlock become claimable on the paid side at
        // once, because `claimThreshold` looks at the points of the moment. The purchase itself
        // yields no rewards, hence the empty list.
        recordOf(account).paid = 1;
        account.push(proto::first_achieve_sync{{.paid = 1}});
        return std::vector<proto::serverReward>{};
    });
    server.answerWithState<proto::first_achieve_query, firstAchieveInfo>();
    server.on<proto::first_achieve_get_reward>(
        [](Account& account, const auto& request, auto& reply) { reply.rewards = claimTarget(account, request.id); });
    server.on<proto::first_achieve_get_target_reward>([](Account& account, const auto& request, auto& reply) {
        reply.rewards = claimThreshold(account, request.id, false);
    });
    server.on<proto::first_achieve_get_paid_reward>([](Account& account, const auto& request, auto& reply) {
        reply.rewards = claimThreshold(account, request.id, true);
    });
    server.on<proto::first_achieve_fxxk_check>(
        [](Account& account, const auto& request, auto&) { check(account, request); });
}

}
