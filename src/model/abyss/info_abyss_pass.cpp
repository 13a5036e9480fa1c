/*
 * Keeps which passes are paid and which rewards are claimed, and compares that with the gift rows
 * to tell what is left. The red dot and the claim of everything both build on claimsOf, so they
 * agree on what is due. Claiming sends a request and sets no mark here; marks change with a load
 * or a push.
 */
#include "model/abyss/info_abyss_pass.h"

#include "base/wire/record.h"
#include "model/chapter/info_chapter.h"
#include "model/dungeon/dungeon_where.h"
#include "net/connection.h"
#include "runtime/bit_util.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"

namespace InfoAbyssPass {
namespace {

proto::abyssPassInfo record;

bool isUnclaimed(const Row& gift, bool isPay) {
    // A reward exists when either its item or its number column is filled.
    const bool exists =
        isPay ? gift.has("pay_reward_1") || gift.has("pay_num_1") : gift.has("free_reward_1") || gift.has("free_num_1");
    return exists && getRecord(gift.id(), isPay) == 0;
}

/// In the order of the rows, the free reward of each first.
std::vector<proto::abyssPassClaim> claimsOf(int passID) {
    std::vector<proto::abyssPassClaim> claims;
    for (const Row& gift : getGiftList(passID)) {
        // The loop ends at the first row above the player's level, so the rows must rise by abyss
        // level; a lower row after it would be missed.
        if (gift.integer("abyss_level") > InfoDungeon::getAbyssMaxLevel()) break;
        if (isUnclaimed(gift, false)) claims.push_back({.is_pay = 0, .id = gift.id()});
        if (isUnclaimed(gift, true) && isPaid(passID)) claims.push_back({.is_pay = 1, .id = gift.id()});
    }
    return claims;
}

}

void init() {
    Connection::listen<proto::abyss_pass_sync>(sync);
}

void onQuery(const proto::abyssPassInfo& loaded) {
    record = loaded;
}

void sync(const proto::abyss_pass_sync& push) {
    proto::merge(record, push);
    // Both notices go out after the merge, so that listeners who read the record at once find the
    // new state.
    notify::dispatch(InfoAbyssPass::kCampaignChanged);
    ManagerInfo::dataChange(InfoAbyssPass::kTopic);
}

std::int64_t getRecord(int id, bool isPay) {
    // The marks are spread over several words: the split gives the word that holds this id and the
    // bit within it.
    const auto [word, bit] = BitUtil::split(kMarksInWord, id);
    return BitUtil::getBitByIndex((isPay ? record.pay_record : record.free_record).get(word), bit);
}

bool isPaid(int passID) {
    return record.paid.get(passID) > 0;
}

std::vector<Row> getGiftList(int passID) {
    return CsvParser::getCsvList("abyss_pass_gift", {.filters = {{"pass_id", passID}}});
}

Row getNextSpReward(int passID) {
    for (const Row& gift : getGiftList(passID)) {
        if (gift.integer("pay_reward_sp") == 1 && getRecord(gift.id(), true) == 0) return gift;
    }
    return {};
}

int countGift(int passID) {
    return std::ranges::count_if(getGiftList(passID),
                                 [](const Row& gift) { return isUnclaimed(gift, false) || isUnclaimed(gift, true); });
}

int countRedot(int passID) {
    // A set, because a row with both its free and its paid reward due makes two claims but one
    // dot. Claims for 7 free, 7 paid and 8 free count as 2.
    std::set<std::int64_t> rows;
    for (const auto& claim : claimsOf(passID)) rows.insert(claim.id);
    return static_cast<int>(rows.size());
}

std::vector<Row> getPassList() {
    std::vector<Row> shown;
    for (const Row& pass : CsvParser::getCsvList("abyss_pass")) {
        // This relies on the passes rising by chapter.
        if (pass.integer("chapter_id") > InfoChapter::getMaxID()) break;
        // A pass that is not bought stays listed while paid rewards remain, even with every free
        // one claimed.
        if (countGift(pass.id()) > 0) shown.push_back(pass);
    }
    return shown;
}

void getReward(int id, bool isPay, OnReply<proto::abyss_pass_get_reward> onSuccess, OnError onFailure) {
    Connection::request(proto::abyss_pass_get_reward{.id = id, .is_pay = isPay}, onSuccess, onFailure);
}

void getRewardAll(int passID, OnReply<proto::abyss_pass_get_reward_all> onSuccess, OnError onFailure) {
    const auto claims = claimsOf(passID);
    if (!claims.empty()) Connection::request(proto::abyss_pass_get_reward_all{.list = claims}, onSuccess, onFailure);
}

}
