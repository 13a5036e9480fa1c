// The guilds of all accounts: founding with a unique name, the search, requests and admission, the roles and the
// rights of "union_power" (every right is checked here, also those that the client only hides), expulsion with the
// rejoin cooldown, and the buildings. Before any player founds one, the guilds of "union_robot" are there to be found.

#include "proto/union.h"
#include "base/json.h"
#include "base/utf8.h"
#include "base/wire/record.h"
#include "model/building/building_tag.h"
#include "model/union/info_union.h"
#include "proto/user.h"
#include "runtime/csv_parser.h"
#include "runtime/refresh_manager.h"
#include "runtime/ubb.h"
#include "standin/frame/server.h"
#include "standin/item.h"

#include <algorithm>

namespace standin {
namespace {

namespace TAG = InfoBuilding::TAG;
constexpr std::int64_t kFirstID = 100001;
constexpr std::size_t kSearchMax = 20;
// Lines of the log, by their row of "union_log".
constexpr int kLogFounded = 1001;
constexpr int kLogRemoved = 1005;
constexpr int kLogJoined = 1006;
constexpr int kLogLeft = 1007;
/// What a guild's name may not hold; the client refuses them too, before it sends.
constexpr std::string_view kForbidden = "'/\\^";

Cell config(const char* key) {
    return CsvParser::getCsvData("union_config", key)["value"];
}

std::int64_t takeID(proto::unionWorld& all) {
    const std::int64_t id = all.next_id;
    all.next_id = id + 1;
    return id;
}

proto::unionWorld& world(Server& server) {
    auto& all = server.world().state<proto::unionWorld>();
    if (all.next_id != 0) return all;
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
        guilds.push_back({.info = info});
    }
    return all;
}

proto::unionGuild* findGuild(Server& server, std::int64_t id) {
    if (id == 0) return nullptr;
    auto& guilds = world(server).guilds.edit();
    const auto found = std::ranges::find(guilds, id, [](const auto& guild) { return *guild.info->union_id; });
    return found == guilds.end() ? nullptr : &*found;
}

proto::unionAccount& own(Account& account) {
    return account.state<proto::unionAccount>();
}

proto::unionGuild& requireGuild(Account& account) {
    proto::unionGuild* guild = findGuild(account.server(), own(account).union_id);
    require(guild != nullptr, "union_none");
    return *guild;
}

int titleOf(Account& account) {
    return static_cast<int>(own(account).private_info->official_title);
}

void requireRight(Account& account, const char* right) {
    const Row row = CsvParser::findCsvData("union_power", titleOf(account));
    require(row && row.integer(right) == 1, "union_no_right");
}

proto::unionSeat* seatOf(proto::unionGuild& guild, std::int64_t user_id) {
    auto& seats = guild.members.edit();
    const auto found = std::ranges::find(seats, user_id, [](const auto& seat) { return *seat.user_id; });
    return found == seats.end() ? nullptr : &*found;
}

/// A member of the sender's guild whom the sender outranks.
Account& requireLower(Account& account, proto::unionGuild& guild, std::int64_t user_id) {
    proto::unionSeat* seat = seatOf(guild, user_id);
    Account* other = account.server().findAccount(user_id);
    require(seat != nullptr && other != nullptr && user_id != account.id(), "union_not_member");
    require(titleOf(account) < seat->official_title, "union_rank");
    return *other;
}

void tellSelf(Account& account) {
    const proto::unionAccount& mine = own(account);
    account.push(proto::union_private_info_sync{
        .user_id = account.id(), .private_info = mine.private_info, .union_id = mine.union_id});
}

void tellMembers(Server& server, proto::unionGuild& guild) {
    guild.info.edit().union_member_num = std::ssize(*guild.members);
    for (const proto::unionSeat& seat : *guild.members) {
        if (Account* member = server.findAccount(seat.user_id)) member->push(proto::union_base_info_sync{guild.info});
    }
}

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
    proto::unionLog line{.log_type = type,
                         .log_data = data.isNull() ? std::string() : Json::encode(data),
                         .user_info = userOf(actor),
                         .create_time = actor.now()};
    if (target) line.target_user = userOf(*target);
    auto& logs = guild.logs.edit();
    logs.insert(logs.begin(), std::move(line));
}

