/*
 * Runs a limited period of daily targets: it keeps the progress of each target and the record of
 * point rewards, and derives days, points and red dots from them. A load replaces everything,
 * while a push changes only what it carries and then tells the listeners. The second half works
 * the other way: it takes the present state of a hero's or pet's equipment and asks the server to
 * examine the open targets of that kind again. Such a request changes nothing here; a new count
 * arrives by a load or a push.
 */
#include "model/achieve/info_first_achieve.h"

#include "model/equip/info_equip.h"
#include "model/pet/info_pet.h"
#include "net/connection.h"
#include "proto/equip.h"
#include "runtime/bit_util.h"
#include "runtime/cache_data.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"
#include "runtime/time.h"

#include <algorithm>
#include <map>

namespace InfoFirstAchieve {
namespace {

// The start value of the searches for a minimum below. It also bounds their result, so the lowest
// level is never told as more than 1000.
constexpr std::int64_t kNoPositionSeen = 1000;
constexpr int kMainPieces = 4;
// Given as the marks of each day, whatever number of targets the table holds for it.
constexpr int kDayMarks = 4;
constexpr const char* kTypeCacheKey = "InfoFirstAchieve_csvByTypeCache";

std::map<std::int64_t, proto::firstAchieveTarget> targets;
proto::firstAchieveInfo totals;

int startDay() {
    return Time::getDay(static_cast<double>(*totals.start_time));
}

int periodDays() {
    return CsvParser::getConfig("first_achieve_reward_days").integer();
}

int lastDay() {
    // The table is searched once, on the first call. Without rows the last day is 0, and no day is
    // then counted for the red dot.
    static const int last = [] {
        int highest = 0;
        for (const Row& row : CsvParser::getCsvList("first_achieve")) highest = std::max(highest, row.integer("day"));
        return highest;
    }();
    return last;
}

void store(const proto::firstAchieveTarget& target) {
    // A target seen for the first time is stored as sent, and a known one is merged into what is
    // held.
    auto [place, isNew] = targets.try_emplace(target.base_id, target);
    if (!isNew) proto::merge(place->second, target);
}

using ByType = std::map<int, std::vector<int>>;

const ByType& byType() {
    // The grouping lives in the shared cache under its key and is built again when it is not found
    // there. The reference returned points to the cached map, so it should not be kept beyond the
    // immediate use.
    if (const ByType* cached = CacheData::get<ByType>(kTypeCacheKey)) return *cached;
    ByType built;
    for (const Row& row : CsvParser::getCsvList("first_achieve")) built[row.integer("active_type")].push_back(row.id());
    CacheData::set(kTypeCacheKey, std::move(built));
    // Read back from the cache, because the local map has been moved from.
    return *CacheData::get<ByType>(kTypeCacheKey);
}

/// The targets of a kind that the server may still count higher.
void checkOpenTargets(int activeType, std::int64_t value, std::int64_t param) {
    for (const int id : getTypeList(activeType)) {
        const Progress progress = getProgress(id);
        // Targets that are claimed or complete have nothing more to count, so they cost no
        // request.
        if (progress.rewarded || progress.complete()) continue;
        fxxkCheck(id, value, {param});
    }
}

}

void init() {
    Connection::listen<proto::first_achieve_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::first_achieve_query{},
        [onSuccess](const proto::first_achieve_query::Reply& reply) {
            onQuery(reply);
            if (onSuccess) onSuccess();
        },
        std::move(onFailure));
}

void onQuery(const proto::first_achieve_query::Reply& loaded) {
    targets.clear();
    for (const auto& target : *loaded.list) targets[target.base_id] = target;
    // The totals are assigned as a whole, so nothing of an earlier load remains.
    totals = {.start_time = loaded.start_time,
              .reward_record = loaded.reward_record,
              .paid = loaded.paid,
              .paid_reward_record = loaded.paid_reward_record};
}

void sync(const proto::first_achieve_sync& push) {
    for (const auto& target : *push.list) store(target);
    // A total that the push does not carry keeps its value; copying it regardless would wipe the
    // start time or the claim marks.
    if (push.start_time.has()) totals.start_time = push.start_time;
    if (push.reward_record.has()) totals.reward_record = push.reward_record;
    if (push.paid.has()) totals.paid = push.paid;
    if (push.paid_reward_record.has()) totals.paid_reward_record = push.paid_reward_record;
    // Sent only after every target and total is in place, since listeners may read them at once.
    notify::dispatch(kCampaignChanged);
    ManagerInfo::dataChange(kTopic);
}

// ---- The period and its days

bool isOpening() {
    // The end is exclusive. A start on day 100 with 14 days is open through day 113 and closed on
    // day 114.
    return Time::getToday() < startDay() + periodDays();
}

Days getDay() {
    // The starting day is day 1: a start on day 100 makes day 102 the third. The current day is
    // not capped and can run past the last, so callers compare the two.
    return {.current = Time::getToday() - startDay() + 1, .last = lastDay()};
}

int getTargetDayLeft() {
    // 1 on the final day, and 0 or less once the period is over.
    return startDay() + periodDays() - Time::getToday();
}

std::vector<Row> getAchieveList(int day) {
    return CsvParser::getCsvList("first_achieve", {.filters = {{"day", day}}});
}

// ---- Progress

