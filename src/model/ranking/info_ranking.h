#pragma once

#include "net/reply.h"
#include "proto/ranking.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <optional>
#include <vector>

/// The leaderboards of the buildings. The server ranks; the model keeps each board's start record and its rows, page
/// by page, each fresh for a minute on the device's clock. Changes are told as "ranking".
namespace InfoRanking {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"ranking"};

/// Forgets what an earlier start held, and listens for the pushes.
void init();
/// Calls `onFailure` without the code.
void query(OnSuccess onSuccess = {}, Callback<void()> onFailure = {});
void onQuery(const proto::ranking_query::Reply& reply);
void sync(const proto::ranking_sync& push);

/// The rows of "ranking_type" of that building tag whose boards are open now, by `index`.
std::vector<Row> getTypes(int buildingTag);

/// With a start record under a minute old, `onSuccess` runs at once and gets none; else it gets the new reply.
void startRanking(int type, Callback<void(const proto::ranking_ranking_start::Reply*)> onSuccess,
                  OnError onFailure = {});
// These four read the start record, and are asked only after `startRanking` has succeeded.
proto::rankingSeason getSeasonData(int type);
/// 0 for points of another season.
std::int64_t getMyPoints(int type);
std::optional<std::int64_t> getMyRank(int type);
std::optional<std::int64_t> getRankingAmount(int type);

/// Asks for one page of five rows; a page beyond the board's `ranking_max` is not asked for, and nothing answers.
void getRanking(int type, int page, OnReply<proto::ranking_ranking> onSuccess = {}, OnError onFailure = {});
/// The row of that rank, while its page is fresh. Otherwise none, and the page is asked for unless it is on its way or
/// answered, well or badly, within the last minute.
const proto::rankingRow* getRankingData(int type, int rank);

struct DescTime {
    std::int64_t level = 0;
    std::int64_t time = 0;
};
/// Points of a level and a time: (level - 1) * 65536 + (65536 - time).
DescTime getDescTime(std::int64_t points);

/// Forgets the board's rows, marks, page times and start record.
void clearRanking(int type);
/// `clearRanking` of every board, for another account's login.
void clear();

}
