/*
 * Caches ranking boards by type: rows fetched five to a page, the time each page was last
 * answered, and one start record. A reader asks getRankingData for a rank; a fresh row comes back
 * at once, otherwise it gets null while the page is requested, and a later call finds the row. The
 * season, points, rank and amount getters read the start record instead, which startRanking
 * fetches. Boards are looked up with operator[], so touching an unknown type creates an empty one.
 */
#include "model/ranking/info_ranking.h"

#include "base/wire/record.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"

#include <algorithm>
#include <map>
#include <set>

namespace InfoRanking {
namespace {

constexpr int kPageRows = 5;         // ranking_page
constexpr double kFreshSeconds = 60; // ranking_local_time
constexpr std::int64_t kPointsPerLevel = 65536;
constexpr int kOpenSection = 2;

struct Start {
    proto::ranking_ranking_start::Reply reply;
    double time = 0;
};

struct Board {
    std::map<std::int64_t, proto::rankingRow> rows;
    // Pages asked for and not yet answered. getRankingData checks this before asking; a direct
    // getRanking sends its request regardless.
    std::set<int> inFlight;
    // Stamped by failures as well as successes, so a page that failed also waits out the minute
    // before getRankingData asks again.
    std::map<int, double> pageTimes;
    std::optional<Start> start;
};

std::map<std::int64_t, proto::rankingInfo> records;
std::map<int, Board> boards;

bool isFresh(double stamp) {
    return Time::time() - stamp <= kFreshSeconds;
}

int rankingMax(int type) {
    return CsvParser::getCsvData("ranking_type", type).integer("ranking_max");
}

// Ranks 1 to 5 fall on page 1; rank 6 gives (6 - 1) / 5 + 1 = 2.
int pageOf(int rank) {
    return (rank - 1) / kPageRows + 1;
}

}

void init() {
    records.clear();
    boards.clear();
    Connection::listen<proto::ranking_sync>(sync);
}

void query(OnSuccess onSuccess, Callback<void()> onFailure) {
    Connection::request(
        proto::ranking_query{},
        [=](const proto::ranking_query::Reply& reply) {
            onQuery(reply);
            onSuccess();
        },
        [=](const std::string&) { onFailure(); });
}

void onQuery(const proto::ranking_query::Reply& reply) {
    // A type that the reply leaves out must disappear, so the map is emptied rather than merged as
    // in sync.
    records.clear();
    for (const proto::rankingInfo& entry : reply.list) records[entry.type] = entry;
}

void sync(const proto::ranking_sync& push) {
    for (const proto::rankingInfo& entry : push.list) {
        const auto found = records.find(entry.type);
        if (found == records.end()) {
            records[entry.type] = entry;
        } else {
            proto::merge(found->second, entry);
        }
    }
    ManagerInfo::dataChange(kTopic);
}

std::vector<Row> getTypes(int buildingTag) {
    std::vector<Row> rows = CsvParser::getCsvList("ranking_type", {.sortKey = "index"});
    // A row of the right tag stays when it has no open_time, or when the section computed from it
    // for the present moment is the open one.
    std::erase_if(rows, [buildingTag](const Row& row) {
        if (row.integer("building_tag") != buildingTag) return true;
        if (!row.has("open_time") || row.text("open_time").empty()) return false;
        return RefreshManager::getSection(row.integer("open_time"), Time::now()).section != kOpenSection;
    });
    return rows;
}

void startRanking(int type, Callback<void(const proto::ranking_ranking_start::Reply*)> onSuccess, OnError onFailure) {
    const std::optional<Start>& start = boards[type].start;
    if (start && isFresh(start->time)) return onSuccess(nullptr);
    Connection::request(
        proto::ranking_ranking_start{.type = type},
        [type, onSuccess](const proto::ranking_ranking_start::Reply& reply) {
            // The board is looked up again rather than captured by reference, because clearRanking
            // may have erased it while the request was under way.
            boards[type].start = Start{.reply = reply, .time = Time::time()};
            // The pointer leads into the stored board: it ends with a clear, and a later start
            // reply changes what it shows.
            onSuccess(&boards[type].start->reply);
        },
        onFailure);
}

proto::rankingSeason getSeasonData(int type) {
    const std::optional<Start>& start = boards[type].start;
    return start ? *start->reply.season_data : proto::rankingSeason{};
}

std::int64_t getMyPoints(int type) {
    const std::optional<Start>& start = boards[type].start;
    // Points count only while the player's own season equals the board's: self_season 3 against
    // season 4 yields 0, even if self_points is still set.
    if (!start || start->reply.self_season != start->reply.season_data->season) return 0;
    return start->reply.self_points;
}

std::optional<std::int64_t> getMyRank(int type) {
    const std::optional<Start>& start = boards[type].start;
    // Ranks count from 1; anything else places the player on no row.
    if (!start || !start->reply.self_rank.has() || *start->reply.self_rank < 1) return std::nullopt;
    return *start->reply.self_rank;
}

std::optional<std::int64_t> getRankingAmount(int type) {
    const std::optional<Start>& start = boards[type].start;
    if (!start || !start->reply.amount.has()) return std::nullopt;
    // The board lists no more rows than it can ask for, whatever the server counts.
    return std::clamp<std::int64_t>(*start->reply.amount, 0, rankingMax(type));
}

void getRanking(int type, int page, OnReply<proto::ranking_ranking> onSuccess, OnError onFailure) {
    const int startIndex = (page - 1) * kPageRows + 1;
    // Tested before the page is marked in flight, since without a request no answer would remove
    // the mark. At a ranking_max of 100, page 20 starts at 96 and is asked for, while page 21
    // starts at 101 and is not.
    if (startIndex > rankingMax(type)) return;
    boards[type].inFlight.insert(page);
    const auto answered = [type, page] {
        Board& board = boards[type];
        board.inFlight.erase(page);
        board.pageTimes[page] = Time::time();
    };
    Connection::request(
        proto::ranking_ranking{.type = type, .start_index = startIndex},
        [=](const proto::ranking_ranking::Reply& reply) {
            // Runs before onSuccess, so that a callback which reads the rows through
            // getRankingData finds the page fresh.
            answered();
            Board& board = boards[type];
            // A longer list holds nothing of this page beyond its last row.
            for (std::size_t i = 0; i < reply.list->size() && i < kPageRows; ++i) {
                // Page 2 starts at rank 6, so its items 0 to 4 are stored under ranks 6 to 10.
                board.rows[startIndex + static_cast<std::int64_t>(i)] = reply.list->at(i);
            }
            onSuccess(reply);
        },
        [=](const std::string& err) {
            answered();
            onFailure(err);
        });
}

const proto::rankingRow* getRankingData(int type, int rank) {
    Board& board = boards[type];
    const int page = pageOf(rank);
    const auto stamp = board.pageTimes.find(page);
    const bool fresh = stamp != board.pageTimes.end() && isFresh(stamp->second);
    const auto row = board.rows.find(rank);
    // Map nodes do not move, so the pointer survives other pages being added; clearing the board
    // ends it.
    if (row != board.rows.end() && fresh) return &row->second;
    // A page that has just answered without the row is not asked again before its minute is over.
    if (!fresh && !board.inFlight.contains(page)) getRanking(type, page);
    return nullptr;
}

DescTime getDescTime(std::int64_t points) {
    // Time counts down from 65536 to 1 within a level: 0 points give level 1 and time 65536, 65537
    // points give level 2 and time 65535.
    return {.level = points / kPointsPerLevel + 1, .time = kPointsPerLevel - points % kPointsPerLevel};
}

void clearRanking(int type) {
    boards.erase(type);
}

void clear() {
    boards.clear();
}

}
