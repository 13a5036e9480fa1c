/*
 * Holds the quest records sent by the server and finds them by record id, dungeon or sheet id. A
 * query replaces the whole store, while pushes merge into it or remove from it and announce the
 * outcome. `init` has to run before any push can arrive.
 */
#include "model/quest/info_quest.h"

#include "model/load_then.h"
#include "model/record_store.h"
#include "net/connection.h"
#include "proto/quest.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"

namespace InfoQuest {
namespace {

constexpr int kRewards = 3;

RecordStore<proto::questInfo> quests;

}

void init() {
    Connection::listen<proto::quest_sync>(sync);
    Connection::listen<proto::quest_sync_remove>(syncRemove);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::quest_query{}, loadThen(onQuery, onSuccess), onFailure);
}

void onQuery(const proto::questList& loaded) {
    std::vector<proto::questInfo> known = loaded.list;
    // Drops records whose quest the sheet does not have, as `getQuestName` reads that row without
    // a check.
    std::erase_if(known, [](const auto& quest) { return !CsvParser::getCsvData("quest", quest.base_id); });
    quests.replace(known);
}

void sync(const proto::questList& push) {
    ManagerInfo::dataChange(InfoQuest::kTopic, quests.merge(*push.list));
}

void syncRemove(const proto::quest_sync_remove& push) {
    ManagerInfo::dataChange(InfoQuest::kTopic, quests.remove(push.list));
}

std::vector<QuestRef> getDungeonQuests(int dungeonID) {
    return quests.select([&](const proto::questInfo& quest) { return quest.dungeon_id == dungeonID; });
}

QuestRef getInfo(std::int64_t id) {
    return quests.find(id);
}

std::string getQuestName(int questID) {
    return CsvParser::getCsvData("quest", questID).text("name");
}

// Takes the sheet id, unlike `getInfo`, which takes the record's own id. If several records share
// it, the first is returned.
QuestRef getQuestInfo(int questID) {
    const auto found = quests.select([&](const proto::questInfo& quest) { return quest.base_id == questID; });
    return found.empty() ? QuestRef() : found.front();
}

std::vector<ItemCount> getQuestReward(const proto::questInfo& record) {
    std::vector<ItemCount> rewards;
    for (int n = 1; n <= kRewards; ++n) {
        // Slots count from 1, and one without an item or an amount is skipped: items 101, 0, 103
        // with amounts 5, 2, 0 give only five of 101.
        if (record.reward_item[n] == 0 || record.reward_num[n] == 0) continue;
        rewards.push_back({toInteger(record.reward_item[n]), record.reward_num[n]});
    }
    return rewards;
}

}