void cancelRequests(Server& server, std::int64_t user_id) {
    for (proto::unionGuild& guild : world(server).guilds.edit()) std::erase(guild.requests.edit(), user_id);
}

void requireFree(Account& account) {
    require(own(account).union_id == 0 || !findGuild(account.server(), own(account).union_id), "union_already");
    const std::int64_t left = own(account).private_info->last_exit_union_time;
    require(left == 0 || account.now() >= left + config("quit_cd").integer(), "union_quit_cd");
}

/// The name's length, markup and uniqueness, the notice's length and the type.
void checkSettings(Server& server, const proto::unionSettings& info, std::int64_t ownID) {
    const std::string& name = *info.union_name;
    const std::string& notice = *info.union_notice;
    require(Utf8::isValid(name) && Utf8::isValid(notice), "union_name_bad");
    const auto length = static_cast<std::int64_t>(Utf8::length(name));
    require(length >= config("name_min").integer() && length <= config("name_max").integer(), "union_name_length");
    require(name.find_first_of(kForbidden) == std::string::npos, "union_name_bad");
    require(Ubb::parse(name).tags.empty() && Ubb::parse(notice).tags.empty(), "union_name_markup");
    require(static_cast<std::int64_t>(Utf8::length(notice)) <= config("notice_max").integer(), "union_notice_length");
    require(static_cast<bool>(CsvParser::findCsvData("union_type", info.union_type)), "bad_request");
    for (const proto::unionGuild& guild : *world(server).guilds) {
        require(guild.info->union_id == ownID || guild.info->union_name != name, "union_name_taken");
    }
}

void join(Account& account, proto::unionGuild& guild, int title) {
    proto::unionAccount& mine = own(account);
    mine.union_id = guild.info->union_id;
    auto& standing = mine.private_info.edit();
    standing.official_title = title;
    standing.contribution = 0;
    guild.members.edit().push_back({.user_id = account.id(), .official_title = title});
    cancelRequests(account.server(), account.id());
    tellSelf(account);
}

void leave(Account& account, proto::unionGuild& guild) {
    std::erase_if(guild.members.edit(), [&](const auto& seat) { return seat.user_id == account.id(); });
    proto::unionAccount& mine = own(account);
    mine.union_id = 0;
    mine.private_info.edit().official_title = 0;
    mine.private_info.edit().last_exit_union_time = account.now();
    tellSelf(account);
    tellMembers(account.server(), guild);
}

std::vector<proto::unionJoinRequest> requestsOf(Server& server, const proto::unionGuild& guild) {
    std::vector<proto::unionJoinRequest> list;
    for (const std::int64_t id : *guild.requests) {
        Account* other = server.findAccount(id);
        if (!other) continue;
        const proto::userInfo& user = other->state<proto::userInfo>();
        list.push_back({.user_id = id,
                        .nickname = user.nickname,
                        .nicklang = user.nicklang,
                        .head = user.head,
                        .head_frame = user.head_frame});
    }
    return list;
}

bool mayRatify(Account& account, std::int64_t guildID) {
    if (own(account).union_id != guildID) return false;
    const Row row = CsvParser::findCsvData("union_power", titleOf(account));
    return row && row.integer("ratify_member") == 1;
}

void query(Account& account, const proto::union_query&, proto::union_query::Reply& reply) {
    reply.private_info = own(account).private_info;
    reply.shop_refresh_time = 0;
    proto::unionGuild* guild = findGuild(account.server(), own(account).union_id);
    if (!guild) return;
    reply.base_info = guild->info;
    reply.building_info = guild->buildings;
    reply.buff_info = guild->buffs;
    if (mayRatify(account, guild->info->union_id)) reply.join_request_info = requestsOf(account.server(), *guild);
}

