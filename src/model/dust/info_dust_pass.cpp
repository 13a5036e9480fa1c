/*
 * Holds one record of claim marks and bought passes, and works out from it and the gift sheet what
 * the player can claim. The pass level comes from the season's exp in InfoDust, so a claim depends
 * on both records. The red dot and the request to claim everything share one list and therefore
 * agree. Requests never touch the record; it changes by query or push.
 */
#include "model/dust/info_dust_pass.h"

#include "base/wire/record.h"
#include "model/dust/info_dust.h"
#include "model/load_then.h"
#include "net/connection.h"
#include "runtime/bit_util.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"
#include "runtime/sheet_util.h"

#include <set>

namespace InfoDustPass {
namespace {

proto::dustPassInfo record;

// Four conditions must hold: the level is reached, the track has a reward in this row, it is not
// yet claimed, and for the paid track the pass is bought.
bool isClaimable(const Row& gift, bool isPay, int level) {
    if (gift.integer("pass_level") > level || !hasReward(gift, isPay) || getRecord(gift.id(), isPay) != 0) return false;
    return !isPay || isPaid(gift.integer("pass_id"));
}

}

void init() {
    Connection::listen<proto::dust_pass_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::dust_pass_query{}, loadThen(onQuery, onSuccess), onFailure);
}

void onQuery(const proto::dustPassInfo& loaded) {
    record = loaded;
}

void sync(const proto::dust_pass_sync& push) {
    // The merge comes first, so that listeners of the event and the topic read the new marks.
    proto::merge(record, push);
    notify::dispatch(kCampaignChanged);
    ManagerInfo::dataChange(InfoDust::kPassTopic);
}

std::int64_t getRecord(int id, bool isPay) {
    // The marks are packed, so an id is first split into its word and the bit within it. Free and
    // paid marks live in separate records under the same split.
    const auto [word, bit] = BitUtil::split(kMarksInWord, id);
    return BitUtil::getBitByIndex((isPay ? record.pay_record : record.free_record).get(word), bit);
}

bool isPaid(int passID) {
    return record.paid.get(passID) > 0;
}

std::vector<Row> getGiftList(int passID) {
    return CsvParser::getCsvList("dust_pass_gift", {.filters = {{"pass_id", passID}}});
}

bool hasReward(const Row& gift, bool isPay) {
    const auto columns = isPay ? SheetUtil::getColumnList(gift, {"pay_reward_", "pay_num_"})
                               : SheetUtil::getColumnList(gift, {"free_reward_", "free_num_"});
    return !columns.empty();
}

Row getNextSpReward(int passID) {
    for (const Row& gift : getGiftList(passID)) {
        if (gift.integer("pay_reward_sp") == 1 && getRecord(gift.id(), true) == 0) return gift;
    }
    // An empty row tells the caller that no special reward is left.
    return {};
}

std::vector<proto::dustPassClaim> claimableList(int passID) {
    const int level = InfoDust::getPassLevel(passID).level;
    std::vector<proto::dustPassClaim> claims;
    for (const Row& gift : getGiftList(passID)) {
        // Stopping here relies on `pass_level` rising with the id; a lower level after a higher
        // one would be missed.
        if (gift.integer("pass_level") > level) break;
        if (isClaimable(gift, false, level)) claims.push_back({.is_pay = 0, .id = gift.id()});
        if (isClaimable(gift, true, level)) claims.push_back({.is_pay = 1, .id = gift.id()});
    }
    return claims;
}

int countRedot(int passID) {
    // A row open on both tracks yields two claims but one dot. If row 1 has both rewards open and
    // row 2 its free one, there are three claims and the count is 2.
    std::set<std::int64_t> rows;
    for (const auto& claim : claimableList(passID)) rows.insert(claim.id);
    return static_cast<int>(rows.size());
}

void getReward(int id, bool isPay, OnReply<proto::dust_pass_get_reward> onSuccess, OnError onFailure) {
    Connection::request(proto::dust_pass_get_reward{.id = id, .is_pay = isPay ? 1 : 0}, onSuccess, onFailure);
}

void getRewardAll(int passID, OnReply<proto::dust_pass_get_reward_all> onSuccess, OnError onFailure) {
    auto claims = claimableList(passID);
    if (claims.empty()) return;
    Connection::request(proto::dust_pass_get_reward_all{.list = std::move(claims)}, onSuccess, onFailure);
}

void buyExp(OnReply<proto::dust_pass_buy_exp> onSuccess, OnError onFailure) {
    Connection::request(proto::dust_pass_buy_exp{}, onSuccess, onFailure);
}

}
