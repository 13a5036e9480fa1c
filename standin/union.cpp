// The guilds of all accounts: founding with a unique name, the search, requests and admission, the roles and the
// rights of "union_power" (every right is checked here, also those that the client only hides), expulsion with the
// rejoin cooldown, and the buildings. Before any player founds one, the guilds of "union_robot" are there to be found,
// with members, a log and buildings, and made-up leaders who answer requests.

#include "standin/union.h"

#include "base/json.h"
#include "base/md5.h"
#include "base/utf8.h"
#include "base/wire/record.h"
#include "model/building/building_tag.h"
#include "model/item/item_count.h"
#include "model/shop/shop_provider.h"
#include "model/union/info_union.h"
#include "model/user/info_user_show.h"
#include "proto/gm.h"
#include "proto/union.h"
#include "proto/user.h"
#include "rules/run_type.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheet_util.h"
#include "runtime/ubb.h"
#include "standin/developer.h"
#include "standin/dungeon.h"
#include "standin/frame/server.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "standin/mail.h"
#include "standin/online.h"

#include <algorithm>
#include <ranges>

namespace standin {
namespace {

namespace TAG = InfoBuilding::TAG;
// World() takes a next_id of 0 to mean that nothing has been set up yet, and a union_id of 0
// stands for no guild. The first id must therefore not be 0.
constexpr std::int64_t kFirstID = 100001;
// The search stops at this many hits, in the order in which the guilds are kept, so later matches
// are left out of the answer.
constexpr std::size_t kSearchMax = 20;
// Lines of the log, by their row of "union_log".
constexpr int kLogFounded = 1001;
/// Plus the role: 1002 became the leader, 1003 a deputy, 1004 a member.
constexpr int kLogBecameBase = 1001;
// The role lines are worked out as kLogBecameBase plus the role and end at 1004 for role 3. A role
// numbered 4 would land on this line, so roles and log lines must be kept apart when either grows.
constexpr int kLogRemoved = 1005;
constexpr int kLogJoined = 1006;
constexpr int kLogLeft = 1007;
constexpr int kLogDonated = 1008;
constexpr int kLogRaised = 1011;
constexpr int kLogSwitchedOn = 1012;
constexpr int kLogStudied = 1013;
/// What a guild's name may not hold; the client refuses them too, before it sends.
constexpr std::string_view kForbidden = "'/\\^";
// Upper bound for the seed that pveBossFight rolls. The seed is kept with the battle, because a
// fight can be computed again only from the same seed.
constexpr std::int64_t kMaxSeed = 999999;
/// The letter of "mail_person" that brings a member the guild boss month's ranking rewards.
constexpr int kPveRankLetter = 2001;
/// The letter that brings each member a boss's rewards, once the guild's score against it reaches the boss's mark.
constexpr int kPveBossLetter = 2002;

// Looks the setting up anew at each use and hands back the raw cell, so the caller chooses how to
// read it, mostly as an integer.
Cell config(const char* key) {
    return CsvParser::getCsvData("union_config", key)["value"];
}

// The counter only goes up, so the id of a guild that was dissolved is not handed out again.
// World() must have set the counter first, or ids would begin at 0; both callers see to that.
std::int64_t takeID(proto::unionWorld& all) {
    const std::int64_t id = all.next_id;
    all.next_id = id + 1;
    return id;
}

/// Made-up members have ids far above any account's.
constexpr std::int64_t kMadeUpIDs = 1'000'000'000;
// Times here are counted in seconds, so this is the unit from which the longer spans are built.
constexpr std::int64_t kMinute = 60;
/// How long ago those who are away left, in turn; one member in three is online.
constexpr std::int64_t kAway[] = {7 * kMinute,  3 * 60 * kMinute,      26 * 60 * kMinute, 40,
                                  50 * kMinute, 4 * 24 * 60 * kMinute, 11 * 60 * kMinute, 2 * 24 * 60 * kMinute};
// Place 0 divides evenly, so the leader shows as online, and after that places 3, 6, 9 and so on.
constexpr int kOnlineEvery = 3;
/// Names step through "hero_name" by a stride that shares no factor with its length, so none comes twice.
constexpr std::size_t kNameStride = 11;
constexpr int kFrameOfTheLeader = 7100002;
/// How long a made-up leader takes to answer a request.
constexpr double kMadeUpAnswerSeconds = 20;

/// The role of the member at `place` (0 the first) of `count`: the first leads, each role between leader and plain
/// member of "union_power" holds one seat for every ten members (at least one), and the rest are plain members.
int madeUpTitle(const std::vector<Row>& roles, int place, int count) {
    // What is left of the place after the seats of the higher roles are taken off. With four roles
    // and 25 members the seats are 1, 2, 2 and the rest: place 3 becomes 2 after the leader's
    // seat, then 0 after the second role's two seats, and so falls into the third role.
    int seat = place;
    for (std::size_t index = 0; index + 1 < roles.size(); ++index) {
        const int seats = index == 0 ? 1 : std::max(1, count / 10);
        if (seat < seats) return roles[index].integer("id");
        seat -= seats;
    }
    // Needs at least one role, since back() of an empty list is undefined; madeUpMembers returns
    // early in that case.
    return roles.back().integer("id");
}

/// As many members as the guild's row counts, with names from the pack, roles by "union_power", and levels and
/// contributions that fall from the leader down.
std::vector<proto::unionMember> madeUpMembers(const Row& row, std::int64_t guildID, std::int64_t now) {
    const std::vector<Row> names = CsvParser::getCsvList("hero_name");
    const std::vector<Row> roles = CsvParser::getCsvList("union_power");
    std::vector<proto::unionMember> members;
    // Without names the remainder further down would divide by zero, and without roles madeUpTitle
    // would have nothing to choose from. The guild then has no made-up members, and so no made-up
    // leader who answers requests.
    if (names.empty() || roles.empty()) return members;
    const int count = static_cast<int>(row.integer("union_member_num"));
    const int level = static_cast<int>(row.integer("union_level"));
    for (int place = 0; place < count; ++place) {
        // The row's id shifts where a guild starts in the list, and the stride spreads its
        // members. With 50 names, row 2 and place 3 this is (14 + 33) % 50 = 47, and place 4 wraps
        // round to 8.
        const auto name = (static_cast<std::size_t>(row.integer("id")) * 7 + place * kNameStride) % names.size();
        const bool online = place % kOnlineEvery == 0;
        // Each guild has a block of 100 ids: place 3 of guild 100001 gets 1,010,000,103. More than
        // 100 members would run into the next guild's block. At level 2 with 10 members, place 4
        // gets the level 12 + 16 - 12 = 16 and the contribution 6 * 40 * 2 + 148 % 50 = 528. The
        // absences in kAway repeat after eight places, so place 4 left 50 minutes ago.
        members.push_back(
            {.user_info = proto::unionMemberUser{kMadeUpIDs + guildID * 100 + place, names[name].text("name"), "",
                                                 GameConfig::default_head,
                                                 place == 0 ? kFrameOfTheLeader : GameConfig::default_head_frame},
             .official_title = madeUpTitle(roles, place, count),
             .abyss_max_level = std::max(1, 12 + level * 8 - place % 9 * 3),
             .contribution = (count - place) * 40 * level + place * 37 % 50,
             .is_online = online ? 1 : 0,
             .logout_time = online ? now : now - kAway[place % std::size(kAway)]});
    }
    return members;
}

/// The centre at the guild's level, and each other building of the founding one or two levels below it.
std::vector<proto::unionBuilding> madeUpBuildings(std::int64_t level) {
    // Raised to at least 1, as a guild founded by a player also starts with its buildings at level
    // 1.
    const std::int64_t centre = std::max<std::int64_t>(1, level);
    std::vector<proto::unionBuilding> buildings{{.building_tag = TAG::UNION_CENTER, .building_level = centre}};
    // Swings between 0 and 1 from one building to the next. A centre of level 5 gives the others
    // the levels 5, 4, 5, 4, so none of them stands above the centre, which is the limit that
    // upgrade() keeps as well.
    std::int64_t below = 0;
    for (const int tag : {TAG::UNION_RESOURCE, TAG::UNION_SHOP, TAG::UNION_MONO, TAG::UNION_BUFF_OPEN}) {
        buildings.push_back({.building_tag = tag, .building_level = std::max<std::int64_t>(1, centre - below)});
        below = 1 - below;
    }
    return buildings;
}

// Used for the ages of the made-up log lines, which are counted back from the moment the guilds
// are set up.
constexpr std::int64_t kDay = 24 * 60 * kMinute;
constexpr int kDonatedItem = 100100;
constexpr std::int64_t kDonatedNum = 2000;

/// Newest first: the founding by the leader days ago, some members joining, a donation and the centre's last raise.
std::vector<proto::unionLog> madeUpLog(const proto::unionInfo& info, const std::vector<proto::unionMember>& members,
                                       std::int64_t now) {
    // Lines are appended here, unlike in log(), which inserts at the front. The calls must
    // therefore run from the latest event to the earliest: two hours, one day, four and five days,
    // and seven days ago.
    std::vector<proto::unionLog> lines;
    if (members.empty()) return lines;
    // The place wraps round the member count, so the donation by place 1 falls to the leader when
    // the guild has a single member. Just the id and the names are carried over, as userOf does
    // for real players.
    const auto user = [&](std::size_t place) {
        const proto::unionMemberUser& each = members[place % members.size()].user_info;
        return proto::unionMemberUser{.user_id = each.user_id, .nickname = each.nickname, .nicklang = each.nicklang};
    };
    // A line without data keeps an empty text instead of an encoded null, the same form that log()
    // writes.
    const auto add = [&](int type, std::size_t place, std::int64_t ago, const Value& data = {}) {
        lines.push_back({.log_type = type,
                         .log_data = data.isNull() ? std::string() : Json::encode(data),
                         .user_info = user(place),
                         .create_time = now - ago});
    };
    // The contribution shown is a tenth of what was given: 2000 of the item make 200. It is part
    // of the line's text and is not added to the member's own contribution.
    add(kLogDonated, 1, 2 * 60 * kMinute,
        Value::object({{"cost", Value::array({Value::object({{"res_type", kDonatedItem}, {"res_num", kDonatedNum}})})},
                       {"contribution", kDonatedNum / 10}}));
    // A guild of level 1 has had no raise of its centre, so it gets no such line.
    if (info.union_level > 1) {
        add(kLogRaised, 0, kDay,
            Value::object(
                {{"building_tag", static_cast<int>(TAG::UNION_CENTER)}, {"building_level", *info.union_level}}));
    }
    // Places 1 and 2 at most, fewer in a smaller guild. Place 1 joined four days ago and place 2
    // five days ago, which keeps the later event first.
    for (std::size_t place = 1; place < std::min<std::size_t>(members.size(), 3); ++place) {
        add(kLogJoined, place, (3 + place) * kDay);
    }
    add(kLogFounded, 0, 7 * kDay, Value::object({{"union_name", *info.union_name}, {"lang", *info.lang}}));
    return lines;
}

// Entry to the state of the guilds. The first call fills in the guilds of "union_robot"; later
// calls find next_id set and return the state as it is. Code that needs the guilds must come
// through here, or it could see a list that has not been filled yet.
proto::unionWorld& world(Server& server) {
    auto& all = server.world().state<proto::unionWorld>();
    if (all.next_id != 0) return all;
    // Set before the loop, because takeID draws from it for each guild.
    all.next_id = kFirstID;
    auto& guilds = all.guilds.edit();
    for (const Row& row : CsvParser::getCsvList("union_robot")) {
        const proto::unionIcon icon{row.integer("icon1"), row.integer("icon2"), row.integer("icon3"),
                                    row.integer("icon4")};
        const proto::unionInfo info{.union_id = takeID(all),
                                    .union_name = row.text("union_name"),
                                    .lang = row.text("lang"),
                                    .union_type = row.integer("union_type"),
                                    .union_notice = row.text("union_notice"),
                                    .union_icon = icon,
                                    .union_level = row.integer("union_level"),
                                    .union_member_num = row.integer("union_member_num"),
                                    .join_need_check = 1};
        // Built once and used twice, for the log and for the stored list, so that the log names
        // the same people the member list shows.
        const std::vector<proto::unionMember> members = madeUpMembers(row, info.union_id, server.now());
        // The made-up members are kept apart from `members`, which stays empty here. The loops
        // over `members` look up accounts, and these people have none.
        guilds.push_back({.info = info,
                          .buildings = madeUpBuildings(info.union_level),
                          .logs = madeUpLog(info, members, server.now()),
                          .made_up = members});
    }
    return all;
}

// Returns a pointer into the list of guilds, which holds only until a guild is added or removed.
// Work that runs later must keep the id and look the guild up again, as the delayed answer to a
// request does.
proto::unionGuild* findGuild(Server& server, std::int64_t id) {
    // An account outside a guild has the id 0, so this answers without searching and without
    // setting up the world.
    if (id == 0) return nullptr;
    auto& guilds = world(server).guilds.edit();
    const auto found = std::ranges::find(guilds, id, [](const auto& guild) { return *guild.info->union_id; });
    return found == guilds.end() ? nullptr : &*found;
}

// The account's side of its membership. The guild holds the other side as a seat, and both carry
// the role, so join, leave and setTitle change the two together.
proto::unionAccount& own(Account& account) {
    return account.state<proto::unionAccount>();
}

// Refuses an account without a guild, and also one whose stored id names a guild that no longer
// exists. The reference is good until the list of guilds changes.
proto::unionGuild& requireGuild(Account& account) {
    proto::unionGuild* guild = findGuild(account.server(), own(account).union_id);
    require(guild != nullptr, "union_none");
    return *guild;
}

// Reads the role from the account's own side. It is 0 after leaving, and is meaningful only for
// the guild the account is in.
int titleOf(Account& account) {
    return static_cast<int>(own(account).private_info->official_title);
}

// The right is a column of the role's row in "union_power" and is given by the value 1 alone. A
// role without a row, such as 0, has no rights.
void requireRight(Account& account, const char* right) {
    const Row row = CsvParser::findCsvData("union_power", titleOf(account));
    require(row && row.integer(right) == 1, "union_no_right");
}

// Made-up members have no seat, so their ids give null here. The pointer holds only until a seat
// is added or removed.
proto::unionSeat* seatOf(proto::unionGuild& guild, std::int64_t user_id) {
    auto& seats = guild.members.edit();
    const auto found = std::ranges::find(seats, user_id, [](const auto& seat) { return *seat.user_id; });
    return found == seats.end() ? nullptr : &*found;
}

/// A member of the sender's guild whom the sender outranks.
Account& requireLower(Account& account, proto::unionGuild& guild, std::int64_t user_id) {
    // Both sides must exist: the seat for the comparison of roles, and the account because the
    // callers change it. Made-up members fail here, so they cannot be appointed, expelled or given
    // the lead.
    proto::unionSeat* seat = seatOf(guild, user_id);
    Account* other = account.server().findAccount(user_id);
    require(seat != nullptr && other != nullptr && user_id != account.id(), "union_not_member");
    // A smaller number is a higher role. The comparison is strict, so a deputy with role 2 may act
    // on role 3 but not on another deputy.
    require(titleOf(account) < seat->official_title, "union_rank");
    return *other;
}

// Sends the player their own standing. Both join and leave use it, so a union_id of 0 in this
// message means that the player is now in no guild.
void tellSelf(Account& account) {
    const proto::unionAccount& mine = own(account);
    account.push(proto::union_private_info_sync{
        .user_id = account.id(), .private_info = mine.private_info, .union_id = mine.union_id});
}

// Counts the members anew and then sends the guild's base info to those with an account. Two seats
// and twelve made-up members give 14. Neither join() nor leave() touches the count itself, so a
// change of seats has to be followed by this call. The funds are part of the same info, which is
// why spending them ends here too.
void tellMembers(Server& server, proto::unionGuild& guild) {
    guild.info.edit().union_member_num = std::ssize(*guild.members) + std::ssize(*guild.made_up);
    for (const proto::unionSeat& seat : *guild.members) {
        if (Account* member = server.findAccount(seat.user_id)) member->push(proto::union_base_info_sync{guild.info});
    }
}

// The role is written on both sides: rights are checked against the account's copy, while ranks
// and the member list are read from the seat. The account must have a seat in this guild, as it is
// not checked here.
void setTitle(Account& account, proto::unionGuild& guild, int title) {
    own(account).private_info.edit().official_title = title;
    seatOf(guild, account.id())->official_title = title;
    tellSelf(account);
}

proto::unionMemberUser userOf(Account& account) {
    const proto::userInfo& user = account.state<proto::userInfo>();
    return {account.id(), user.nickname, user.nicklang};
}

/// Newest first, as the log shows it.
void log(Account& actor, proto::unionGuild& guild, int type, const Value& data = {}, Account* target = nullptr) {
    // `actor` is the player the line is about. Appointments pass the member whose role changed
    // instead of the officer who ordered it; an expulsion passes the officer and names the
    // expelled player as the target.
    proto::unionLog line{.log_type = type,
                         .log_data = data.isNull() ? std::string() : Json::encode(data),
                         .user_info = userOf(actor),
                         .create_time = actor.now()};
    if (target) line.target_user = userOf(*target);
    auto& logs = guild.logs.edit();
    logs.insert(logs.begin(), std::move(line));
}

// Clears the player's requests in all guilds at once. Otherwise a player admitted to one guild
// would still stand on the lists of the others.
void cancelRequests(Server& server, std::int64_t user_id) {
    for (proto::unionGuild& guild : world(server).guilds.edit()) std::erase(guild.requests.edit(), user_id);
}

void requireFree(Account& account) {
    // An id whose guild has gone does not count as a membership, so such an account can found or
    // join again.
    require(own(account).union_id == 0 || !findGuild(account.server(), own(account).union_id), "union_already");
    // The time of the last exit, or 0 for an account that has not left a guild. With an exit at
    // 1000 and a cooldown of 600 the player is free again from 1600 on. Expulsion sets the same
    // time through leave().
    const std::int64_t left = own(account).private_info->last_exit_union_time;
    require(left == 0 || account.now() >= left + config("quit_cd").integer(), "union_quit_cd");
}

/// The name's length, markup and uniqueness, the notice's length and the type.
void checkSettings(Server& server, const proto::unionSettings& info, std::int64_t ownID) {
    // `ownID` is the guild whose settings are being changed, or 0 when one is being founded, which
    // matches no guild.
    const std::string& name = *info.union_name;
    const std::string& notice = *info.union_notice;
    // Both texts must be valid UTF-8 before their length is measured and their markup is parsed
    // below.
    require(Utf8::isValid(name) && Utf8::isValid(notice), "union_name_bad");
    const auto length = static_cast<std::int64_t>(Utf8::length(name));
    // Both limits are inclusive, and the length is that of Utf8::length, not the number of bytes.
    require(length >= config("name_min").integer() && length <= config("name_max").integer(), "union_name_length");
    // Applies to the name alone; a notice may hold these characters.
    require(name.find_first_of(kForbidden) == std::string::npos, "union_name_bad");
    require(Ubb::parse(name).tags.empty() && Ubb::parse(notice).tags.empty(), "union_name_markup");
    require(static_cast<std::int64_t>(Utf8::length(notice)) <= config("notice_max").integer(), "union_notice_length");
    require(static_cast<bool>(CsvParser::findCsvData("union_type", info.union_type)), "bad_request");
    // The comparison is exact, so names that differ in case count as different. The guild's own
    // entry is passed over, so its settings can be saved with the name unchanged. The made-up
    // guilds hold their names as well.
    for (const proto::unionGuild& guild : *world(server).guilds) {
        require(guild.info->union_id == ownID || guild.info->union_name != name, "union_name_taken");
    }
}

// Seats the account and records the guild on its side. The caller must have checked that the
// player is free and that there is room, and must bring the member count up to date afterwards,
// since neither happens here.
void join(Account& account, proto::unionGuild& guild, int title) {
    proto::unionAccount& mine = own(account);
    mine.union_id = guild.info->union_id;
    auto& standing = mine.private_info.edit();
    standing.official_title = title;
    // Contribution starts at 0 in each guild. leave() keeps the old figure, so it is this line
    // that clears it.
    standing.contribution = 0;
    guild.members.edit().push_back({.user_id = account.id(), .official_title = title});
    cancelRequests(account.server(), account.id());
    tellSelf(account);
    showAgain(account);
}

void leave(Account& account, proto::unionGuild& guild) {
    // The seat goes first, so that tellMembers below counts without the player and no longer sends
    // them the guild's info. The player hears through tellSelf instead.
    std::erase_if(guild.members.edit(), [&](const auto& seat) { return seat.user_id == account.id(); });
    proto::unionAccount& mine = own(account);
    mine.union_id = 0;
    mine.private_info.edit().official_title = 0;
    // Starts the cooldown that requireFree checks. An expelled player comes through here too and
    // has to wait just the same.
    mine.private_info.edit().last_exit_union_time = account.now();
    tellSelf(account);
    tellMembers(account.server(), guild);
    showAgain(account);
}

std::vector<proto::unionJoinRequest> requestsOf(Server& server, const proto::unionGuild& guild) {
    std::vector<proto::unionJoinRequest> list;
    for (const std::int64_t id : *guild.requests) {
        Account* other = server.findAccount(id);
        // A request whose account cannot be found is passed over and stays on the guild's list.
        if (!other) continue;
        const proto::userInfo& user = other->state<proto::userInfo>();
        list.push_back({.user_id = id,
                        .nickname = user.nickname,
                        .nicklang = user.nicklang,
                        .head = user.head,
                        .head_frame = user.head_frame,
                        .abyss_max_level = playerLevel(*other)});
    }
    return list;
}

// Answers with false instead of refusing, because it decides only whether the requests are added
// to a reply.
bool mayRatify(Account& account, std::int64_t guildID) {
    // The role counts in the player's own guild alone. Without this check an officer who looks at
    // another guild would be shown its requests.
    if (own(account).union_id != guildID) return false;
    const Row row = CsvParser::findCsvData("union_power", titleOf(account));
    return row && row.integer("ratify_member") == 1;
}

void turnPveMonth(Account& account);

/// Read at each login, which also brings the guild boss month up to the clock.
void query(Account& account, const proto::union_query&, proto::union_query::Reply& reply) {
    // Comes first, as it may replace the account's guild boss state and drop the guilds' scores.
    turnPveMonth(account);
    reply.private_info = own(account).private_info;
    reply.shop_refresh_time = own(account).member_shop_time;
    proto::unionGuild* guild = findGuild(account.server(), own(account).union_id);
    // Without a guild the reply holds just the player's own standing and the shop time; the
    // guild's fields stay unset.
    if (!guild) return;
    reply.base_info = guild->info;
    reply.building_info = guild->buildings;
    reply.buff_info = guild->buffs;
    if (mayRatify(account, guild->info->union_id)) reply.join_request_info = requestsOf(account.server(), *guild);
}

void create(Account& account, const proto::union_create& request, proto::union_create::Reply& reply) {
    Server& server = account.server();
    // The order matters for the price: the player's freedom and the settings are checked before
    // pay(), so a founding refused for its name costs nothing.
    requireFree(account);
    const proto::unionSettings& settings = request.info;
    checkSettings(server, settings, 0);
    pay(account, {{static_cast<int>(config("creat_item").integer()), config("creat_item_num").integer()}});
    proto::unionWorld& all = world(server);
    // Put together on its own and moved into the list once complete. The count starts at 0 and is
    // set after the founder has joined.
    proto::unionGuild guild{.info = proto::unionInfo{.union_id = takeID(all),
                                                     .union_name = settings.union_name,
                                                     .lang = settings.lang,
                                                     .union_type = settings.union_type,
                                                     .union_notice = settings.union_notice,
                                                     .union_icon = settings.union_icon,
                                                     .union_level = 1,
                                                     .union_member_num = 0,
                                                     .union_money = 0,
                                                     .union_res = 0,
                                                     .join_need_check = settings.join_need_check}};
    // The same five buildings that the made-up guilds have. upgrade() holds the other four to the
    // centre's level, so all begin level with it.
    for (const int tag :
         {TAG::UNION_CENTER, TAG::UNION_RESOURCE, TAG::UNION_SHOP, TAG::UNION_MONO, TAG::UNION_BUFF_OPEN}) {
        guild.buildings.edit().push_back({.building_tag = tag, .building_level = 1});
    }
    // Adding a guild can move the whole list in memory. References to guilds from before this line
    // no longer hold, and join() must get the entry in the list, not the local one that was moved
    // from.
    proto::unionGuild& founded = all.guilds.edit().emplace_back(std::move(guild));
    join(account, founded, InfoUnion::LEADER);
    // Set directly, since there is no other member to tell; later changes go through tellMembers.
    founded.info.edit().union_member_num = 1;
    log(account, founded, kLogFounded, Value::object({{"union_name", *settings.union_name}, {"lang", *settings.lang}}));
    reply.union_info = founded.info;
}

void modify(Account& account, const proto::union_modify& request, proto::union_modify::Reply& reply) {
    proto::unionGuild& guild = requireGuild(account);
    requireRight(account, "change_info");
    const proto::unionSettings& settings = request.info;
    // The settings name the guild they are for, and it must be the sender's own, so the right held
    // in one guild cannot change another.
    require(settings.union_id == guild.info->union_id, "bad_request");
    // Passing the guild's own id lets it keep its name. The check comes before the first field is
    // written, so refused settings change nothing.
    checkSettings(account.server(), settings, guild.info->union_id);
    proto::unionInfo& info = guild.info.edit();
    info.union_name = settings.union_name;
    info.lang = settings.lang;
    info.union_type = settings.union_type;
    info.union_notice = settings.union_notice;
    info.union_icon = settings.union_icon;
    tellMembers(account.server(), guild);
    for (const proto::unionSeat& seat : *guild.members) {
        if (Account* member = account.server().findAccount(seat.user_id)) showAgain(*member);
    }
    reply.union_info = guild.info;
}

/// A text that spells a short code comes with both the code's id and itself as the name: either finds the guild.
bool matches(const proto::union_list_query& request, const proto::unionInfo& info) {
    // The type narrows the search before id and name are looked at; 0 or a missing type lets every
    // type through.
    if (request.union_type.has() && request.union_type != 0 && info.union_type != request.union_type) return false;
    const bool byID = request.union_id.has() && info.union_id == request.union_id;
    // A part of the name is enough, with upper and lower case told apart. An empty name matches
    // every guild, since an empty text is found in any other.
    const bool byName = request.union_name.has() && info.union_name->find(*request.union_name) != std::string::npos;
    // With neither an id nor a name the type alone decides, so a request without conditions lists
    // the guilds from the start.
    return byID || byName || (!request.union_id.has() && !request.union_name.has());
}

void search(Account& account, const proto::union_list_query& request, proto::union_list_query::Reply& reply) {
    auto& found = reply.union_infos.edit();
    // Guilds are walked in the order they were added. The made-up ones were put in first, so they
    // lead the list, and founded ones follow by age.
    for (const proto::unionGuild& guild : *world(account.server()).guilds) {
        if (found.size() >= kSearchMax) break;
        if (!matches(request, guild.info)) continue;
        // Tells the player which of the guilds found already hold a request from them.
        const bool asked = std::ranges::find(*guild.requests, account.id()) != guild.requests->end();
        found.push_back({.union_info = guild.info, .request_joined = asked ? 1 : 0});
    }
}

proto::unionMember unionMemberOf(Server& server, Account& member, const proto::unionSeat& seat) {
    const proto::userInfo& user = member.state<proto::userInfo>();
    // Having a client connected is what counts as online.
    const bool online = server.clientOf(member) != nullptr;
    return {.user_info = proto::unionMemberUser{seat.user_id, user.nickname, user.nicklang, user.head, user.head_frame},
            .official_title = seat.official_title,
            .abyss_max_level = playerLevel(member),
            .contribution = own(member).private_info->contribution,
            .is_online = online ? 1 : 0,
            // A line that closes stamps the login time with the moment it closed.
            .logout_time = user.login_time};
}

void info(Account& account, const proto::union_info& request, proto::union_info::Reply& reply) {
    Server& server = account.server();
    proto::unionGuild* guild = findGuild(server, request.union_id);
    require(guild != nullptr, "union_not_found");
    reply.union_info = guild->info;
    auto& members = reply.union_members.edit();
    for (const proto::unionSeat& seat : *guild->members) {
        Account* member = server.findAccount(seat.user_id);
        // A seat whose account cannot be found is left out of the list, though tellMembers still
        // counts it.
        if (!member) continue;
        members.push_back(unionMemberOf(server, *member, seat));
    }
    // The made-up members are stored ready to send, so they are appended as they are, after the
    // real ones.
    members.insert(members.end(), guild->made_up->begin(), guild->made_up->end());
    reply.union_log = guild->logs;
    // Guilds can be looked at from outside, so the waiting players are added only for an officer
    // of this very guild.
    if (mayRatify(account, guild->info->union_id)) reply.join_request_info = requestsOf(server, *guild);
}

// False for a guild that a player founded, as its list of made-up members is empty. Its requests
// wait for an officer.
bool ledByMadeUp(const proto::unionGuild& guild) {
    return std::ranges::any_of(
        *guild.made_up, [](const proto::unionMember& member) { return member.official_title == InfoUnion::LEADER; });
}

/// A made-up leader looks at a request a little after it came: the player is admitted while the guild has room and
/// the player is in no other guild, and refused otherwise. A request withdrawn meanwhile is left alone.
void answerAsMadeUpLeader(Server& server, std::int64_t guildID, std::int64_t userID) {
    // Guild and applicant are looked up by id again, because the guild may have gone since the
    // request was made.
    proto::unionGuild* guild = findGuild(server, guildID);
    Account* applicant = server.findAccount(userID);
    if (guild == nullptr) return;
    auto& waiting = guild->requests.edit();
    // A player can ask, withdraw and ask again, which leaves two answers pending. The first to run
    // takes the request off the list, and the second ends here.
    if (std::ranges::find(waiting, userID) == waiting.end()) return;
    std::erase(waiting, userID);
    if (applicant == nullptr || findGuild(server, own(*applicant).union_id) != nullptr) return;
    // The room is checked a second time, since others may have joined during the wait. The count
    // includes the made-up members.
    if (guild->info->union_member_num >= config("max_user").integer()) return;
    join(*applicant, *guild, InfoUnion::MEMBER);
    log(*applicant, *guild, kLogJoined);
    // Follows join() because the member count is renewed here.
    tellMembers(server, *guild);
}

void apply(Account& account, const proto::union_join& request, proto::union_join::Reply& reply) {
    proto::unionGuild* guild = findGuild(account.server(), request.union_id);
    require(guild != nullptr, "union_not_found");
    auto& waiting = guild->requests.edit();
    reply.union_id = request.union_id;
    // Withdrawing comes before the checks for a free player and for room, so it works during a
    // cooldown and on a full guild too. Without a pending request it changes nothing.
    if (request.is_join == 0) {
        std::erase(waiting, account.id());
        reply.is_join = 0;
        return;
    }
    requireFree(account);
    require(guild->info->union_member_num < config("max_user").integer(), "union_full");
    // A repeated request is not entered twice, so the guild's officers see a player once.
    if (std::ranges::find(waiting, account.id()) == waiting.end()) waiting.push_back(account.id());
    reply.is_join = 1;
    if (!ledByMadeUp(*guild)) return;
    Server& server = account.server();
    // The delayed step keeps the ids by value. The guild pointer and the account reference are not
    // carried along, since they may not hold by the time it runs.
    server.after(kMadeUpAnswerSeconds, [&server, guildID = *request.union_id, userID = account.id()] {
        answerAsMadeUpLeader(server, guildID, userID);
    });
}

void answer(Account& account, const proto::union_join_answer& request, proto::union_join_answer::Reply& reply) {
    proto::unionGuild& guild = requireGuild(account);
    requireRight(account, "ratify_member");
    auto& waiting = guild.requests.edit();
    // The player may have withdrawn, joined elsewhere or been answered by another officer in the
    // meantime. The request has to be still there, so nobody is admitted who is not asking.
    require(std::ranges::find(waiting, *request.user_id) != waiting.end(), "union_request_gone");
    // Taken off the list before the decision is read, so a refusal needs nothing further and ends
    // a few lines down.
    std::erase(waiting, *request.user_id);
    reply.is_pass = request.is_pass;
    reply.user_id = request.user_id;
    if (request.is_pass != 1) return;
    Account* applicant = account.server().findAccount(request.user_id);
    // The player's state is looked at again at admission, as the request may be old.
    require(applicant != nullptr && findGuild(account.server(), own(*applicant).union_id) == nullptr, "union_already");
    require(guild.info->union_member_num < config("max_user").integer(), "union_full");
    join(*applicant, guild, InfoUnion::MEMBER);
    log(*applicant, guild, kLogJoined);
    tellMembers(account.server(), guild);
}

void exit(Account& account, const proto::union_exit&, proto::union_exit::Reply&) {
    proto::unionGuild& guild = requireGuild(account);
    // The leader has to hand over the lead first, unless no other real member is left. Made-up
    // members do not count here, as the lead cannot pass to them.
    require(titleOf(account) != InfoUnion::LEADER || guild.members->size() == 1, "union_leader_exit");
    // Logged while the player still belongs to the guild, and before the guild itself may be
    // removed below.
    log(account, guild, kLogLeft);
    leave(account, guild);
    // A guild with made-up members stays when the last player leaves, so it can still be found and
    // joined.
    if (guild.members->empty() && guild.made_up->empty()) {
        // Compares addresses, so exactly this entry goes. Afterwards `guild` and other references
        // into the list no longer hold, which is why this is the last step.
        std::erase_if(world(account.server()).guilds.edit(), [&](const auto& each) { return &each == &guild; });
    }
}

void appoint(Account& account, const proto::union_appoint& request, proto::union_appoint::Reply&) {
    proto::unionGuild& guild = requireGuild(account);
    requireRight(account, "commission");
    // The rank check covers the member's present role; the next check covers the role to be given.
    Account& other = requireLower(account, guild, request.user_id);
    // The new role must lie below the sender's own and exist in "union_power". A deputy with role
    // 2 can give 3, but not 2 or 1. The leader's role therefore moves only through transfer().
    require(request.official_title > titleOf(account) && CsvParser::findCsvData("union_power", request.official_title),
            "union_rank");
    setTitle(other, guild, static_cast<int>(request.official_title));
    log(other, guild, kLogBecameBase + static_cast<int>(request.official_title));
    tellMembers(account.server(), guild);
}

void kick(Account& account, const proto::union_kick& request, proto::union_kick::Reply&) {
    proto::unionGuild& guild = requireGuild(account);
    requireRight(account, "kick");
    Account& other = requireLower(account, guild, request.user_id);
    // The officer is the actor and the expelled player the target, so the line shows both.
    log(account, guild, kLogRemoved, {}, &other);
    leave(other, guild);
}

void transfer(Account& account, const proto::union_official_transfer& request, proto::union_official_transfer::Reply&) {
    proto::unionGuild& guild = requireGuild(account);
    requireRight(account, "transfer");
    Account& other = requireLower(account, guild, request.user_id);
    // Kept aside because the next line overwrites the sender's role, while the other member still
    // has to receive the old one.
    const int mine = titleOf(account);
    setTitle(account, guild, titleOf(other));
    setTitle(other, guild, mine);
    log(other, guild, kLogBecameBase + mine);
    // Reads the sender's role after the exchange. When a leader with role 1 hands over to a member
    // with role 3, the lines are 1002 for the new leader and 1004 for the old one.
    log(account, guild, kLogBecameBase + titleOf(account));
    tellMembers(account.server(), guild);
}

// Sends one message per building; the reply itself carries nothing.
void buildings(Account& account, const proto::union_all_building_info&, proto::union_all_building_info::Reply&) {
    for (const proto::unionBuilding& building : *requireGuild(account).buildings) {
        account.push(proto::union_building_info_sync{building});
    }
}

// ---- Funds, buildings, buffs, donations and the shops

double zoneOf(Account& account) {
    return account.server().options().zoneOffset;
}

// The next reset of that kind after now, in the server's time zone, cut to whole seconds to fit
// the stored times.
std::int64_t nextMoment(Account& account, int type) {
    return static_cast<std::int64_t>(
        RefreshManager::getNextTime(type, static_cast<double>(account.now()), zoneOf(account)));
}

// Picks the fund by the item that stands for it and returns a reference, so the caller changes the
// guild directly. An item that is neither of the two is refused as if the funds were short.
std::int64_t& fundOf(proto::unionGuild& guild, int itemID) {
    proto::unionInfo& info = guild.info.edit();
    if (itemID == config("union_coin").integer()) return info.union_money.edit();
    require(itemID == config("union_res").integer(), "union_funds_short");
    return info.union_res.edit();
}

/// Charges the guild's funds; any other item can never be covered by them.
void payFunds(proto::unionGuild& guild, const std::vector<ItemCount>& cost) {
    for (const ItemCount& entry : cost) {
        std::int64_t& fund = fundOf(guild, entry.base_id);
        require(fund >= entry.num, "union_funds_short");
        fund -= entry.num;
    }
}

// The prefixes name two series of columns in the row, one of item ids and one of amounts, which
// are paired up into a list of costs.
std::vector<ItemCount> costOf(const Row& row, const char* idPrefix, const char* numPrefix) {
    std::vector<ItemCount> cost;
    for (const Row& entry : SheetUtil::getColumnList(row, {idPrefix, numPrefix}, {"base_id", "num"})) {
        cost.push_back({entry.integer("base_id"), entry.integer64("num")});
    }
    return cost;
}

// A building that the guild does not have counts as level 0.
int levelOf(const proto::unionGuild& guild, int tag) {
    const auto& all = *guild.buildings;
    const auto found = std::ranges::find(all, tag, [](const auto& building) { return *building.building_tag; });
    return found == all.end() ? 0 : static_cast<int>(*found->building_level);
}

// Finds the row by tag and level together. Callers test the result, as there may be no such row,
// for instance past the highest level.
Row buildingRow(int tag, int level) {
    return CsvParser::getFilteredData("building", {{"tag", tag}, {"level", level}});
}

// Sends the whole buff info, both the studied ones and those switched on.
void tellBuffs(Server& server, const proto::unionGuild& guild) {
    for (const proto::unionSeat& seat : *guild.members) {
        if (Account* member = server.findAccount(seat.user_id)) member->push(proto::union_buff_info_sync{guild.buffs});
    }
}

void upgrade(Account& account, const proto::union_building_upgrade& request, proto::union_building_upgrade::Reply&) {
    proto::unionGuild& guild = requireGuild(account);
    requireRight(account, "lvup_building");
    const int tag = static_cast<int>(*request.building_tag);
    const int level = levelOf(guild, tag);
    // The row of the present level carries the price of the raise to the next one.
    const Row current = buildingRow(tag, level);
    // The highest level is not a setting of its own: it is reached when the table has no row for
    // the next level.
    require(current && buildingRow(tag, level + 1), "union_building_max");
    // The centre itself is free of this limit. Under a centre of level 3 a shop of level 2 may
    // rise to 3, and one of level 3 has to wait.
    require(tag == TAG::UNION_CENTER || level < levelOf(guild, TAG::UNION_CENTER), "union_base_limited");
    // Charged after the checks on level and centre, so a raise they refuse costs the guild
    // nothing.
    payFunds(guild, costOf(current, "mat_id_", "mat_num_"));
    auto& all = guild.buildings.edit();
    const auto found = std::ranges::find(all, tag, [](const auto& building) { return *building.building_tag; });
    // A building the guild does not have yet is entered now, one level above the 0 that levelOf
    // reported.
    if (found == all.end())
        all.push_back({.building_tag = tag, .building_level = level + 1});
    else
        found->building_level = level + 1;
    for (const proto::unionSeat& seat : *guild.members) {
        if (Account* member = account.server().findAccount(seat.user_id)) {
            member->push(proto::union_building_info_sync{
                proto::unionBuilding{.building_tag = tag, .building_level = level + 1}});
        }
    }
    // The price came out of the funds, which travel with the base info, so the members get that as
    // well as the new level.
    tellMembers(account.server(), guild);
    log(account, guild, kLogRaised, Value::object({{"building_tag", tag}, {"building_level", level + 1}}));
}

/// The ids of the guild's buffs that are switched on now.
std::vector<std::int64_t> runningBuffs(Account& account, const proto::unionGuild& guild) {
    std::vector<std::int64_t> ids;
    for (const proto::unionOpenBuff& open : guild.buffs->opening_buff) {
        // A buff is over at the very second of its expiration; openBuff clears its list by the
        // same boundary. Entries that ran out may still be stored, so the list cannot be taken as
        // it stands.
        if (open.expiration > account.now()) ids.push_back(open.buff_id);
    }
    return ids;
}

void monoStage(Account& account, const proto::union_mono_stage& request, proto::union_mono_stage::Reply& reply) {
    proto::unionGuild& guild = requireGuild(account);
    const Row row = CsvParser::findCsvData("building", request.building_id);
    require(row && row.integer("tag") == TAG::UNION_MONO, "bad_request");
    // The request names a row of "building", which stands for one level of this building. Levels
    // below the guild's own stay open: at level 3 the rows of 1, 2 and 3 can be played.
    require(row.integer("level") <= levelOf(guild, TAG::UNION_MONO), "union_building_low");
    const bool solo = request.is_solo == 1;
    require(!solo || request.solo_hero_id.has(), "bad_request");
    if (solo) heroOf(account, request.solo_hero_id);
    // One building row leads to two stages: "value2" holds the solo one and "value1" the other.
    proto::dungeonRun run = startStage(account, row.integer(solo ? "value2" : "value1"),
                                       solo ? StageType::UNION_SOLO : StageType::UNION_TRAIN);
    // The one hero of a solo stage is named in its parameters, which a recovered run carries too.
    if (solo) {
        run.stage_params = Json::encode(Value::object({{"hero_id", *request.solo_hero_id}}));
        // `run` is a copy of its own, so the parameters are written to the account's open run as
        // well as to the one that goes into the reply.
        openRun(account).run.edit().stage_params = run.stage_params;
    }
    run.union_buff = runningBuffs(account, guild);
    reply.dungeon_result = run;
}

// The studied list keeps the lower levels of a group too, so the highest one counts. 0 means that
// nothing of the group has been studied.
int studiedLevel(const proto::unionGuild& guild, int group) {
    int level = 0;
    for (const std::int64_t id : guild.buffs->buff_id) {
        const Row row = CsvParser::findCsvData("union_buff", id);
        if (row && row.integer("group") == group) level = std::max(level, row.integer("level"));
    }
    return level;
}

void study(Account& account, const proto::union_study_buff& request, proto::union_study_buff::Reply& reply) {
    proto::unionGuild& guild = requireGuild(account);
    requireRight(account, "develop_buff");
    const Row row = CsvParser::findCsvData("union_buff", request.buff_id);
    require(static_cast<bool>(row), "bad_request");
    // Levels are studied one by one: with level 2 reached, only level 3 passes. This also keeps a
    // buff from being studied a second time.
    require(row.integer("level") == studiedLevel(guild, row.integer("group")) + 1, "union_buff_order");
    const Row need = CsvParser::findCsvData("building", row.integer("need_building_id"));
    // A row that names no known building needs none. Otherwise the guild's building of that kind
    // must have reached the level of the named row.
    require(!need || levelOf(guild, need.integer("tag")) >= need.integer("level"), "union_building_low");
    payFunds(guild, costOf(row, "item_id_", "item_num_"));
    // Added to the list without removing the group's lower level; openBuff accepts any id on this
    // list.
    guild.buffs.edit().buff_id.edit().push_back(request.buff_id);
    tellBuffs(account.server(), guild);
    tellMembers(account.server(), guild);
    log(account, guild, kLogStudied, Value::object({{"buff_id", *request.buff_id}}));
    reply.buff_info = guild.buffs;
}

void openBuff(Account& account, const proto::union_open_buff& request, proto::union_open_buff::Reply& reply) {
    proto::unionGuild& guild = requireGuild(account);
    requireRight(account, "use_buff");
    const auto& studied = *guild.buffs->buff_id;
    require(std::ranges::find(studied, *request.buff_id) != studied.end(), "union_buff_unknown");
    const int group = CsvParser::getCsvData("union_buff", request.buff_id).integer("group");
    auto& opens = guild.buffs.edit().opening_buff.edit();
    // Buffs that ran out are removed first, so that the checks on the group and on the number of
    // places look at running ones alone.
    std::erase_if(opens, [&](const auto& open) { return open.expiration <= account.now(); });
    for (const proto::unionOpenBuff& open : opens) {
        // One buff per group can run at a time, so two levels of the same buff do not run
        // together.
        require(CsvParser::getCsvData("union_buff", open.buff_id).integer("group") != group, "union_buff_running");
    }
    const Row hall = buildingRow(TAG::UNION_BUFF_OPEN, levelOf(guild, TAG::UNION_BUFF_OPEN));
    // The level of this building sets how many buffs may run at once. With a "value1" of 2, a
    // third is refused until one runs out.
    require(hall && std::ssize(opens) < hall.integer("value1"), "union_buff_full");
    // Read as an item and its amount. With fewer than two numbers switching on is free.
    const std::vector<int> cost = SheetUtil::getIntegers(hall["value3"]);
    if (cost.size() >= 2) payFunds(guild, {{cost[0], cost[1]}});
    const std::int64_t duration = config("buff_duration").integer();
    // The end is stored as a moment, not as time left, so nothing has to count down while the buff
    // runs.
    opens.push_back({.buff_id = request.buff_id, .expiration = account.now() + duration});
    tellBuffs(account.server(), guild);
    tellMembers(account.server(), guild);
    log(account, guild, kLogSwitchedOn, Value::object({{"buff_id", *request.buff_id}, {"duration", duration}}));
    reply.buff_info = guild.buffs;
}

/// The item's record of donations in this period, begun anew after each daily reset.
proto::unionContribution& donationOf(Account& account, int itemID) {
    // The count is renewed when the record is next touched; no timer does it at the reset. The
    // reference returned holds until another record is added.
    auto& records = own(account).private_info.edit().contribution_info.edit();
    auto found = std::ranges::find(records, itemID, [](const auto& record) { return *record.res_type; });
    if (found == records.end()) {
        // A new record starts at 0 with no time; donate() fills in both once the player has paid.
        records.push_back({.res_type = itemID, .res_num = 0, .create_time = 0});
        return records.back();
    }
    const bool reset =
        RefreshManager::checkTimePassed(RefreshManager::TYPE::UNION_DONATE, static_cast<double>(account.now()),
                                        static_cast<double>(*found->create_time), zoneOf(account));
    if (reset) found->res_num = 0;
    return *found;
}

/// What a donation of `num` of that row brings: `num` divided by the rate, 0 without one.
std::int64_t converted(const Row& row, const char* column, std::int64_t num) {
    const std::int64_t rate = row.integer64(column);
    // Whole units only, with the remainder dropped: 250 at a rate of 100 bring 2. A rate of 0
    // means that the donation brings nothing of this kind, and also keeps the division from
    // failing.
    return rate > 0 ? num / rate : 0;
}

void donate(Account& account, const proto::union_contribution& request, proto::union_contribution::Reply& reply) {
    proto::unionGuild& guild = requireGuild(account);
    require(!request.res->empty(), "bad_request");
    // Gathered over the entries and added once after the loop, so the log has one line for the
    // whole donation.
    std::int64_t honour = 0;
    Value cost = Value::array();
    for (const proto::unionDonation& entry : *request.res) {
        const Row row = CsvParser::findCsvData("union_resource", entry.res_type);
        // At least 1, so that the remainder taken in the next line cannot divide by zero.
        const std::int64_t scale = std::max<std::int64_t>(row.integer64("scale"), 1);
        // Amounts must be positive and a multiple of the scale: at a scale of 100, 300 passes and
        // 250 does not.
        require(row && entry.res_num > 0 && entry.res_num % scale == 0, "bad_request");
        proto::unionContribution& record = donationOf(account, row.id());
        // The limit is per item and player and includes this donation: with 900 given today and a
        // limit of 1000, another 100 still passes.
        require(record.res_num + entry.res_num <= row.integer64("daily_max"), "union_donate_limit");
        pay(account, {{row.id(), entry.res_num}});
        record.res_num += entry.res_num;
        // The reset is judged by the time of the latest donation, so it has to move along with
        // each one.
        record.create_time = account.now();
        proto::unionInfo& info = guild.info.edit();
        // A row feeds one of the two funds: supplies if it has a "goods_exchange" rate, and money
        // otherwise.
        if (row.integer64("goods_exchange") > 0)
            info.union_res += converted(row, "goods_exchange", entry.res_num);
        else
            info.union_money += converted(row, "public_coin_exchange", entry.res_num);
        // The donor's own reward, apart from what the guild receives. An amount too small for one
        // coin grants nothing.
        const std::int64_t coins = converted(row, "personal_coin_exchange", entry.res_num);
        if (coins > 0) grant(account, {{static_cast<int>(config("personal_coin").integer()), coins}});
        honour += converted(row, "honor_exchange", entry.res_num);
        cost.push(Value::object({{"res_type", *entry.res_type}, {"res_num", *entry.res_num}}));
    }
    own(account).private_info.edit().contribution += honour;
    tellSelf(account);
    tellMembers(account.server(), guild);
    log(account, guild, kLogDonated, Value::object({{"cost", cost}, {"contribution", honour}}));
    reply.contribution = own(account).private_info->contribution;
    reply.private_info = own(account).private_info;
}

/// The funds shop: every row of "union_shop", sold out for the whole guild until its restock.
void fundsShop(Account& account, const proto::union_shop_info&, proto::union_shop_info::Reply& reply) {
    proto::unionGuild& guild = requireGuild(account);
    auto& goods = guild.shop.edit();
    // Rows that the guild has no entry for yet are added with a restock time of 0, which means on
    // sale now. Existing entries keep theirs, so looking at the shop does not restock it.
    for (const Row& row : CsvParser::getCsvList("union_shop")) {
        if (std::ranges::find(goods, row.id(), [](const auto& each) { return *each.goods_id; }) == goods.end()) {
            goods.push_back({.goods_id = row.id(), .refresh_time = 0});
        }
    }
    reply.shop_items = goods;
}

void fundsShopBuy(Account& account, const proto::union_shop_buy& request, proto::union_shop_buy::Reply& reply) {
    proto::unionGuild& guild = requireGuild(account);
    const Row row = CsvParser::findCsvData("union_shop", request.goods_id);
    require(static_cast<bool>(row), "bad_request");
    auto& goods = guild.shop.edit();
    auto found = std::ranges::find(goods, row.id(), [](const auto& each) { return *each.goods_id; });
    // A guild can buy before anyone has opened the list, so the entry is made here if it is
    // missing.
    if (found == goods.end()) found = goods.insert(goods.end(), {.goods_id = row.id(), .refresh_time = 0});
    // The entry belongs to the guild, so one member's purchase sells the goods out for the others
    // until this time has come.
    require(found->refresh_time <= account.now(), "shop_sold_out");
    // The guild's funds pay, while the product below goes to the member who buys.
    payFunds(guild, costOf(row, "cost_id_", "cost_num_"));
    found->refresh_time = nextMoment(account, RefreshManager::TYPE::UNION_MEMBER_SHOP);
    tellMembers(account.server(), guild);
    reply.shop_item = *found;
    reply.rewards = grant(account, {{row.integer("product_id"), row.integer64("product_num")}});
}

/// The member shop restocks at each of its resets, and says when the next one falls before it answers.
void memberShop(Account& account, const proto::union_member_shop_list&, proto::shopGoods& reply) {
    requireGuild(account);
    proto::unionAccount& mine = own(account);
    // The time is 0 for an account that has not opened the shop yet, so its first visit fills the
    // shelves. After that they stay, with what was sold, until the stored moment is reached.
    if (account.now() >= mine.member_shop_time) {
        auto& items = mine.member_shop.edit().items.edit();
        items.clear();
        // The second value is the number sold, which starts from 0 again at each restock.
        for (const Row& row : CsvParser::getCsvList("union_member_shop")) items.push_back({row.id(), 0});
        mine.member_shop_time = nextMoment(account, RefreshManager::TYPE::UNION_MEMBER_SHOP);
        account.push(proto::union_shop_sync{mine.member_shop_time});
    }
    reply = mine.member_shop;
}

void memberShopBuy(Account& account, const proto::union_member_shop_buy& request, proto::shopPurchase& reply) {
    requireGuild(account);
    const Row row = CsvParser::findCsvData("union_member_shop", request.shop_id);
    require(row && request.num > 0, "bad_request");
    auto& items = own(account).member_shop.edit().items.edit();
    auto entry = std::ranges::find(items, row.id(), [](const auto& each) { return *each.shop_id; });
    // The goods come from the member's stored list, which memberShop() fills, so the shop has to
    // be opened before something can be bought.
    require(entry != items.end(), "bad_request");
    const int level = playerLevel(account);
    // The player's level must lie within the row's band, both ends included.
    require(level >= row.integer("abyss_level_min") && level <= row.integer("abyss_level_max"), "bad_request");
    // A "times" of 0 means no limit. With 5 allowed and 3 sold, at most 2 more can be bought.
    // Comparing with the difference keeps a huge number from overflowing a sum.
    require(row.integer("times") == 0 || request.num <= row.integer("times") - entry->soldout, "shop_sold_out");
    pay(account, priceOf(row, static_cast<int>(*request.num)));
    entry->soldout += request.num;
    reply.item = *entry;
    // The product's amount is per purchase, so a product of 10 bought three times brings 30.
    reply.rewards = grant(account, {{productOf(row).base_id, productOf(row).num * request.num}});
}

/// The month's step by the calendar, as the client's `pveSeason` reads it.
int pveStepAt(double now, double zone) {
    namespace RT = RefreshManager::TYPE;
    // The steps are tested in the order of the month: before the preparation, the preparation, the
    // three boss windows, and then what is left.
    const RefreshManager::Section prepare = RefreshManager::getSection(RT::UNION_PVE_PREPARE, now, zone);
    if (now < prepare.nextMoment) return InfoUnion::INVALID;
    if (now <= prepare.lastRowMoment) return InfoUnion::PREPARE;
    for (const int boss : {1, 2, 3}) {
        // Counts up from the first boss's refresh type, so the types of the three windows must
        // keep consecutive numbers.
        const RefreshManager::Section window = RefreshManager::getSection(RT::UNION_PVE_BOSS1 + boss - 1, now, zone);
        // The window runs from its first moment to its second, both included. The step of a boss
        // is a multiple of the first one's: the second boss has twice that value and the third
        // three times. pveBossFight compares with the same product.
        if (now >= window.moments.at(0) && now <= window.moments.at(1)) return InfoUnion::BOSS1 * boss;
    }
    // A time between two boss windows falls through to here as well and is reported as waiting for
    // the end.
    const bool ended = now >= RefreshManager::getSection(RT::UNION_PVE_END, now, zone).nextMoment;
    return ended ? InfoUnion::END : InfoUnion::WATING_END;
}

int pveStepOf(Account& account) {
    return pveStepAt(static_cast<double>(account.now()), zoneOf(account));
}

/// From the preparation to the wait before the end.
void requireOpenMonth(Account& account) {
    // Compares the steps as numbers, so it relies on the bosses' steps lying between these two.
    const int step = pveStepOf(account);
    require(step >= InfoUnion::PREPARE && step <= InfoUnion::WATING_END, "union_pve_closed");
}

/// A count of uses, back to 0 once a reset of the challenges has passed since the last use.
std::int64_t usedSince(Account& account, std::int64_t used, std::int64_t last) {
    // Nothing is written here. The caller stores the result plus one together with the new time,
    // and by that the reset takes effect.
    const bool reset =
        RefreshManager::checkTimePassed(RefreshManager::TYPE::UNION_PVE_REFRESH_CHALLENGE_TIMES,
                                        static_cast<double>(account.now()), static_cast<double>(last), zoneOf(account));
    return reset ? 0 : used;
}

/// The boss's place in the month, from 1 in id order; 0 for no boss.
int bossIndexOf(std::int64_t stage_id) {
    // The number follows from the row's position, and pveStepAt numbers the windows 1 to 3 in the
    // same way. The order of the rows therefore decides which window belongs to which boss.
    const std::vector<Row> rows = CsvParser::getCsvList("gwar_boss");
    const auto found = std::ranges::find(rows, stage_id, [](const Row& row) { return std::int64_t{row.id()}; });
    return found == rows.end() ? 0 : static_cast<int>(found - rows.begin()) + 1;
}

std::vector<const proto::unionGuild*> ranked(Server& server, std::optional<std::int64_t> stage_id);
std::optional<std::int64_t> scoreOf(const proto::unionGuild& guild, std::optional<std::int64_t> stage_id);

/// Each boss of the month with the guild's score and rank against it; without a guild, no score and no rank.
std::vector<proto::unionPveBoss> bossesOf(Account& account) {
    const proto::unionGuild* guild = findGuild(account.server(), own(account).union_id);
    std::vector<proto::unionPveBoss> bosses;
    for (const Row& row : CsvParser::getCsvList("gwar_boss")) {
        proto::unionPveBoss& boss = bosses.emplace_back(proto::unionPveBoss{.stage_id = row.id(), .score = 0});
        if (!guild) continue;
        boss.score = scoreOf(*guild, row.id()).value_or(0);
        // Ranks are worked out from the scores each time and not stored, so they cannot lag
        // behind. A guild without a score against the boss is not on the list, and the rank stays
        // unset.
        const auto list = ranked(account.server(), row.id());
        const auto place = std::ranges::find(list, guild);
        if (place != list.end()) boss.ranking = place - list.begin() + 1;
    }
    return bosses;
}

/// Every normal stage of the month, with what the member has cleared.
void fillStages(proto::unionPve& mine) {
    // Built anew from the table, so a stage added to it appears as not cleared and one taken out
    // disappears. Flags already earned are carried over by stage id.
    std::vector<proto::unionPveStage> stages;
    for (const Row& row : CsvParser::getCsvList("gwar_stage")) {
        const auto& had = *mine.normal_stage_info;
        const auto found =
            std::ranges::find(had, std::int64_t{row.id()}, [](const auto& each) { return *each.stage_id; });
        stages.push_back({.stage_id = row.id(), .pass_flag = found == had.end() ? 0 : *found->pass_flag});
    }
    mine.normal_stage_info = stages;
}

void pveQuery(Account& account, const proto::union_pve_query&, proto::union_pve_query::Reply& reply) {
    turnPveMonth(account);
    proto::unionPve& mine = own(account).pve.edit();
    // The step, the bosses, the stages and the support are refreshed in the stored state before it
    // is merged into the reply; the tries and points are already there.
    mine.step = pveStepOf(account);
    mine.boss_stage_info = bossesOf(account);
    fillStages(mine);
    const proto::unionGuild* guild = findGuild(account.server(), own(account).union_id);
    mine.union_support_point = guild ? *guild->pve_support : 0;
    proto::merge(reply, mine);
}

/// Every member hears of the guild's support and of its scores and ranks against the bosses.
void tellPve(Account& account, const proto::unionGuild& guild) {
    for (const proto::unionSeat& seat : *guild.members) {
        Account* member = account.server().findAccount(seat.user_id);
        if (!member) continue;
        proto::unionPve& theirs = own(*member).pve.edit();
        // The stored copies are renewed along with the message. Only these two fields are sent,
        // since the rest of a member's state did not change.
        theirs.union_support_point = guild.pve_support;
        theirs.boss_stage_info = bossesOf(*member);
        member->push(proto::union_pve_info_sync{
            {.union_support_point = theirs.union_support_point, .boss_stage_info = theirs.boss_stage_info}});
    }
}

/// Opens the stage's run, which counts as one of the tries of the challenges' period.
void pveNormalStage(Account& account, const proto::union_pve_challenge_normal_stage& request,
                    proto::union_pve_challenge_normal_stage::Reply& reply) {
    // Must run before `mine` is taken: in a new month it replaces the whole guild boss state, and
    // the tries counted below have to be those of this month.
    turnPveMonth(account);
    requireGuild(account);
    requireOpenMonth(account);
    const Row row = CsvParser::findCsvData("gwar_stage", request.stage_id);
    require(static_cast<bool>(row), "bad_request");
    proto::unionPve& mine = own(account).pve.edit();
    const std::int64_t used = usedSince(account, mine.challenge_times, mine.last_challenge_time);
    // Checked before the stage is opened, while the try is counted after it, so a stage that could
    // not be opened takes none.
    require(used < config("union_pve_times").integer64(), "union_pve_no_times");
    reply.dungeon_result = startStage(account, row.integer("stage"), StageType::UNION_PVE_NORMAL_STAGE);
    mine.challenge_times = used + 1;
    mine.last_challenge_time = account.now();
    account.push(proto::union_pve_info_sync{
        {.challenge_times = mine.challenge_times, .last_challenge_time = mine.last_challenge_time}});
}

/// How many heroes of each job fought.
std::vector<proto::unionHeroCount> formationOf(const std::vector<proto::gwarHeroInfo>& heros) {
    std::vector<proto::unionHeroCount> formation;
    for (const proto::gwarHeroInfo& hero : heros) {
        // The job is not part of the stored hero, so the hero is built as the battle would build
        // it just to read the job.
        const int job = GwarCore::makeHero(std::make_shared<const proto::gwarHeroInfo>(hero)).job;
        auto found = std::ranges::find(formation, job, [](const auto& each) { return *each.hero_type; });
        if (found == formation.end()) found = formation.insert(formation.end(), {.hero_type = job, .hero_num = 0});
        found->hero_num = found->hero_num + 1;
    }
    return formation;
}

/// Keeps the fight among the guild's records and returns it.
const proto::unionPveFight& keepFight(Account& account, proto::unionGuild& guild, proto::unionBossBattle battle) {
    const proto::userInfo& user = account.state<proto::userInfo>();
    // Counted per guild. The new month drops the fights but leaves this counter, so a battle id
    // does not come up twice in a guild.
    guild.next_battle_id = guild.next_battle_id + 1;
    // Filled from the battle before the battle is moved away below. It keeps the player's name and
    // role as they were at the time of the fight.
    proto::unionPveRecord record{.battle_id = guild.next_battle_id,
                                 .fight_type = battle.fight_type,
                                 .create_time = account.now(),
                                 .nickname = user.nickname,
                                 .nicklang = user.nicklang,
                                 .official_title = titleOf(account),
                                 .score = battle.score,
                                 .formation = formationOf(*battle.heros),
                                 .buffs = battle.buffs};
    auto& fights = guild.pve_fights.edit();
    fights.push_back({.battle = std::move(battle), .record = std::move(record)});
    // Refers into the guild's list, so the caller has to copy what it needs before another fight
    // is added.
    return fights.back();
}

/// A real fight adds its score to the guild's against that boss.
void addScore(proto::unionGuild& guild, std::int64_t stage_id, std::int64_t score) {
    auto& scores = guild.pve_scores.edit();
    auto found = std::ranges::find(scores, stage_id, [](const auto& each) { return *each.stage_id; });
    // The entry is made by the first real fight. From then on the guild is ranked, even with a
    // score of 0, because scoreOf tells an entry of 0 from none.
    if (found == scores.end()) found = scores.insert(scores.end(), {.stage_id = stage_id, .score = 0});
    found->score = found->score + score;
}

/// Once the guild's real fights against a boss have added up to the boss's `score_reward` (at least 1), which its
/// card shows under its rewards, each member of the guild is sent the boss's rewards by letter, online or not. A
/// score only grows within its month, so each boss's rewards reach a guild once a month.
void sendBossRewards(Account& account, const proto::unionGuild& guild, std::int64_t stage_id, std::int64_t before) {
    const Row row = CsvParser::findCsvData("gwar_boss", stage_id);
    // At least 1, so that a mark of 0 in the table still asks for a point to be scored.
    const std::int64_t mark = std::max<std::int64_t>(1, row.integer64("score_reward"));
    // Only the fight that crosses the mark sends the letters. With a mark of 1000, going from 900
    // to 1100 does; the next fight starts from 1100 and returns here. `before` must therefore be
    // read before the score is added.
    if (before >= mark || scoreOf(guild, stage_id).value_or(0) < mark) return;
    const std::vector<ItemCount> items = itemCounts(row, "reward_", "reward_num_");
    const std::string values =
        Json::encode(Value::array({std::to_string(bossIndexOf(stage_id)), std::to_string(mark)}));
    for (const proto::unionSeat& seat : *guild.members) {
        if (Account* member = account.server().findAccount(seat.user_id))
            sendPersonMail(*member, kPveBossLetter, values, items);
    }
}

/// The guild's war army as its officers placed it, in their order, and its support buffs: the army that fights the
/// guild's bosses.
std::pair<std::vector<proto::gwarHeroInfo>, std::vector<std::int64_t>> bossArmyOf(Server& server,
                                                                                  std::int64_t union_id) {
    const auto& armies = *server.world().state<proto::gwarArmies>().guilds;
    const auto army = std::ranges::find(armies, union_id, [](const auto& each) { return *each.union_id; });
    // A guild that has set up no army gets empty lists, which a real fight then refuses.
    if (army == armies.end()) return {};
    std::vector<proto::gwarHeroInfo> placed;
    for (const proto::gwarHeroInfo& hero : *army->heros) {
        // Position 0 means that the hero belongs to the army but is not placed, so it does not
        // fight.
        if (hero.position > 0) placed.push_back(hero);
    }
    // Stable, so heroes with the same position keep the order of the list. The order feeds into
    // the fight and has to come out the same each time.
    std::ranges::stable_sort(placed, {}, [](const auto& hero) { return *hero.position; });
    return {placed, *army->buff_ids};
}

/// The score is the guild battle's own, computed from the army, the buffs and the seed as the client replays it.
void simulate(proto::unionBossBattle& battle) {
    // Everything the fight depends on is read from `battle`: heroes, buffs, stage and seed. That
    // is why a stored battle can be played again with the same outcome.
    int nextID = 1;
    std::vector<int> buffs;
    for (const std::int64_t id : *battle.buffs) buffs.push_back(static_cast<int>(id));
    GwarCore core;
    core.pve(warUnits(*battle.heros, 1, nextID), static_cast<int>(*battle.stage_id), battle.battle_seed, buffs);
    core.start();
    // The core's score has fractions; the guild's scores are whole numbers and are rounded down.
    battle.score = static_cast<std::int64_t>(std::floor(core.pveScore));
    battle.battle_hash = core.getHash();
}

/// A fight against the boss whose window is open. A real one takes one of the member's boss challenges, and is
/// refused while the guild's army has no hero placed, which could only spend it for nothing; each kind needs its
/// right of the member's role.
void pveBossFight(Account& account, const proto::union_pve_challenge_boss& request, proto::unionBossBattle& reply) {
    turnPveMonth(account);
    proto::unionGuild& guild = requireGuild(account);
    const bool real = request.fight_type == 1;
    // 1 is a real fight and 0 a practice; other values are refused, as the kind decides on right,
    // tries and score.
    require(request.fight_type == 0 || real, "bad_request");
    const int index = bossIndexOf(request.stage_id);
    require(index > 0, "bad_request");
    requireRight(account, real ? "gwar_challenge" : "gwar_practise");
    // The step stands for one boss at a time, so a boss whose window is not open is refused for
    // practice as well.
    require(pveStepOf(account) == InfoUnion::BOSS1 * index, "union_pve_boss_closed");
    auto [heros, buffs] = bossArmyOf(account.server(), guild.info->union_id);
    proto::unionPve& mine = own(account).pve.edit();
    if (real) {
        require(!heros.empty(), "union_pve_no_army");
        // Tries against bosses are counted apart from those of the normal stages, each with a time
        // of its own for the reset.
        const std::int64_t used = usedSince(account, mine.challenge_boss_times, mine.challenge_boss_time);
        require(used < config("union_pve_boss_times").integer64(), "union_pve_no_times");
        mine.challenge_boss_times = used + 1;
        mine.challenge_boss_time = account.now();
    }
    proto::unionBossBattle battle{.stage_id = request.stage_id,
                                  .heros = std::move(heros),
                                  .buffs = std::move(buffs),
                                  .battle_seed = account.server().roll(1, kMaxSeed),
                                  .fight_type = request.fight_type};
    simulate(battle);
    // Takes a copy of the stored battle, with seed, score and hash, so that the client can replay
    // exactly this fight.
    reply = keepFight(account, guild, std::move(battle)).battle;
    // A practice is kept among the records, but takes no try and adds nothing to the guild's
    // score.
    if (!real) return;
    // Read before addScore, as sendBossRewards needs to see both sides of the mark.
    const std::int64_t before = scoreOf(guild, request.stage_id).value_or(0);
    addScore(guild, request.stage_id, reply.score);
    sendBossRewards(account, guild, request.stage_id, before);
    // The tries concern the sender alone, while scores and ranks go to the whole guild in the call
    // below.
    account.push(proto::union_pve_info_sync{
        {.challenge_boss_times = mine.challenge_boss_times, .challenge_boss_time = mine.challenge_boss_time}});
    tellPve(account, guild);
}

/// The fights of the sender's guild against that boss, the latest first.
void pveRecords(Account& account, const proto::union_pve_boss_challenge_record& request,
                proto::union_pve_boss_challenge_record::Reply& reply) {
    turnPveMonth(account);
    const proto::unionGuild& guild = requireGuild(account);
    auto& records = reply.records.edit();
    // New fights are added at the end, so the list is read backwards.
    for (const proto::unionPveFight& fight : std::views::reverse(*guild.pve_fights)) {
        if (fight.battle->stage_id == request.stage_id) records.push_back(fight.record);
    }
}

/// Only a fight of the sender's own guild is played again.
void pveReplay(Account& account, const proto::union_pve_boss_challenge_replay& request, proto::unionBossBattle& reply) {
    turnPveMonth(account);
    const proto::unionGuild& guild = requireGuild(account);
    const auto& fights = *guild.pve_fights;
    const auto found = std::ranges::find_if(fights, [&](const proto::unionPveFight& fight) {
        // The id already names one fight within the guild; the stage has to agree with it too.
        return fight.record->battle_id == request.battle_id && fight.battle->stage_id == request.stage_id;
    });
    require(found != fights.end(), "union_pve_no_record");
    reply = found->battle;
}

/// The reward row's bit, from 1 in id order; the member's points must reach the row, and each is claimed once.
void activeReward(Account& account, const proto::union_pve_get_active_reward& request,
                  proto::union_pve_get_active_reward::Reply& reply) {
    turnPveMonth(account);
    requireGuild(account);
    const std::vector<Row> rows = CsvParser::getCsvList("gwar_achieve_reward");
    const auto found = std::ranges::find(rows, *request.id, [](const Row& row) { return std::int64_t{row.id()}; });
    require(found != rows.end(), "bad_request");
    // The third row has the bit 1 << 2 = 4, so a flag of 5 means that the first and third are
    // claimed. The bit follows the row's position: a row inserted in the middle would shift the
    // meaning of stored flags, and the 64-bit number limits how many rows there can be.
    const std::int64_t bit = std::int64_t{1} << (found - rows.begin());
    proto::unionPve& mine = own(account).pve.edit();
    require((mine.active_reward_flag & bit) == 0, "union_pve_claimed");
    require(mine.active_point >= found->integer64("point"), "union_pve_points");
    // Marked before the reward is granted, so a repeated request meets the check above.
    mine.active_reward_flag = mine.active_reward_flag | bit;
    account.push(proto::union_pve_info_sync{{.active_reward_flag = mine.active_reward_flag}});
    std::vector<ItemCount> items;
    for (const Row& entry : SheetUtil::getColumnList(*found, {"reward_id_", "reward_num_"}, {"base_id", "num"})) {
        items.push_back({entry.integer("base_id"), entry.integer64("num")});
    }
    reply.rewards = grant(account, items);
}

/// A guild's score against that boss, or over all bosses without one; absent while it has none.
std::optional<std::int64_t> scoreOf(const proto::unionGuild& guild, std::optional<std::int64_t> stage_id) {
    // Left empty until an entry is found, which keeps "no score" apart from a score of 0. With 300
    // and 500 against two bosses, the answer is 300 for the first boss and 800 without one.
    std::optional<std::int64_t> total;
    for (const proto::unionStageScore& score : *guild.pve_scores) {
        if (stage_id && score.stage_id != *stage_id) continue;
        total = total.value_or(0) + score.score;
    }
    return total;
}

/// The ranked guilds, best first; ties by the guild's id.
std::vector<const proto::unionGuild*> ranked(Server& server, std::optional<std::int64_t> stage_id) {
    std::vector<const proto::unionGuild*> list;
    for (const proto::unionGuild& guild : *world(server).guilds) {
        // Guilds without a score are left out, so the length of the list is also the number of
        // ranked guilds. The pointers hold only until a guild is added or removed.
        if (scoreOf(guild, stage_id)) list.push_back(&guild);
    }
    std::ranges::stable_sort(list, [stage_id](const auto* a, const auto* b) {
        const std::int64_t left = *scoreOf(*a, stage_id);
        const std::int64_t right = *scoreOf(*b, stage_id);
        // The higher score comes first, and between equals the lower id, which is the older guild.
        // As ids are unique the order is fixed, so pages fetched one after another fit together.
        return left != right ? left > right : a->info->union_id < b->info->union_id;
    });
    return list;
}

proto::unionRankStart rankStart(Account& account, std::optional<std::int64_t> stage_id) {
    turnPveMonth(account);
    const auto list = ranked(account.server(), stage_id);
    proto::unionRankStart start{.amount = std::ssize(list), .self_rank = 0, .self_points = 0};
    const std::int64_t ownID = own(account).union_id;
    // An account without a guild has the id 0, which no guild carries, so its rank and points stay
    // 0.
    const auto mine = std::ranges::find(list, ownID, [](const auto* guild) { return *guild->info->union_id; });
    if (mine != list.end()) {
        start.self_rank = mine - list.begin() + 1;
        start.self_points = *scoreOf(**mine, stage_id);
    }
    return start;
}

// Fills what the two kinds of ranking have in common; rankPage adds the scores, which differ
// between them.
template <class Entry>
Entry rankEntry(Server& server, const proto::unionGuild& guild) {
    Entry entry;
    entry.union_info = proto::unionRankGuild{guild.info->union_name, guild.info->lang, guild.info->union_icon};
    for (const proto::unionSeat& seat : *guild.members) {
        // Looks for the seat with the leader's role. The leader's name stays unset when no such
        // seat with an account is found.
        Account* leader = seat.official_title == InfoUnion::LEADER ? server.findAccount(seat.user_id) : nullptr;
        if (!leader) continue;
        const proto::userInfo& user = leader->state<proto::userInfo>();
        entry.union_leader = proto::unionRankLeader{user.nickname, user.nicklang};
    }
    return entry;
}

/// When the guild last fought that boss for real; 0 when it never has.
std::int64_t lastChallengeOf(const proto::unionGuild& guild, std::int64_t stage_id) {
    std::int64_t last = 0;
    for (const proto::unionPveFight& fight : *guild.pve_fights) {
        // Fights are kept in the order they were fought, so the last match is the latest one.
        // Practice fights are passed over.
        if (fight.battle->stage_id == stage_id && fight.record->fight_type == 1) last = fight.record->create_time;
    }
    return last;
}

/// The page of the ranking that begins at `start`, counted from 1.
template <class Entry>
std::vector<Entry> rankPage(Server& server, std::optional<std::int64_t> stage_id, std::int64_t start) {
    // A start of 0 would turn into the index -1 below.
    require(start >= 1, "bad_request");
    const auto list = ranked(server, stage_id);
    std::vector<Entry> page;
    // The index counts from 0. With pages of 20, a start of 21 covers the indexes 20 to 39. A
    // start past the end gives an empty page, not a refusal.
    for (auto index = start - 1; index < std::ssize(list) && index < start - 1 + GameConfig::ranking_page; ++index) {
        const proto::unionGuild& guild = *list[static_cast<std::size_t>(index)];
        Entry entry = rankEntry<Entry>(server, guild);
        // The overall ranking shows a guild's scores boss by boss. The other kind shows one score
        // and the time of the last fight, and reads `stage_id` directly, so it must be asked for
        // with a boss.
        if constexpr (std::is_same_v<Entry, proto::unionPveRank>) {
            entry.score = guild.pve_scores;
        } else {
            entry.score = *scoreOf(guild, stage_id);
            entry.challenge_time = lastChallengeOf(guild, *stage_id);
        }
        page.push_back(std::move(entry));
    }
    return page;
}

/// The items of the "gwar_rank_reward" band that holds the rank; none past every band.
std::vector<ItemCount> rankRewardOf(std::int64_t rank) {
    for (const Row& band : CsvParser::getCsvList("gwar_rank_reward")) {
        // Both ends belong to the band: one from 4 to 10 holds the ranks 4 and 10.
        if (rank < band.integer64("ranking_a") || rank > band.integer64("ranking_b")) continue;
        std::vector<ItemCount> items;
        for (const Row& entry : SheetUtil::getColumnList(band, {"reward_id_", "reward_num_"}, {"base_id", "num"})) {
            items.push_back({entry.integer("base_id"), entry.integer64("num")});
        }
        return items;
    }
    return {};
}

/// The guild boss month that holds the moment, known by its end.
std::int64_t pveMonthOf(Account& account) {
    // The moment serves as the month's number. A later month has a later end, so months can be
    // compared with `<`.
    return static_cast<std::int64_t>(RefreshManager::getSection(RefreshManager::TYPE::UNION_PVE_END,
                                                                static_cast<double>(account.now()), zoneOf(account))
                                         .nextMoment);
}

/// Each member of a guild ranked overall, up to the ranking's cap, is sent its band's rewards by letter, whether on
/// line or not: the rules promise them at the month's end.
void sendRankLetters(Server& server) {
    const auto list = ranked(server, {});
    // The loop runs to the smaller of the two, so a short ranking is not read past its end.
    const auto cap = std::min<std::int64_t>(std::ssize(list), config("union_pve_rank_max").integer64());
    for (std::int64_t rank = 1; rank <= cap; ++rank) {
        const std::vector<ItemCount> items = rankRewardOf(rank);
        if (items.empty()) continue;
        // Ranks count from 1 and the list from 0.
        const proto::unionGuild& guild = *list[static_cast<std::size_t>(rank - 1)];
        for (const proto::unionSeat& seat : *guild.members) {
            Account* member = server.findAccount(seat.user_id);
            if (member)
                sendPersonMail(*member, kPveRankLetter, Json::encode(Value::array({std::to_string(rank)})), items);
        }
    }
}

/// A month's ranking rewards go out once it has ended, and at the latest as the next month begins, for a month whose
/// end nobody saw. Then the next month begins afresh: the guilds' scores, fights and support are dropped at once, and
/// each member's own points, claimed chests and cleared stages as the member is next heard from.
void turnPveMonth(Account& account) {
    // Called first by the handlers that read or change guild boss state, so no timer is needed at
    // the turn of the month. It may clear scores and replace the account's state, so references
    // into those must be taken after it.
    proto::unionWorld& all = world(account.server());
    const std::int64_t month = pveMonthOf(account);
    // A world kept from before the months were told apart holds this month's.
    if (all.pve_month == 0) all.pve_month = month;
    if (all.pve_month < month) {
        // Catches up on a month that ended while nobody called. If month 100 was settled at its
        // end, pve_settled is already 100 and the letters do not go out twice.
        if (all.pve_settled < all.pve_month) {
            all.pve_settled = all.pve_month;
            // Has to come before the loop below, as the ranking is worked out from the scores that
            // the loop drops.
            sendRankLetters(account.server());
        }
        for (proto::unionGuild& guild : all.guilds.edit()) {
            guild.pve_scores = std::vector<proto::unionStageScore>();
            guild.pve_fights = std::vector<proto::unionPveFight>();
            guild.pve_support = 0;
        }
        all.pve_month = month;
    }
    // The ordinary way: the first call after the month's end sends the letters and notes the month
    // as settled, so further calls before the next month pass by.
    if (pveStepOf(account) == InfoUnion::END && all.pve_settled < month) {
        all.pve_settled = month;
        sendRankLetters(account.server());
    }
    proto::unionAccount& mine = own(account);
    // An account without a month yet is taken to be in the current one, so what it has is kept.
    if (mine.pve_month == 0) mine.pve_month = month;
    if (mine.pve_month < month) {
        // Replaces the whole state, tries included. The membership and the member shop lie outside
        // it and stay.
        mine.pve = proto::unionPve();
        mine.pve_month = month;
    }
}

void addPve(Server& server) {
    // One handler per request type. The four ranking requests come down to the same two functions,
    // with no boss given for the overall ranking and the requested one for a boss's.
    server.on<proto::union_pve_query>(pveQuery);
    server.on<proto::union_pve_challenge_normal_stage>(pveNormalStage);
    server.on<proto::union_pve_challenge_boss>(pveBossFight);
    server.on<proto::union_pve_boss_challenge_record>(pveRecords);
    server.on<proto::union_pve_boss_challenge_replay>(pveReplay);
    server.on<proto::union_pve_get_active_reward>(activeReward);
    server.on<proto::union_pve_ranking_start>(
        [](Account& account, const auto&, proto::unionRankStart& reply) { reply = rankStart(account, {}); });
    server.on<proto::union_pve_boss_ranking_start>(
        [](Account& account, const auto& request, proto::unionRankStart& reply) {
            reply = rankStart(account, *request.stage_id);
        });
    server.on<proto::union_pve_ranking>([](Account& account, const auto& request, auto& reply) {
        // rankPage does not turn the month itself, unlike rankStart, so it is done here; otherwise
        // a page could still show last month's scores.
        turnPveMonth(account);
        reply.list = rankPage<proto::unionPveRank>(account.server(), {}, request.start_index);
    });
    server.on<proto::union_pve_boss_ranking>([](Account& account, const auto& request, auto& reply) {
        turnPveMonth(account);
        reply.list = rankPage<proto::unionPveBossRank>(account.server(), *request.stage_id, request.start_index);
    });
}

}

// Takes the id of the dungeon stage, which is the "stage" column of "gwar_stage", not the row's
// own id.
void passPveStage(Account& account, std::int64_t stageID) {
    turnPveMonth(account);
    const std::vector<Row> rows = CsvParser::getCsvList("gwar_stage");
    const auto row = std::ranges::find(rows, stageID, [](const Row& each) { return each.integer64("stage"); });
    // Stages that are not in the table are ignored, so a caller need not sort them out first.
    if (row == rows.end()) return;
    proto::unionPve& mine = own(account).pve.edit();
    // Makes sure that the row found above has an entry. The search below is used without a check
    // and relies on it.
    fillStages(mine);
    auto& stages = mine.normal_stage_info.edit();
    std::ranges::find(stages, std::int64_t{row->id()}, [](const auto& each) { return *each.stage_id; })->pass_flag = 1;
    // Points are added at each pass, while the flag simply stays at 1 once it is set.
    mine.support_point = mine.support_point + row->integer64("support_point");
    mine.active_point = mine.active_point + row->integer64("reward_point");
    account.push(proto::union_pve_info_sync{{.active_point = mine.active_point,
                                             .support_point = mine.support_point,
                                             .normal_stage_info = mine.normal_stage_info}});
    proto::unionGuild* guild = findGuild(account.server(), own(account).union_id);
    // A player who has left their guild keeps the points of their own; only the guild's support is
    // skipped.
    if (!guild) return;
    guild->pve_support = guild->pve_support + row->integer64("support_point");
    tellPve(account, *guild);
}

// For code outside this file, which cannot reach the checks in the unnamed namespace. Refuses an
// account without a guild instead of returning 0.
std::int64_t requireGuildID(Account& account) {
    return requireGuild(account).info->union_id;
}

// Opens the same check to other code. `right` is the name of a column of "union_power".
void requireUnionRight(Account& account, const char* right) {
    requireRight(account, right);
}

// 0 covers both an unknown guild and a building the guild does not have, so the caller cannot tell
// the two apart.
int guildBuildingLevel(Server& server, std::int64_t guildID, int tag) {
    const proto::unionGuild* guild = findGuild(server, guildID);
    return guild == nullptr ? 0 : levelOf(*guild, tag);
}

/// Writes the sender's guild's funds and supplies, each that the request names; every member sees them.
void setFunds(Account& account, const proto::gm_union_set_money_and_res& request,
              proto::gm_union_set_money_and_res::Reply&) {
    proto::unionGuild& guild = requireGuild(account);
    // A field that was not sent counts as 0 here and passes. Both are checked before either is
    // written, so a negative one leaves the other fund unchanged too.
    require(request.money.valueOr(0) >= 0 && request.res.valueOr(0) >= 0);
    proto::unionInfo& info = guild.info.edit();
    // Sets the fund to this value instead of adding to it; a field that was not sent leaves its
    // fund alone.
    if (request.money.has()) info.union_money = *request.money;
    if (request.res.has()) info.union_res = *request.res;
    tellMembers(account.server(), guild);
}

// Ties each request type to its handler, so requests on guilds are served only once this has run.
// The funds request is registered through onDeveloper, apart from the players' requests.
void addUnion(Server& server) {
    onDeveloper<proto::gm_union_set_money_and_res>(server, setFunds);
    server.on<proto::union_query>(query);
    server.on<proto::union_create>(create);
    server.on<proto::union_modify>(modify);
    server.on<proto::union_list_query>(search);
    server.on<proto::union_info>(info);
    server.on<proto::union_join>(apply);
    server.on<proto::union_join_answer>(answer);
    server.on<proto::union_exit>(exit);
    server.on<proto::union_appoint>(appoint);
    server.on<proto::union_kick>(kick);
    server.on<proto::union_official_transfer>(transfer);
    server.on<proto::union_all_building_info>(buildings);
    server.on<proto::union_building_upgrade>(upgrade);
    server.on<proto::union_mono_stage>(monoStage);
    server.on<proto::union_study_buff>(study);
    server.on<proto::union_open_buff>(openBuff);
    server.on<proto::union_buff_info>(
        [](Account& account, const auto&, auto& reply) { reply.buff_info = requireGuild(account).buffs; });
    server.on<proto::union_contribution>(donate);
    server.on<proto::union_shop_info>(fundsShop);
    server.on<proto::union_shop_buy>(fundsShopBuy);
    server.on<proto::union_member_shop_list>(memberShop);
    server.on<proto::union_member_shop_buy>(memberShopBuy);
    addPve(server);
}

// Made-up members have no account, so their card is put together from the guild's list. Other ids
// give nothing, which tells the caller that this is not one of them.
std::optional<proto::publicCard> madeUpCard(Server& server, std::int64_t userID) {
    for (const proto::unionGuild& guild : *world(server).guilds) {
        for (const proto::unionMember& member : *guild.made_up) {
            const proto::unionMemberUser& user = member.user_info;
            if (user.user_id != userID) continue;
            proto::publicCard card{
                {.user_id = userID, .nickname = user.nickname, .head = user.head, .head_frame = user.head_frame}};
            card.nicklang = user.nicklang;
            // The lists keep their full number of places, with nothing in them, so they have the
            // same length as the card expects.
            card.medal_arr = std::vector<std::int64_t>(InfoUserShow::kPlaces, 0);
            for (auto* places : {&card.fish_arr, &card.hero_arr, &card.pet_arr}) {
                *places = std::vector<std::string>(InfoUserShow::kPlaces);
            }
            card.union_id = guild.info->union_id;
            card.union_name = guild.info->union_name;
            card.union_lang = guild.info->lang;
            return card;
        }
    }
    return std::nullopt;
}

// Goes through world(), so the made-up guilds are there even if this is the first use. The list is
// the live one: adding or removing a guild makes pointers from findGuild and guildOf invalid.
std::vector<proto::unionGuild>& allGuilds(Server& server) {
    return world(server).guilds.edit();
}

// Null for an account without a guild, for callers to whom that is an ordinary case;
// requireGuildID refuses instead.
proto::unionGuild* guildOf(Account& account) {
    return findGuild(account.server(), own(account).union_id);
}

}
