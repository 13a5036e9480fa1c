#include "proto/kanban.h"
#include "model/kanban/info_kanban.h"
#include "model/quest/info_quest.h"
#include "proto/quest.h"
#include "runtime/bit_util.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheet_util.h"
#include "standin/dungeon.h"
#include "standin/errands.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/records.h"

namespace standin {
namespace {

constexpr int kReset = RefreshManager::TYPE::KANBAN;

proto::questInfo rollQuest(Account& account, const Row& dungeon) {
    const std::vector<int> choices = SheetUtil::getIntegers(dungeon["quests"]);
    proto::questInfo quest{.id = account.server().newId(), .fin = 0};
    quest.dungeon_id = dungeon.id();
    quest.base_id = checkedAt(choices, account.server().roll(1, std::ssize(choices)) - 1);
    const Row map = rowOf("quest_map", fmt::format("{}_{}", dungeon.id(), *quest.base_id));
    int n = 0;
    for (const ItemCount& reward : itemCounts(map, "reward_id_", "reward_num_")) {
        quest.reward_item[++n] = reward.base_id;
        quest.reward_num[n] = reward.num;
    }
    return quest;
}

void renewQuests(Account& account) {
    auto& quests = account.state<proto::questList>();
    proto::quest_sync_remove gone;
    for (const proto::questInfo& quest : quests.list) gone.list.edit().push_back(quest.id);
    quests.list.clear();
    for (const Row& dungeon : CsvParser::getCsvList("quest_dungeon")) {
        quests.list.edit().push_back(rollQuest(account, dungeon));
    }
    account.push(gone);
    account.push(proto::quest_sync{quests});
}

void announce(Account& account) {
    account.push(proto::kanban_sync{account.state<proto::kanbanInfo>()});
}

/// The board, with a new day begun if that is due.
proto::kanbanInfo& kanbanOf(Account& account) {
    auto& board = account.state<proto::kanbanInfo>();
    if (account.now() < board.refresh_time) return board;
    board.level = 1;
    board.act_count = board.points = board.reward_record = 0;
    board.act_time = board.target_reward_time = account.now();
    board.refresh_time = RefreshManager::getNextTime(kReset, account.now(), account.server().options().zoneOffset);
    renewQuests(account);
    return board;
}

void claimTarget(Account& account, const proto::kanban_get_target_reward& request,
                 proto::kanban_get_target_reward::Reply& reply) {
    auto& board = kanbanOf(account);
    const Row target = rowOf("quest_target", request.target_id);
    const int point = target.integer("point");
    require(std::ranges::count(InfoKanban::getQuestTargets(playerLevel(account)), target.id(), &Row::id) > 0);
    require(board.points >= point && BitUtil::getBitByIndex(board.reward_record, point) == 0, "kanban_no_reward");
    board.reward_record = BitUtil::setBitByIndex(board.reward_record, point, 1);
    reply.rewards = grant(account, itemCounts(target, "reward_id_", "reward_num_"));
    announce(account);
}

void refresh(Account& account, const proto::kanban_refresh&, proto::kanban_refresh::Reply&) {
    auto& board = kanbanOf(account);
    payForRefresh(account, kReset, kReset, board.refresh_count, board.refresh_count_time);
    renewQuests(account);
    announce(account);
}

proto::questInfo* findQuest(Account& account, std::int64_t id) {
    return find(account.state<proto::questList>().list, &proto::questInfo::id, id);
}

}

proto::dungeonRun takeQuest(Account& account, std::int64_t id) {
    auto& board = kanbanOf(account);
    const proto::questInfo* quest = findQuest(account, id);
    require(quest && quest->fin == 0, "kanban_quest_gone");
    board.act_count += rowOf("quest", quest->base_id).integer("act_point");
    require(board.act_count <= rowOf("kanban", board.level).integer("actpoint"), "kanban_no_points");
    announce(account);

    proto::dungeonRun run;
    run.dungeon_id = std::to_string(quest->dungeon_id);
    run.quest_id = quest->base_id;
    return run;
}

std::vector<proto::serverReward> completeQuest(Account& account, std::int64_t id) {
    // A quest that was taken before the day's reset still pays, and counts for the new day.
    std::vector<ItemCount> rewards;
    if (proto::questInfo* quest = findQuest(account, id)) {
        quest->fin = 1;
        rewards = InfoQuest::getQuestReward(*quest);
        account.push(proto::quest_sync{{.list = std::vector{*quest}}});
    }
    kanbanOf(account).points += 1;
    announce(account);
    return grant(account, rewards);
}

void addKanban(Server& server) {
    server.on<proto::kanban_query>(
        [](Account& account, const auto&, proto::kanbanInfo& reply) { reply = kanbanOf(account); });
    server.on<proto::quest_query>([](Account& account, const auto&, proto::questList& reply) {
        kanbanOf(account);
        reply = account.state<proto::questList>();
    });
    server.on<proto::kanban_get_target_reward>(claimTarget);
    server.on<proto::kanban_refresh>(refresh);
}

}
