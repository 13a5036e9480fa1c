// The live activities' schedule: the list that "actv_query" answers and "actv_sync" pushes. standin/actv.h tells how
// a kind adds its activities.

#include "standin/actv.h"

#include "proto/actv.h"
#include "runtime/csv_parser.h"
#include "runtime/string_util.h"
#include "standin/frame/server.h"
#include "standin/pictures.h"
#include "standin/records.h"

#include <algorithm>
#include <fmt/format.h>
#include <map>

namespace standin {
namespace {

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kHour = 3600;
// Both the addresses in the records and the route set up in addActv use this path, so they stay in
// step.
constexpr std::string_view kPicturePath = "/actv/";

using proto::actvBind;
using proto::actvData;

proto::actvSchedule& schedule(Server& server) {
    auto& world = server.world().state<proto::actvSchedule>();
    // A start of 0 means not timed yet; once set it stays, and with it the times of all the
    // sheet's activities.
    if (world.start == 0) {
        const std::int64_t zone = server.options().zoneOffset;
        // The zone is added to round down to a local day and taken off again to get back to
        // absolute time. With a zone of 28800 and a clock of 100000: 128800 / 86400 is 1, and
        // 86400 - 28800 gives 57600.
        world.start = (server.now() + zone) / kDay * kDay - zone;
    }
    return world;
}

// Empty only when both texts are; with one missing, its label stays with nothing after it.
std::string bothLanguages(const Row& row, std::string_view column) {
    const std::string cn = row.text(fmt::format("{}_cn", column));
    const std::string en = row.text(fmt::format("{}_en", column));
    if (cn.empty() && en.empty()) return {};
    return fmt::format("cn:{}|en:{}", cn, en);
}

std::string pictureAddress(Server& server, std::string_view name) {
    return fmt::format("http://127.0.0.1:{}{}{}.png", server.web().port(), kPicturePath, name);
}

/// A picture of the pack at the web side's address; the English one where the row names it.
std::string pictureOf(Server& server, const Row& row, std::string_view column) {
    const std::string cn = row.text(column);
    // The Chinese name decides: without it there is no picture, even if the row names an English
    // one.
    if (cn.empty()) return {};
    const std::string en = row.text(fmt::format("{}_en", column), cn);
    return fmt::format("cn:{}|en:{}", pictureAddress(server, cn), pictureAddress(server, en));
}

actvData recordOf(Server& server, const Row& row, std::int64_t start) {
    // Hours may be fractions: 1.5 is 5400 seconds after the start. What is left below a second is
    // cut off.
    const auto at = [&](std::string_view column) {
        return start + static_cast<std::int64_t>(row.number(column) * static_cast<double>(kHour));
    };
    return {.id = row.id(),
            .title = bothLanguages(row, "title"),
            .info = bothLanguages(row, "info"),
            .page = pictureOf(server, row, "page"),
            .banner = pictureOf(server, row, "banner"),
            .pre_time = at("pre"),
            .stime = at("start"),
            .etime = at("end"),
            .shop_time = at(row.has("shop") ? "shop" : "end"),
            .close = row.integer("close"),
            .limit_level = row.integer("limit_level"),
            .jump = row.integer("jump"),
            .buy_limit = row.integer("buy_limit"),
            .buy_count = 0};
}

// The map keeps one record for each id, in ascending order. Bindings are a flat list, as an
// activity may host several kinds.
struct Listing {
    std::map<std::int64_t, actvData> records;
    std::vector<actvBind> binds;
};

/// The sheet's rows, then what was put in over them, with the account's own fields.
Listing listingOf(Account& account) {
    // Built anew at every call in three layers: the sheet, then the world's own records, then the
    // account's fields. Nothing is cached, so a change shows at the next call.
    Server& server = account.server();
    auto& world = schedule(server);
    Listing listing;
    // The sheet's kinds are held apart until the world's records are in, so that a record put in
    // over a row also drops the bindings of that row.
    std::map<std::int64_t, std::vector<int>> kinds;
    const std::vector<Row> rows =
        server.options().liveEvents ? CsvParser::getCsvList("actv_schedule") : std::vector<Row>{};
    for (const Row& row : rows) {
        listing.records[row.id()] = recordOf(server, row, *world.start);
        // Codes have to be numbers, since std::stoi throws on anything else; "3;7" gives two
        // bindings.
        for (const std::string& kind : StringUtil::split(row.text("kinds"), ";"))
            kinds[row.id()].push_back(std::stoi(kind));
    }
    for (const actvData& record : *world.list) {
        listing.records[*record.id] = record;
        kinds.erase(*record.id);
    }
    for (const auto& [id, codes] : kinds) {
        for (const int code : codes) listing.binds.push_back({.actv_id = id, .type = code});
    }
    for (const actvBind& bind : *world.bind_list) listing.binds.push_back(bind);
    for (const actvData& own : *account.state<proto::actvState>().list) {
        // What the account holds for an activity that is no longer listed is passed over, but
        // stays in its state.
        const auto found = listing.records.find(*own.id);
        if (found != listing.records.end()) proto::merge(found->second, own);
    }
    return listing;
}

std::vector<actvData> recordsOf(const Listing& listing) {
    std::vector<actvData> list;
    for (const auto& [id, record] : listing.records) list.push_back(record);
    return list;
}

bool isBound(const Listing& listing, std::int64_t actvID, int kind) {
    return std::ranges::any_of(listing.binds,
                               [&](const actvBind& bind) { return bind.actv_id == actvID && bind.type == kind; });
}

bool isOpenUntil(Account& account, std::int64_t actvID, int kind, bool untilShop) {
    const Listing listing = listingOf(account);
    const auto found = listing.records.find(actvID);
    if (found == listing.records.end() || !isBound(listing, actvID, kind)) return false;
    const actvData& record = found->second;
    const std::int64_t now = account.now();
    // Both ends count as open. With `etime` at 1000 and `shop_time` at 1500, a clock of 1200 finds
    // the activity over and its shop still open.
    return record.close == 0 && record.stime <= now && now <= (untilShop ? *record.shop_time : *record.etime);
}

}

std::optional<proto::actvData> findActivity(Account& account, std::int64_t actvID) {
    const Listing listing = listingOf(account);
    const auto known = listing.records.find(actvID);
    if (known == listing.records.end()) return std::nullopt;
    // A copy, as the listing ends with this call: changing it does not change the schedule.
    return known->second;
}

std::vector<std::int64_t> activitiesOfKind(Account& account, int kind) {
    const Listing listing = listingOf(account);
    std::vector<std::int64_t> ids;
    for (const auto& [id, record] : listing.records) {
        if (isBound(listing, id, kind)) ids.push_back(id);
    }
    return ids;
}

bool isActivityOpen(Account& account, std::int64_t actvID, int kind) {
    return isOpenUntil(account, actvID, kind, false);
}

bool isActivityShopOpen(Account& account, std::int64_t actvID, int kind) {
    return isOpenUntil(account, actvID, kind, true);
}

void putActivity(Server& server, const proto::actvData& record, const std::vector<int>& kinds) {
    auto& world = schedule(server);
    auto& list = world.list.edit();
    std::erase_if(list, [&](const actvData& known) { return known.id == record.id; });
    list.push_back(record);
    auto& binds = world.bind_list.edit();
    // The old bindings go as well, or the activity would keep hosting kinds that the new record
    // does not name.
    std::erase_if(binds, [&](const actvBind& bind) { return bind.actv_id == record.id; });
    for (const int kind : kinds) binds.push_back({.actv_id = record.id, .type = kind});
    for (Client* client : server.clients()) {
        // A line on which nobody has logged in has no account and is skipped.
        if (Account* account = client->account()) pushActivities(*account);
    }
}

std::string activityPicture(Server& server, std::string_view name, std::string_view englishName) {
    return fmt::format("cn:{}|en:{}", pictureAddress(server, name),
                       pictureAddress(server, englishName.empty() ? name : englishName));
}

void pushActivities(Account& account) {
    const Listing listing = listingOf(account);
    // `is_all` is 1 because this is the whole list; actv_set_ignore sends its single record with
    // 0.
    account.push(proto::actv_sync{.is_all = 1, .list = recordsOf(listing), .bind_list = listing.binds});
}

void addActv(Server& server) {
    servePictures(server, kPicturePath, "image/pic/actv");
    server.on<proto::actv_query>([](Account& account, const auto&, proto::actv_query::Reply& reply) {
        const Listing listing = listingOf(account);
        reply.list = recordsOf(listing);
        reply.bind_list = listing.binds;
    });
    server.on<proto::actv_set_ignore>([](Account& account, const proto::actv_set_ignore& request, auto&) {
        // Checked before findOrAdd, which would otherwise make a record for an id that the
        // schedule does not have.
        require(findActivity(account, *request.id).has_value());
        actvData& own = findOrAdd(account.state<proto::actvState>().list, &actvData::id, *request.id);
        own.ignore_time = account.now();
        // Looked up again after the change, so the record sent has the schedule's fields together
        // with the new `ignore_time`.
        account.push(proto::actv_sync{.is_all = 0, .list = std::vector<actvData>{*findActivity(account, *request.id)}});
    });
}

}
