/*
 * Tells which collection rewards are claimed and how far the fish goals have come. Claims are bits
 * packed into the words of `record`, which `onQuery` replaces and `sync` merges into; `getReward`
 * only sends the request. `stateOf` joins a reward's claim bit with the progress that its caller
 * passes in, which for fish comes from `getFishNum`.
 */
#include "model/manual/info_manual_reward.h"

#include "model/fishing/info_fishing.h"
#include "model/load_then.h"
#include "net/connection.h"
#include "runtime/bit_util.h"
#include "runtime/cache_data.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"

#include <map>

namespace InfoManualReward {
namespace {

// It must match the way the stored words are packed, or claims would be read from the wrong bits.
constexpr int kMarksInWord = 30;

proto::manualRewardInfo record;

bool hasWeight(const std::optional<InfoFishing::Best>& best) {
    // A stored best of 0 counts as not caught.
    return best && best->best_weight > 0;
}

}

void init() {
    Connection::listen<proto::manual_reward_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::manual_reward_query{}, loadThen(onQuery, onSuccess), onFailure);
}

void onQuery(const proto::manualRewardInfo& reply) {
    record = reply;
}

void sync(const proto::manual_reward_sync& push) {
    // The merge also gives the names of the changed fields, which the listeners are told along
    // with the push.
    const std::vector<std::string> changed = proto::merge(record, push);
    ManagerInfo::dataChange(kTopic, changed, push);
}

void getReward(int id, OnReply<proto::manual_reward_get_reward> onSuccess, OnError onFailure) {
    Connection::request(proto::manual_reward_get_reward{.id = id}, onSuccess, onFailure);
}

Row getCSV(int type, const Cell& value) {
    using RowMap = std::map<std::string, Row>;
    constexpr std::string_view kKey = "InfoManualReward_csvMap";
    if (!CacheData::find(kKey)) {
        RowMap rows;
        for (const Row& row : CsvParser::getCsvList("manual_reward")) {
            // Type 2 with value 3 has the key "2_3". If two rows share a key, `emplace` keeps the
            // first.
            rows.emplace(row.text("type") + "_" + row.text("value"), row);
        }
        CacheData::set(kKey, std::move(rows));
    }
    const RowMap& rows = *CacheData::get<RowMap>(kKey);
    const auto found = rows.find(std::to_string(type) + "_" + value.text());
    return found != rows.end() ? found->second : Row{};
}

std::int64_t getRecord(int index) {
    // Indexes start at 1; anything lower reads as not claimed.
    if (index < 1) return 0;
    const auto [word, bit] = BitUtil::split(kMarksInWord, index);
    return BitUtil::getBitByIndex(record.record.get(word), bit);
}

bool isKing(int fishID, std::int64_t bestWeight) {
    const double most = InfoFishing::getMaxWeight(fishID);
    const double kingShare = CsvParser::getConfig("fish_king_percent").number();
    // Without a known greatest weight nothing is king size, and the division is skipped. With a
    // share of 80 and a greatest weight of 500, a best of 400 passes and 399, at 79.8 percent,
    // does not.
    return most > 0 && static_cast<double>(bestWeight) / most * 100 >= kingShare;
}

Progress getFishNum(int value) {
    const auto counts = [value](const Row& fish) {
        const std::int64_t kind = fish.integer64("fish_type");
        switch (value) {
        // Category 1 takes in both kinds, 2 and 3 one kind each. Fish of other kinds do not even
        // add to the total.
        case 1: return kind == 1 || kind == 2;
        case 2: return kind == 1;
        case 3: return kind == 2;
        default: return false;
        }
    };
    Progress progress;
    for (const Row& fish : CsvParser::getCsvList("fishing_fish", {.filters = {{"type", 1}}})) {
        if (!counts(fish)) continue;
        ++progress.counted;
        const auto best = InfoFishing::getBestWeight(fish.id());
        // `hasWeight` comes first because `best` may be absent and is read after it. For category
        // 1 any catch will do.
        if (hasWeight(best) && (value == 1 || isKing(fish.id(), best->best_weight))) ++progress.done;
    }
    return progress;
}

State stateOf(const Row& reward, Progress progress) {
    // The claim is asked first, so a claimed reward stays claimed whatever the progress says.
    if (getRecord(reward.id()) != 0) return State::CLAIMED;
    // 4 of 5 is not yet, 5 of 5 is claimable, and so is 0 of 0.
    return progress.done >= progress.counted ? State::CLAIMABLE : State::NOT_YET;
}

int countRedot() {
    return 0;
}

}