Progress getProgress(int targetID) {
    const Row row = CsvParser::findCsvData("first_achieve", targetID);
    Progress progress{.num = row ? row.integer64("num") : 0};
    if (const auto found = targets.find(targetID); found != targets.end()) {
        // The count is capped at what the target asks: 12 of 10 is told as 10. A target without a
        // row asks for 0 and so shows a count of 0.
        progress.count = std::min(*found->second.count, progress.num);
        progress.rewarded = found->second.rewarded != 0;
    }
    return progress;
}

DayProgress getDayProgress(int day) {
    DayProgress progress{.marks = kDayMarks};
    for (const Row& row : getAchieveList(day)) progress.complete += getProgress(row.id()).complete() ? 1 : 0;
    return progress;
}

std::int64_t getTargetPoint() {
    const int today = getDay().current;
    std::int64_t points = 0;
    for (const Row& row : CsvParser::getCsvList("first_achieve")) {
        // A target of a later day gives no points until its day comes, even if it is already
        // complete. Claiming plays no part in the sum.
        if (row.integer("day") <= today && getProgress(row.id()).complete()) points += row.integer64("point");
    }
    return points;
}

int countRedotDay(int day) {
    int count = 0;
    for (const Row& row : getAchieveList(day)) {
        const Progress progress = getProgress(row.id());
        count += progress.complete() && !progress.rewarded ? 1 : 0;
    }
    return count;
}

int countRedot() {
    const Days days = getDay();
    int count = 0;
    // The smaller of the two bounds keeps days still to come out of the count, and stops at the
    // last day that has targets once the period has gone further.
    for (int day = 1; day <= std::min(days.current, days.last); ++day) count += countRedotDay(day);
    const std::int64_t points = getTargetPoint();
    for (const Row& row : CsvParser::getCsvList("first_achieve_reward")) {
        // Each reward within reach can add two, one free and one paid. With 50 points and
        // unclaimed rewards at 20, 40 and 60, a player who has paid gets 4 and any other gets 2.
        if (row.integer64("point") > points) continue;
        count += getRecord(row.id()) ? 0 : 1;
        count += isPaid() && !getPaidRecord(row.id()) ? 1 : 0;
    }
    return count;
}

bool getRecord(int id) {
    // All marks sit in one number, with the reward's id as the index of its bit. The paid marks
    // have a number of their own, read in the same way.
    return BitUtil::getBitByIndex(*totals.reward_record, id) != 0;
}

bool getPaidRecord(int id) {
    return BitUtil::getBitByIndex(*totals.paid_reward_record, id) != 0;
}

bool isPaid() {
    return totals.paid > 0;
}

// ---- Claims

void getReward(int targetID, OnReply<proto::first_achieve_get_reward> onSuccess, OnError onFailure) {
    Connection::request(proto::first_achieve_get_reward{.id = targetID}, std::move(onSuccess), std::move(onFailure));
}

void getTargetReward(int id, OnReply<proto::first_achieve_get_target_reward> onSuccess, OnError onFailure) {
    Connection::request(proto::first_achieve_get_target_reward{.id = id}, std::move(onSuccess), std::move(onFailure));
}

void getTargetPaidReward(int id, OnReply<proto::first_achieve_get_paid_reward> onSuccess, OnError onFailure) {
    Connection::request(proto::first_achieve_get_paid_reward{.id = id}, std::move(onSuccess), std::move(onFailure));
}

// ---- Examining targets again

std::vector<int> getTypeList(int activeType) {
    // The list is returned as a copy, so it stays valid whatever happens to the cache; an unknown
    // kind gives an empty one.
    const ByType& kinds = byType();
    const auto found = kinds.find(activeType);
    return found == kinds.end() ? std::vector<int>{} : found->second;
}

void fxxkCheck(int targetID, std::int64_t value, std::vector<std::int64_t> params) {
    // A value below the known count cannot raise it, so nothing is sent. An equal one still is:
    // with a count of 5, a value of 4 stops here and 5 goes on. The value serves only this test,
    // and the server gets the id and the parameters.
    if (value < getProgress(targetID).count) return;
    Connection::request(proto::first_achieve_fxxk_check{.id = targetID, .params = std::move(params)});
}

std::int64_t heroEnhanceValue(HeroId heroID) {
    std::int64_t lowest = kNoPositionSeen;
    for (int position = 1; position <= kMainPieces; ++position) {
        const EquipRef piece = InfoEquip::getEquipOnHero(heroID, position);
        // The weakest piece decides, and an empty position counts as 0. Levels 12, 9, 15 and 10
        // give 9, and taking off any one piece gives 0.
        lowest = std::min(lowest, piece ? piece->enhance_level.get() : std::int64_t{0});
    }
    return lowest;
}

std::int64_t petEquipValue(PetId petID) {
    std::int64_t lowest = kNoPositionSeen;
    for (int slot = 1; slot <= GameConfig::max_pet_equip; ++slot) {
        const std::optional<int> equipID = InfoPet::getEquipOnPet(petID, slot);
        // An empty slot and an item without a row both end as an empty row, which counts as level
        // 0, so every slot must be filled for a result above 0.
        const Row row = equipID ? CsvParser::findCsvData("pet_equip", *equipID) : Row{};
        lowest = std::min(lowest, row ? row.integer64("level") : std::int64_t{0});
    }
    return lowest;
}

void fxxkCheck300(HeroId heroID) {
    // The hero's id goes along as the parameter, while the lowest level only decides which targets
    // are worth asking about.
    checkOpenTargets(kTypeHeroEnhance, heroEnhanceValue(heroID), heroID);
}

void fxxkCheck380(PetId petID) {
    checkOpenTargets(kTypePetEquip, petEquipValue(petID), petID);
}

}
