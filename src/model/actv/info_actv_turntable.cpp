/*
 * Keeps a turntable record per activity and finds the sheet row of its current round, with that
 * round's rewards and the cost of a roll. Query answers replace the store and pushes merge into
 * it; roll and reset only pass on their reply and leave the records as they are. The red dot joins
 * these parts: from the record to the round's row, from its group to the cost, and from there to
 * the items owned.
 */
#include "model/actv/info_actv_turntable.h"

#include "base/checked_math.h"
#include "base/wire/record.h"
#include "model/actv/info_actv.h"
#include "model/item/info_item.h"
#include "net/connection.h"
#include "runtime/bit_util.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"
#include "runtime/sheets_kept.h"

#include <fmt/format.h>

#include <limits>
#include <map>

namespace InfoActvTurntable {
namespace {

std::map<int, Ref<proto::actvTurntableInfo>> records;

/// The highest round of each group, worked out once.
const std::map<std::int64_t, std::int64_t>& lastTurns() {
    const std::map<std::int64_t, std::int64_t>& turns = CsvParser::kept([] {
        std::map<std::int64_t, std::int64_t> found;
        for (const Row& row : CsvParser::getCsvList("turntable_group")) {
            // A group seen for the first time starts at 0, and each row can only raise it, so the
            // order of the sheet does not matter.
            std::int64_t& last = found[row.integer64("group")];
            last = std::max(last, row.integer64("turn"));
        }
        return found;
    });
    return turns;
}

}

void init() {
    Connection::listen<proto::actv_turntable_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::actv_turntable_query{},
        [onSuccess](const proto::actv_turntable_query::Reply& reply) {
            onQuery(reply);
            onSuccess();
        },
        [onFailure](const std::string&) { onFailure({}); });
}

void onQuery(const proto::actv_turntable_query::Reply& loaded) {
    records.clear();
    for (const auto& record : *loaded.list) {
        if (fitsIntID(record.actv_id))
            records[static_cast<int>(*record.actv_id)] = make<proto::actvTurntableInfo>(record);
    }
}

void sync(const proto::actv_turntable_sync& push) {
    for (const auto& record : *push.list) {
        if (!fitsIntID(record.actv_id)) continue;
        // The slot is empty for a new id, and that tells a first record, stored whole, from one
        // that is merged.
        Ref<proto::actvTurntableInfo>& held = records[static_cast<int>(*record.actv_id)];
        if (held)
            proto::merge(*held, record);
        else
            held = make<proto::actvTurntableInfo>(record);
    }
    notify::dispatch(InfoActv::kRedot);
    ManagerInfo::dataChange(kTopic);
}

void roll(int actvID, OnReply<proto::actv_turntable_roll> onSuccess, OnError onFailure) {
    Connection::request(proto::actv_turntable_roll{.actv_id = actvID}, onSuccess, onFailure);
}

void reset(int actvID, OnReply<proto::actv_turntable_reset> onSuccess, OnError onFailure) {
    Connection::request(proto::actv_turntable_reset{.actv_id = actvID}, onSuccess, onFailure);
}

bool checkOpening(int actvID) {
    return InfoActv::checkBindOpening(actvID, GameConfig::ACTV_TYPE::turntable);
}

bool checkShopOpening(int actvID) {
    return InfoActv::checkBindShopOpening(actvID, GameConfig::ACTV_TYPE::turntable);
}

std::int64_t getRecord(std::int64_t bits, int index) {
    return BitUtil::getBitByIndex(bits, index);
}

bool checkRewarded(int actvID, int index) {
    const Record record = getData(actvID);
    return record && getRecord(record->turn_data, index) != 0;
}

// The round is held at the group's last one: with rounds 1 to 5, a curr_turn of 7 still gives the
// row of round 5. If several rows share group and round, the highest id wins. A group without rows
// gives an absent row.
Row getCSV(const proto::actvTurntableInfo& record) {
    const auto last = lastTurns().find(record.config_id);
    if (last == lastTurns().end()) return {};
    const std::int64_t turn = std::min<std::int64_t>(record.curr_turn, last->second);
    Row chosen;
    for (const Row& row : CsvParser::getCsvList("turntable_group")) {
        if (row.integer64("group") != record.config_id || row.integer64("turn") != turn) continue;
        if (!chosen || row.integer64("id") > chosen.integer64("id")) chosen = row;
    }
    return chosen;
}

std::vector<ItemCount> getRewards(const Row& round) {
    std::vector<ItemCount> rewards;
    if (!round) return rewards;
    for (int index = 1;; ++index) {
        const std::string item = fmt::format("reward_{}", index);
        const std::string num = fmt::format("num_{}", index);
        // The list ends only where both cells are empty, so an entry with just an item or just a
        // number is kept. Columns after such a gap are not read.
        if (round.text(item).empty() && round.text(num).empty()) break;
        rewards.push_back({round.integer(item), round.integer64(num)});
    }
    return rewards;
}

Record getData(int actvID) {
    const auto found = records.find(actvID);
    return found == records.end() ? nullptr : Record(found->second);
}

// The result is 0 or 1, not the number of rolls. A missing record, round or cost item gives 0, and
// only the cost item is counted, not zuan.
int countRedot(int actvID) {
    if (!checkOpening(actvID)) return 0;
    const Record record = getData(actvID);
    if (!record) return 0;
    const Row round = getCSV(*record);
    if (!round) return 0;
    const Cost cost = getCost(CsvParser::findCsvData("turntable", round.integer64("group")));
    return cost.costID != 0 && cost.costSuffices(InfoItem::getNum(cost.costID)) ? 1 : 0;
}

std::int64_t Cost::affordable(std::int64_t ownedCost, std::int64_t ownedZuan, bool withZuan) const {
    constexpr std::int64_t kUnlimited = std::numeric_limits<std::int32_t>::max();
    // With 25 owned at a costNum of 10, this gives 2 rolls; 90 zuan at a zuanNum of 30 then add 3,
    // making 5. A cost item with a costNum of 0 counts as unlimited, while no cost item gives 0
    // before zuan. The sum saturates and is cut to kUnlimited. The division needs hasZuan to be
    // false when zuanNum is 0.
    std::int64_t rolls = costID == 0 ? 0 : costNum > 0 ? ownedCost / costNum : kUnlimited;
    if (withZuan && hasZuan()) rolls = std::min(kUnlimited, saturatingAdd(rolls, ownedZuan / zuanNum));
    return rolls;
}

Cost getCost(const Row& group) {
    if (!group) return {};
    return {.costID = group.integer("cost_id"),
            .costNum = group.integer64("cost_num"),
            .zuanID = group.integer("zuan_id"),
            .zuanNum = group.integer64("zuan_num")};
}

}
