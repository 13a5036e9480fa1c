// The gifts of cumulative payment: what the store reports paid while an activity runs adds to its total; a gift is
// claimed by hand while it runs, and those left over after its end until its exchange time.

#include "proto/charge.h"
#include "runtime/game_config.h"
#include "standin/actv.h"
#include "standin/actv_kinds.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/order.h"
#include "standin/records.h"

namespace standin {
namespace {

using proto::chargeInfo;
constexpr int kKind = GameConfig::ACTV_TYPE::charge;

// Gift indexes count from 1, so index 1 is bit value 1 and index 3 is bit value 4. The 64-bit one
// keeps the shift valid for indexes past 32.
std::int64_t bitOf(std::int64_t index) {
    return std::int64_t{1} << (index - 1);
}

/// "pay_100:award" joined by "/".
std::vector<proto::chargeGift> giftsOf(std::string_view text) {
    std::vector<proto::chargeGift> gifts;
    for (const std::string& entry : StringUtil::split(text, "/")) {
        // The split is at the first colon, and the rest is left to itemList. An entry without a
        // colon is skipped, so it takes no gift index.
        const auto colon = entry.find(':');
        if (colon == std::string::npos) continue;
        std::vector<proto::chargeAward> award;
        for (const ItemCount& item : itemList(entry.substr(colon + 1)))
            award.push_back({.id = item.base_id, .num = item.num});
        gifts.push_back({.pay_100 = std::stoll(entry.substr(0, colon)), .award = award});
    }
    return gifts;
}

// Adds a record for each listed activity that has none yet. The gifts are read from the settings
// at that moment and kept, so an existing record does not follow a later change of them.
std::vector<chargeInfo>& recordsOf(Account& account) {
    auto& list = account.state<proto::chargeState>().list;
    for (const std::int64_t actvID : activitiesOfKind(account, kKind)) {
        if (find(list, &chargeInfo::actv_id, actvID)) continue;
        list.edit().push_back(
            {.actv_id = actvID, .list = giftsOf(configText(actvID, "charge")), .total_pay_100 = 0, .gift_record = 0});
    }
    return list.edit();
}

chargeInfo& chargeRecordOf(Account& account, std::int64_t actvID) {
    // Missing records are made first, so the search fails only for an id that is no activity of
    // this kind and has no record.
    recordsOf(account);
    chargeInfo* record = find(account.state<proto::chargeState>().list, &chargeInfo::actv_id, actvID);
    require(record != nullptr, "bad_request");
    return *record;
}

/// Marks the gift claimed and returns its award; refused unless it is earned and not claimed.
std::vector<ItemCount> take(chargeInfo& record, std::int64_t index) {
    // The range is checked first, because both the list access and the shift in bitOf depend on
    // it.
    require(index >= 1 && index <= std::ssize(*record.list), "bad_request");
    const proto::chargeGift& gift = record.list->at(static_cast<std::size_t>(index - 1));
    require(gift.pay_100 <= record.total_pay_100, "charge_not_paid");
    require((record.gift_record & bitOf(index)) == 0, "charge_claimed");
    // With gift 1 claimed the record is 1, and claiming gift 2 makes it 3. The mark is set at
    // once, so an index listed twice in one recover request is refused the second time.
    record.gift_record = record.gift_record | bitOf(index);
    std::vector<ItemCount> items;
    for (const auto& entry : *gift.award) items.push_back({static_cast<int>(*entry.id), entry.num});
    return items;
}

std::vector<proto::serverReward> claimCharge(Account& account, const proto::charge_get_gift& request) {
    require(isActivityOpen(account, request.actv_id, kKind), "actv_closed");
    chargeInfo& record = chargeRecordOf(account, request.actv_id);
    const auto items = take(record, request.index);
    account.push(proto::charge_sync{.list = std::vector{record}});
    return grant(account, items);
}

void recover(Account& account, const proto::charge_gift_recover& request) {
    // This holds only between the end of the activity and its exchange time; while it runs,
    // claimCharge is the way.
    require(isActivityShopOpen(account, request.actv_id, kKind) && !isActivityOpen(account, request.actv_id, kKind),
            "actv_closed");
    chargeInfo& record = chargeRecordOf(account, request.actv_id);
    std::vector<ItemCount> items;
    // The awards of all the gifts are gathered, so that one sync and one grant cover the whole
    // request.
    for (const std::int64_t index : *request.index_arr) {
        for (const ItemCount& item : take(record, index)) items.push_back(item);
    }
    account.push(proto::charge_sync{.list = std::vector{record}});
    grant(account, items);
}

void credit(Account& account, std::int64_t hundredths) {
    std::vector<chargeInfo> changed;
    // One payment counts in full towards every open activity of this kind; the closed ones keep
    // their totals.
    for (chargeInfo& record : recordsOf(account)) {
        if (!isActivityOpen(account, record.actv_id, kKind)) continue;
        record.total_pay_100 = record.total_pay_100 + hundredths;
        changed.push_back(record);
    }
    if (!changed.empty()) account.push(proto::charge_sync{.list = changed});
}

}

void addCharge(Server& server) {
    onPayment("charge", credit);
    server.on<proto::charge_query>([](Account& account, const auto&, auto& reply) { reply.list = recordsOf(account); });
    server.on<proto::charge_get_gift>(
        [](Account& account, const auto& request, auto& reply) { reply.rewards = claimCharge(account, request); });
    server.on<proto::charge_gift_recover>(
        [](Account& account, const auto& request, auto&) { recover(account, request); });
}

}
