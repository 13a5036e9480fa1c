// Rankings: each board of "ranking_type" ranks the made-up members of the stand-in's guilds together with the real
// accounts, by what the board counts: the depth reached in the abyss, the likes received, the gold held, and what the
// developer has added to a player's points. The boards are worked out at each request, so they follow the accounts.

#include "proto/ranking.h"
#include "base/checked_math.h"
#include "model/item/item_count.h"
#include "proto/gm.h"
#include "proto/likes.h"
#include "proto/user.h"
#include "runtime/csv_parser.h"
#include "standin/developer.h"
#include "standin/dungeon.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/union.h"

#include <algorithm>

namespace standin {
namespace {

constexpr std::int64_t kSeason = 1;
constexpr std::int64_t kPointsPerLevel = 65536;
constexpr int kDepthBoard = 1001;
constexpr int kLikesBoard = 1002;
constexpr int kGoldBoard = 1003;
constexpr int kGold = 100100;
constexpr std::int64_t kPageRows = 5;
/// A real account's time on a board of levels, in seconds.
constexpr std::int64_t kPlayerSeconds = 1800;

std::int64_t levelPoints(std::int64_t level, std::int64_t seconds) {
    return (level - 1) * kPointsPerLevel + (kPointsPerLevel - seconds);
}

/// What a made-up player has on a board: spread out by its place among them, so that every board differs.
std::int64_t madeUpPoints(int type, std::int64_t place) {
    switch (type) {
    case kLikesBoard: return std::max<std::int64_t>(1, 140 - place * 6);
    case kGoldBoard: return std::max<std::int64_t>(100, 90000 - place * 3700);
    default: return levelPoints(std::max<std::int64_t>(1, 32 - place), 300 + place * 47 + type % 7);
    }
}

/// Nothing for an account that the board does not count.
std::optional<std::int64_t> accountPoints(int type, Account& account) {
    switch (type) {
    case kLikesBoard: return *account.state<proto::likesInfo>().likes;
    case kGoldBoard: return held(account, kGold);
    case kDepthBoard: {
        const int level = playerLevel(account);
        if (level < 1) return std::nullopt;
        return levelPoints(level, kPlayerSeconds);
    }
    default: return std::nullopt;
    }
}

proto::rankingAdded* addedTo(Server& server, int type, std::int64_t userID) {
    for (proto::rankingAdded& added : server.world().state<proto::rankingAdditions>().list.edit()) {
        if (added.type == type && added.user_id == userID) return &added;
    }
    return nullptr;
}

std::int64_t addedPoints(Server& server, int type, std::int64_t userID) {
    const proto::rankingAdded* added = addedTo(server, type, userID);
    return added ? *added->points : 0;
}

/// What the board counts of the account, and what the developer added.
std::int64_t standingOf(int type, Account& account) {
    return saturatingAdd(accountPoints(type, account).value_or(0), addedPoints(account.server(), type, account.id()));
}

std::vector<proto::rankingRow> boardOf(Server& server, int type) {
    std::vector<proto::rankingRow> rows;
    std::int64_t place = 0;
    for (const auto& guild : allGuilds(server)) {
        for (const auto& member : *guild.made_up) {
            const auto& user = *member.user_info;
            rows.push_back(
                {.user_id = user.user_id,
                 .name = user.nickname,
                 .points = saturatingAdd(madeUpPoints(type, place++), addedPoints(server, type, user.user_id)),
                 .head = user.head,
                 .head_frame = user.head_frame});
        }
    }
    for (Account* account : server.accounts()) {
        const std::int64_t points = standingOf(type, *account);
        if (points <= 0) continue;
        const proto::userInfo& user = account->state<proto::userInfo>();
        rows.push_back({.user_id = account->id(),
                        .name = user.nickname,
                        .points = points,
                        .head = user.head,
                        .head_frame = user.head_frame});
    }
    std::ranges::stable_sort(rows, [](const auto& a, const auto& b) {
        if (a.points != b.points) return a.points > b.points;
        return a.user_id < b.user_id;
    });
    const Row row = CsvParser::getCsvData("ranking_type", type);
    if (std::ssize(rows) > row.integer("ranking_max"))
        rows.resize(static_cast<std::size_t>(row.integer("ranking_max")));
    return rows;
}

Row requireBoard(int type) {
    const Row row = CsvParser::findCsvData("ranking_type", type);
    require(static_cast<bool>(row), "ranking_none");
    return row;
}

/// Raises, or with a count below 0 lowers, a player's points on the board: an account's or a made-up member's.
void addPoints(Account& account, const proto::gm_ranking_add& request, proto::gm_ranking_add::Reply&) {
    const int type = requireBoard(static_cast<int>(*request.type)).id();
    Server& server = account.server();
    require(server.findAccount(*request.user_id) != nullptr || madeUpCard(server, request.user_id).has_value(),
            "ranking_no_player");
    proto::rankingAdded* added = addedTo(server, type, request.user_id);
    if (added == nullptr) {
        server.world().state<proto::rankingAdditions>().list.edit().push_back(
            {.type = type, .user_id = request.user_id, .points = 0});
        added = addedTo(server, type, request.user_id);
    }
    added->points = saturatingAdd(added->points, request.points);
}

}

void addRanking(Server& server) {
    onDeveloper<proto::gm_ranking_add>(server, addPoints);
    server.on<proto::ranking_query>([](Account&, const auto&, auto& reply) {
        for (const Row& row : CsvParser::getCsvList("ranking_type")) {
            reply.list.edit().push_back({.type = row.id(), .season = kSeason});
        }
    });
    server.on<proto::ranking_ranking_start>([](Account& account, const auto& request, auto& reply) {
        requireBoard(static_cast<int>(*request.type));
        const std::vector<proto::rankingRow> rows = boardOf(account.server(), static_cast<int>(*request.type));
        proto::rankingSeason season{.season = kSeason};
        if (!rows.empty()) {
            const proto::rankingRow& first = rows.front();
            season.first_id = first.user_id;
            season.first_name = first.name;
            season.first_head = first.head;
            season.first_head_frame = first.head_frame;
        }
        reply.season_data = season;
        reply.amount = std::ssize(rows);
        reply.self_season = kSeason;
        reply.self_points = standingOf(static_cast<int>(*request.type), account);
        const auto mine = std::ranges::find(rows, account.id(), [](const auto& row) { return *row.user_id; });
        if (mine != rows.end()) reply.self_rank = mine - rows.begin() + 1;
    });
    server.on<proto::ranking_ranking>([](Account& account, const auto& request, auto& reply) {
        const Row board = requireBoard(static_cast<int>(*request.type));
        require(request.start_index >= 1 && request.start_index <= board.integer("ranking_max"), "bad_request");
        const std::vector<proto::rankingRow> rows = boardOf(account.server(), static_cast<int>(*request.type));
        for (std::int64_t rank = request.start_index; rank < request.start_index + kPageRows; ++rank) {
            if (rank > std::ssize(rows)) break;
            reply.list.edit().push_back(rows[static_cast<std::size_t>(rank - 1)]);
        }
    });
}

}
