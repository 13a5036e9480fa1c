/*
 * Answers which cumulative-payment gifts are earned, claimed or still to collect, from one record
 * per activity id. init subscribes sync to the pushes; query replaces the whole set through
 * onQuery, while sync merges into it. The readers by activity id go through getData, and InfoActv
 * decides whether an activity or its shop is open. Claiming marks nothing here: the claimed bits
 * move when a push or a query brings them.
 */
#include "model/charge/info_charge.h"

#include "base/checked_math.h"
#include "base/wire/record.h"
#include "model/actv/info_actv.h"
#include "net/connection.h"
#include "runtime/bit_util.h"
#include "runtime/game_config.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"

#include <map>

namespace InfoCharge {
namespace {

std::map<int, Ref<proto::chargeInfo>> records;

constexpr double kCent = 100;

}

void init() {
    Connection::listen<proto::charge_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::charge_query{},
        [onSuccess](const proto::charge_query::Reply& reply) {
            onQuery(reply);
            onSuccess();
        },
        [onFailure](const std::string& err) { onFailure(err); });
}

void onQuery(const proto::charge_query::Reply& loaded) {
    records.clear();
    for (const auto& record : *loaded.list) {
        // The map key is an int, so a record whose id does not fit is dropped rather than narrowed
        // onto another activity. Of two records with one id, the later stays.
        if (fitsIntID(record.actv_id)) records[static_cast<int>(*record.actv_id)] = make<proto::chargeInfo>(record);
    }
}

void sync(const proto::charge_sync& push) {
    for (const auto& record : *push.list) {
        if (!fitsIntID(record.actv_id)) continue;
        Ref<proto::chargeInfo>& held = records[static_cast<int>(*record.actv_id)];
        // Merging into the held object, instead of replacing it, lets a Record that getData handed
        // out earlier show the new values too.
        if (held)
            proto::merge(*held, record);
        else
            held = make<proto::chargeInfo>(record);
    }
    // Told once, after the whole list is in, so that listeners do not read half a push.
    ManagerInfo::dataChange(kTopic);
    notify::dispatch(InfoActv::kRedot);
}

bool checkOpening(int actvID) {
    return InfoActv::checkBindOpening(actvID, GameConfig::ACTV_TYPE::charge);
}

bool checkShopOpening(int actvID) {
    return InfoActv::checkBindShopOpening(actvID, GameConfig::ACTV_TYPE::charge);
}

std::vector<proto::chargeGift> getList(int actvID) {
    const Record record = getData(actvID);
    if (!record || !checkOpening(actvID)) return {};
    return record->list;
}

std::int64_t getRecord(int actvID, int index) {
    const Record record = getData(actvID);
    return record ? BitUtil::getBitByIndex(record->gift_record, index) : 0;
}

std::int64_t getTotalPay100(int actvID) {
    const Record record = getData(actvID);
    return record ? *record->total_pay_100 : 0;
}

double getTotalPay(int actvID) {
    return static_cast<double>(getTotalPay100(actvID)) / kCent;
}

Record getData(int actvID) {
    const auto found = records.find(actvID);
    return found == records.end() ? nullptr : Record(found->second);
}

bool isClaimable(const proto::chargeInfo& record, int index) {
    // Positions count from 1 and the vector from 0: with three gifts, 1 to 3 pass, and 3 reads
    // element 2.
    if (index < 1 || index > std::ssize(*record.list)) return false;
    const proto::chargeGift& gift = record.list->at(static_cast<std::size_t>(index - 1));
    // Reaching the price exactly is enough: 500 paid earns a gift at 500.
    return gift.pay_100 <= record.total_pay_100 && BitUtil::getBitByIndex(record.gift_record, index) == 0;
}

void getGift(int actvID, int index, OnReply<proto::charge_get_gift> onSuccess, OnError onFailure) {
    Connection::request(proto::charge_get_gift{.actv_id = actvID, .index = index}, onSuccess, onFailure);
}

void recoverGift(OnSuccess onSuccess, OnError onFailure) {
    for (const auto& [id, record] : records) {
        // Skips events that are still open, whose gifts getGift can claim, and those whose shop
        // has closed as well.
        if (!checkShopOpening(id) || checkOpening(id)) continue;
        std::vector<std::int64_t> positions;
        for (int index = 1; index <= std::ssize(*record->list); ++index) {
            if (isClaimable(*record, index)) positions.push_back(index);
        }
        if (positions.empty()) continue;
        Connection::request(
            proto::charge_gift_recover{.actv_id = id, .index_arr = positions},
            [onSuccess](const auto&) { onSuccess(); }, onFailure);
    }
}

int countRedot(int actvID) {
    const Record record = getData(actvID);
    if (!record || !checkOpening(actvID)) return 0;
    int count = 0;
    for (int index = 1; index <= std::ssize(*record->list); ++index) count += isClaimable(*record, index) ? 1 : 0;
    return count;
}

}