void create(Account& account, const proto::union_create& request, proto::union_create::Reply& reply) {
    Server& server = account.server();
    requireFree(account);
    const proto::unionSettings& settings = request.info;
    checkSettings(server, settings, 0);
    pay(account, {{static_cast<int>(config("creat_item").integer()), config("creat_item_num").integer()}});
    proto::unionWorld& all = world(server);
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
    for (const int tag : {TAG::UNION_CENTER, TAG::UNION_MONO, TAG::UNION_BUFF_OPEN}) {
        guild.buildings.edit().push_back({.building_tag = tag, .building_level = 1});
    }
    proto::unionGuild& founded = all.guilds.edit().emplace_back(std::move(guild));
    join(account, founded, InfoUnion::LEADER);
    founded.info.edit().union_member_num = 1;
    log(account, founded, kLogFounded, Value::object({{"union_name", *settings.union_name}, {"lang", *settings.lang}}));
    reply.union_info = founded.info;
}

void modify(Account& account, const proto::union_modify& request, proto::union_modify::Reply& reply) {
    proto::unionGuild& guild = requireGuild(account);
    requireRight(account, "change_info");
    const proto::unionSettings& settings = request.info;
    require(settings.union_id == guild.info->union_id, "bad_request");
    checkSettings(account.server(), settings, guild.info->union_id);
    proto::unionInfo& info = guild.info.edit();
    info.union_name = settings.union_name;
    info.lang = settings.lang;
    info.union_type = settings.union_type;
    info.union_notice = settings.union_notice;
    info.union_icon = settings.union_icon;
    tellMembers(account.server(), guild);
    reply.union_info = guild.info;
}

bool matches(const proto::union_list_query& request, const proto::unionInfo& info) {
    if (request.union_id.has() && info.union_id != request.union_id) return false;
    if (request.union_type.has() && request.union_type != 0 && info.union_type != request.union_type) return false;
    return !request.union_name.has() || info.union_name->find(*request.union_name) != std::string::npos;
}

void search(Account& account, const proto::union_list_query& request, proto::union_list_query::Reply& reply) {
    auto& found = reply.union_infos.edit();
    for (const proto::unionGuild& guild : *world(account.server()).guilds) {
        if (found.size() >= kSearchMax) break;
        if (!matches(request, guild.info)) continue;
        const bool asked = std::ranges::find(*guild.requests, account.id()) != guild.requests->end();
        found.push_back({.union_info = guild.info, .request_joined = asked ? 1 : 0});
    }
}

void info(Account& account, const proto::union_info& request, proto::union_info::Reply& reply) {
    Server& server = account.server();
    proto::unionGuild* guild = findGuild(server, request.union_id);
    require(guild != nullptr, "union_not_found");
    reply.union_info = guild->info;
    auto& members = reply.union_members.edit();
    for (const proto::unionSeat& seat : *guild->members) {
        Account* member = server.findAccount(seat.user_id);
        if (!member) continue;
        const proto::userInfo& user = member->state<proto::userInfo>();
        members.push_back({.user_info = proto::unionMemberUser{seat.user_id, user.nickname, user.nicklang},
                           .official_title = seat.official_title});
    }
    reply.union_log = guild->logs;
    if (mayRatify(account, guild->info->union_id)) reply.join_request_info = requestsOf(server, *guild);
}

void apply(Account& account, const proto::union_join& request, proto::union_join::Reply& reply) {
    proto::unionGuild* guild = findGuild(account.server(), request.union_id);
    require(guild != nullptr, "union_not_found");
    auto& waiting = guild->requests.edit();
    reply.union_id = request.union_id;
    if (request.is_join == 0) {
        std::erase(waiting, account.id());
        reply.is_join = 0;
        return;
    }
    requireFree(account);
    require(guild->info->union_member_num < config("max_user").integer(), "union_full");
    if (std::ranges::find(waiting, account.id()) == waiting.end()) waiting.push_back(account.id());
    reply.is_join = 1;
}

