// Likes: the server counts those received in all and while away, and those given and rewarded since the day's reset
// of LIKES_DAILY; the piggy bank pays a step of "likes_daily_reward" for them.

#include "standin/likes.h"

#include "proto/likes.h"
#include "runtime/csv_parser.h"
#include "runtime/refresh_manager.h"
#include "standin/frame/server.h"
#include "standin/item.h"

namespace standin {
namespace {

/// The count of today, set back to 0 with its time once the day has been reset since it was counted.
void bringUpToDay(Account& account, Field<std::int64_t>& count, Field<std::int64_t>& time) {
    if (!RefreshManager::checkTimePassed(RefreshManager::TYPE::LIKES_DAILY, static_cast<double>(account.now()),
                                         static_cast<double>(*time), account.server().options().zoneOffset)) {
        return;
    }
    count = 0;
    time = account.now();
}

proto::likesInfo& likesRecordOf(Account& account) {
    proto::likesInfo& record = account.state<proto::likesInfo>();
    bringUpToDay(account, record.like_count, record.like_time);
    bringUpToDay(account, record.daily_reward_count, record.daily_reward_time);
    return record;
}

void announceLikes(Account& account) {
    account.push(proto::likes_sync{likesRecordOf(account)});
}

}

void giveLike(Account& giver, Account* owner) {
    proto::likesInfo& given = likesRecordOf(giver);
    given.like_count = given.like_count + 1;
    given.like_time = giver.now();
    announceLikes(giver);
    if (!owner) return;
    proto::likesInfo& received = likesRecordOf(*owner);
    received.likes = received.likes + 1;
    if (owner->server().clientOf(*owner) == nullptr) {
        received.likes_offline = received.likes_offline + 1;
    } else {
        announceLikes(*owner);
    }
}

void addLikes(Server& server) {
    server.on<proto::likes_query>(
        [](Account& account, const auto&, auto& reply) { proto::merge(reply, likesRecordOf(account)); });
    server.on<proto::likes_harvest>([](Account& account, const auto&, auto& reply) {
        proto::likesInfo& record = likesRecordOf(account);
        reply.likes_num = record.likes_offline;
        record.likes_offline = 0;
        announceLikes(account);
    });
    server.on<proto::likes_daily_reward>([](Account& account, const auto&, auto& reply) {
        proto::likesInfo& record = likesRecordOf(account);
        const std::vector<Row> steps = CsvParser::getCsvList("likes_daily_reward");
        require(record.daily_reward_count < std::ssize(steps), "likes_all_claimed");
        const Row& step = steps.at(static_cast<std::size_t>(*record.daily_reward_count));
        require(record.like_count >= step.integer("count"), "likes_too_few");
        reply.rewards = grant(account, {{.base_id = step.integer("reward_id"), .num = step.integer("reward_num")}});
        record.daily_reward_count = record.daily_reward_count + 1;
        record.daily_reward_time = account.now();
        announceLikes(account);
    });
}

}
