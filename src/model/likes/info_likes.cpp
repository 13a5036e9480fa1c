/*
 * Keeps the player's likes in one record that `onQuery` replaces and `sync` merges into. Daily
 * counts are stored beside the time they were last valid, and `likesDaily` passes them through
 * `today` so that they drop to 0 after a reset. `harvest` and `dailyReward` only send requests and
 * hand on the reply, so the record changes by query or push alone.
 */
#include "model/likes/info_likes.h"

#include "base/checked_math.h"
#include "base/wire/record.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"

namespace InfoLikes {
namespace {

proto::likesInfo record;

/// The count as of `time`, or 0 once the day has been reset since.
int today(std::int64_t count, std::int64_t time) {
    // The stored count is not erased by a reset; it is its time that makes it read as 0.
    const bool reset =
        RefreshManager::checkTimePassed(RefreshManager::TYPE::LIKES_DAILY, Time::now(), static_cast<double>(time));
    return reset ? 0 : countWithinInt(count);
}

}

void init() {
    Connection::listen<proto::likes_sync>(sync);
}

void query(OnReply<proto::likes_query> onSuccess, OnError onFailure) {
    Connection::request(
        proto::likes_query{},
        [=](const proto::likes_query::Reply& reply) {
            // The record is replaced first, so `onSuccess` can already read the new counts through
            // the functions here.
            onQuery(reply);
            onSuccess(reply);
        },
        onFailure);
}

void onQuery(const proto::likesInfo& reply) {
    record = proto::convert<proto::likesInfo>(reply);
}

void sync(const proto::likes_sync& push) {
    // The merge comes before the announcement, and its list of field names is what listeners
    // receive.
    const std::vector<std::string> fields = proto::merge(record, push);
    ManagerInfo::dataChange(kTopic, fields);
}

void harvest(Callback<void(const Value& data)> onSuccess, Callback<void()> onFailure) {
    // The error text is dropped, as the caller's failure handler takes no argument.
    Connection::request(
        proto::likes_harvest{}, [=](const proto::likes_harvest::Reply& reply) { onSuccess(proto::toValue(reply)); },
        [=](const std::string&) { onFailure(); });
}

void dailyReward(Callback<void(const std::vector<proto::serverReward>&)> onSuccess, OnError onFailure) {
    Connection::request(
        proto::likes_daily_reward{}, [=](const proto::likes_daily_reward::Reply& reply) { onSuccess(reply.rewards); },
        onFailure);
}

std::int64_t countLikes() {
    return record.likes;
}

int countLikesOffline() {
    return countWithinInt(*record.likes_offline);
}

Daily likesDaily() {
    return {.given = today(record.like_count, record.like_time),
            .claimed = today(record.daily_reward_count, record.daily_reward_time),
            .target = CsvParser::getCsvData("likes_daily_reward", 1).integer("count")};
}

int countRedot() {
    const Daily daily = likesDaily();
    const std::vector<Row> steps = CsvParser::getCsvList("likes_daily_reward");
    // When all steps are claimed there is no next one, and `at` below would throw without this
    // return.
    if (daily.claimed >= std::ssize(steps)) return 0;
    // The number of claimed steps is also the index of the next one. With steps at 5, 10 and 20,
    // one claimed and 12 likes given, the step at 10 is checked and the result is 1.
    return daily.given >= steps.at(static_cast<std::size_t>(daily.claimed)).integer("count") ? 1 : 0;
}

}