void answer(Account& account, const proto::union_join_answer& request, proto::union_join_answer::Reply& reply) {
    proto::unionGuild& guild = requireGuild(account);
    requireRight(account, "ratify_member");
    auto& waiting = guild.requests.edit();
    require(std::ranges::find(waiting, *request.user_id) != waiting.end(), "union_request_gone");
    std::erase(waiting, *request.user_id);
    reply.is_pass = request.is_pass;
    reply.user_id = request.user_id;
    if (request.is_pass != 1) return;
    Account* applicant = account.server().findAccount(request.user_id);
    require(applicant != nullptr && findGuild(account.server(), own(*applicant).union_id) == nullptr, "union_already");
    require(guild.info->union_member_num < config("max_user").integer(), "union_full");
    join(*applicant, guild, InfoUnion::MEMBER);
    log(*applicant, guild, kLogJoined);
    tellMembers(account.server(), guild);
}

void exit(Account& account, const proto::union_exit&, proto::union_exit::Reply&) {
    proto::unionGuild& guild = requireGuild(account);
    require(titleOf(account) != InfoUnion::LEADER || guild.members->size() == 1, "union_leader_exit");
    log(account, guild, kLogLeft);
    leave(account, guild);
    if (guild.members->empty()) {
        std::erase_if(world(account.server()).guilds.edit(), [&](const auto& each) { return &each == &guild; });
    }
}

void appoint(Account& account, const proto::union_appoint& request, proto::union_appoint::Reply&) {
    proto::unionGuild& guild = requireGuild(account);
    requireRight(account, "commission");
    Account& other = requireLower(account, guild, request.user_id);
    require(request.official_title > titleOf(account) && CsvParser::findCsvData("union_power", request.official_title),
            "union_rank");
    setTitle(other, guild, static_cast<int>(request.official_title));
    tellMembers(account.server(), guild);
}

void kick(Account& account, const proto::union_kick& request, proto::union_kick::Reply&) {
    proto::unionGuild& guild = requireGuild(account);
    requireRight(account, "kick");
    Account& other = requireLower(account, guild, request.user_id);
    log(account, guild, kLogRemoved, {}, &other);
    leave(other, guild);
}

void transfer(Account& account, const proto::union_official_transfer& request, proto::union_official_transfer::Reply&) {
    proto::unionGuild& guild = requireGuild(account);
    requireRight(account, "transfer");
    Account& other = requireLower(account, guild, request.user_id);
    const int mine = titleOf(account);
    setTitle(account, guild, titleOf(other));
    setTitle(other, guild, mine);
    tellMembers(account.server(), guild);
}

void buildings(Account& account, const proto::union_all_building_info&, proto::union_all_building_info::Reply&) {
    for (const proto::unionBuilding& building : *requireGuild(account).buildings) {
        account.push(proto::union_building_info_sync{building});
    }
}

/// The month's step by the calendar, as the client's `pveSeason` reads it.
int pveStepAt(double now) {
    namespace RT = RefreshManager::TYPE;
    const RefreshManager::Section prepare = RefreshManager::getSection(RT::UNION_PVE_PREPARE, now);
    if (now < prepare.nextMoment) return InfoUnion::INVALID;
    if (now <= prepare.lastRowMoment) return InfoUnion::PREPARE;
    for (const int boss : {1, 2, 3}) {
        const RefreshManager::Section window = RefreshManager::getSection(RT::UNION_PVE_BOSS1 + boss - 1, now);
        if (now >= window.moments.at(0) && now <= window.moments.at(1)) return InfoUnion::BOSS1 * boss;
    }
    const bool ended = now >= RefreshManager::getSection(RT::UNION_PVE_END, now).nextMoment;
    return ended ? InfoUnion::END : InfoUnion::WATING_END;
}

void pveQuery(Account& account, const proto::union_pve_query&, proto::union_pve_query::Reply& reply) {
    proto::unionPve& mine = own(account).pve.edit();
    mine.step = pveStepAt(account.now());
    proto::merge(reply, mine);
}

}

void addUnion(Server& server) {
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
    server.on<proto::union_pve_query>(pveQuery);
}

}
