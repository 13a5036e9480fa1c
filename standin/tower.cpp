// The co-op towers: open rooms, their members and ready marks, the countdown and the summon into the shared stage.
// Rooms live in the world's state, so that a refused request leaves them as they were; they do not outlast the run.

#include "standin/tower.h"

#include "model/item/item_count.h"
#include "model/tower/info_tower.h"
#include "proto/tower.h"
#include "proto/user.h"
#include "rules/run_type.h"
#include "runtime/csv_parser.h"
#include "runtime/refresh_manager.h"
#include "standin/dungeon.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/online.h"

#include <algorithm>

namespace standin {
namespace {

/// Those who look at the open rooms, between "tower_enter_ui" and "tower_leave_ui".
constexpr const char* kBrowsers = "tower rooms";
// The list is in order of creation, as newRoom appends to it, and openRoomOf relies on that to
// find the oldest room.
std::vector<proto::towerRoom>& roomsOf(Server& server) {
    return server.world().state<proto::towerRooms>().rooms.edit();
}

// Null when no room has the id, which summon expects, since a room can close before its timer
// fires. The pointer reaches into the vector, so it holds only until a room is added or erased.
proto::towerRoom* findRoom(Server& server, std::int64_t id) {
    auto& rooms = roomsOf(server);
    const auto found = std::ranges::find(rooms, id, [](const proto::towerRoom& room) { return *room.id; });
    return found == rooms.end() ? nullptr : &*found;
}

bool isMember(const proto::towerRoom& room, const Account& account) {
    return std::ranges::any_of(room.members,
                               [&](const proto::roomMember& member) { return member.user_id == account.id(); });
}

// The first hit is enough: enterRoom takes a player out of its old room before it joins another,
// so it is in one at most.
proto::towerRoom* roomWith(Server& server, const Account& account) {
    for (proto::towerRoom& room : roomsOf(server)) {
        if (isMember(room, account)) return &room;
    }
    return nullptr;
}

// An empty sheet stands for InfoTower::kRoomSheet. The room stores it empty, as the order had it,
// and openRoomOf compares the two as they are.
Row towerRow(const proto::towerRoom& room) {
    return CsvParser::findCsvData(room.sheet->empty() ? std::string(InfoTower::kRoomSheet) : *room.sheet, room.room_id);
}

/// The members' lines, robots included.
std::vector<Client*> linesOf(Server& server, const proto::towerRoom& room) {
    // A member without an account or without a client is passed over, so a relay reaches those who
    // are connected.
    std::vector<Client*> lines;
    for (const proto::roomMember& member : room.members) {
        if (Account* account = server.findAccount(static_cast<std::int64_t>(*member.user_id)))
            if (Client* client = server.clientOf(*account)) lines.push_back(client);
    }
    return lines;
}

proto::openRoom entryOf(Server& server, const proto::towerRoom& room) {
    // The owner stays the player who made the room, even after leaving it. Without an account for
    // that id, the names are those of a blank userInfo.
    Account* owner = server.findAccount(static_cast<std::int64_t>(*room.owner));
    const proto::userInfo user = owner ? owner->state<proto::userInfo>() : proto::userInfo{};
    return {.id = room.id,
            .room_id = room.room_id,
            .name = room.sheet->empty() ? std::string(InfoTower::kRoomSheet) : *room.sheet,
            .nickname = user.nickname,
            .nicklang = user.nicklang,
            .count = static_cast<std::int64_t>(room.members.size()),
            .time = room.time};
}

/// What those who browse see of a change to a public room.
void tellBrowsers(Server& server, const proto::towerRoom& room, bool isNew) {
    // closeRoom keeps the same rule, so those who browse are not told of the end of a room they
    // never heard of. A new room is sent as a whole entry, a later change only as its member
    // count.
    if (room.is_private == 1) return;
    if (isNew) return server.relay(server.clientsHearing(kBrowsers), proto::room_create{entryOf(server, room)});
    server.relay(server.clientsHearing(kBrowsers),
                 proto::room_update{.id = room.id, .count = static_cast<std::int64_t>(room.members.size())});
}

// The id comes by value because leaveRoom passes it from the very room that is erased here. The
// room is looked up before the erase, as is_private decides whether to tell those who browse.
void closeRoom(Server& server, std::int64_t id) {
    const proto::towerRoom* room = findRoom(server, id);
    if (room && room->is_private != 1) server.relay(server.clientsHearing(kBrowsers), proto::room_kill{.id = id});
    std::erase_if(roomsOf(server), [&](const proto::towerRoom& kept) { return kept.id == id; });
}

// The timer itself is not stopped. It still fires, but summon finds another countdown_end and does
// nothing. The ready marks stay, so once the player who took back the mark sets it again, a new
// countdown can start at once.
void cancelCountdown(Server& server, proto::towerRoom& room) {
    if (room.countdown_end == 0) return;
    room.countdown_end = 0;
    server.relay(linesOf(server, room), proto::room_countdown_cancel{});
}

/// Takes the member out; a room that nobody is left in goes.
void leaveRoom(Server& server, Account& account) {
    proto::towerRoom* room = roomWith(server, account);
    if (!room) return;
    std::erase_if(room->members.edit(),
                  [&](const proto::roomMember& member) { return member.user_id == account.id(); });
    // Sent after the erase, so it goes to those who stay and not to the one who left.
    server.relay(linesOf(server, *room), proto::room_exit_push{.user_id = account.id()});
    // Returns at once, since the room no longer exists after closeRoom and must not be touched.
    if (room->members.empty()) return closeRoom(server, room->id);
    // A departure stops the countdown even if all who remain are ready; it takes another ready
    // mark to start a new one.
    cancelCountdown(server, *room);
    tellBrowsers(server, *room, false);
}

proto::roomMember memberOf(Account& account) {
    const auto& user = account.state<proto::userInfo>();
    return {.user_id = account.id(),
            .nickname = user.nickname,
            .nicklang = user.nicklang,
            .head = user.head,
            .head_frame = user.head_frame,
            .is_ready = 0,
            .time = account.now()};
}

void joinRoom(Server& server, Account& account, proto::towerRoom& room) {
    const proto::roomMember joiner = memberOf(account);
    // The others are told before the joiner is added, so the joiner is not among the receivers. It
    // then gets one push for each member, itself included: when a third player joins, the two
    // others get one push each and the joiner gets three.
    server.relay(linesOf(server, room), proto::room_enter{joiner});
    room.members.edit().push_back(joiner);
    for (const proto::roomMember& member : room.members) account.push(proto::room_enter{member});
}

/// The oldest public room of the row that has space and no countdown.
proto::towerRoom* openRoomOf(Server& server, const RoomOrder& order, int most) {
    for (proto::towerRoom& room : roomsOf(server)) {
        // The sheet is compared along with the row, because rows of different sheets can have the
        // same number. With a user_max of 4, a room of three members still matches and one of four
        // does not.
        if (room.room_id == order.rowID && *room.sheet == order.sheet && room.is_private != 1 &&
            room.countdown_end == 0 && std::ssize(room.members) < most)
            return &room;
    }
    return nullptr;
}

// The room starts without members, so joinRoom has to follow: rooms are closed by a member's
// leaving or by the summon, and an empty one would get neither. Adding to the vector can move the
// other rooms, which ends pointers to them.
proto::towerRoom& newRoom(Server& server, Account& account, const RoomOrder& order) {
    return roomsOf(server).emplace_back(proto::towerRoom{.id = server.newId(),
                                                         .room_id = order.rowID,
                                                         .owner = account.id(),
                                                         .is_private = order.isPrivate ? 1 : 0,
                                                         .time = account.now(),
                                                         .countdown_end = 0,
                                                         .sheet = order.sheet,
                                                         .stage_id = order.stageID,
                                                         .stage_type = order.stageType});
}

/// Once the countdown has run out, and nobody has taken back the mark meanwhile, the members go in together.
void summon(Server& server, std::int64_t id, std::int64_t end) {
    proto::towerRoom* room = findRoom(server, id);
    // The end time tells one countdown from another. If one due at 1000 is cancelled and a new one
    // is due at 1010, the first timer finds 1010 in the room and returns, and the second one
    // summons.
    if (!room || room->countdown_end != end) return;
    std::vector<Account*> members;
    for (const proto::roomMember& member : room->members) {
        if (Account* account = server.findAccount(static_cast<std::int64_t>(*member.user_id)))
            members.push_back(account);
    }
    // Copied out, like the members above, because closeRoom erases the room that the pointer leads
    // to.
    const int stageID = static_cast<int>(*room->stage_id);
    const int stageType = static_cast<int>(*room->stage_type);
    closeRoom(server, id);
    // Each stands in the stage's run before the summon brings them into it together.
    for (Account* member : members) startStage(*member, stageID, stageType);
    // One stage for all: every member's maps come from the first member's seeds, so that their monsters are the same.
    if (!members.empty()) {
        const proto::runSave& first = openRun(*members.front());
        // Starts at 1, as the first member's run is the source. pass_total is copied along with
        // the seeds, so the goal read from the first member's run below fits everyone's.
        for (std::size_t i = 1; i < members.size(); ++i) {
            proto::runSave& save = openRun(*members[i]);
            proto::dungeonRun& run = save.run.edit();
            run.seed = first.run->seed;
            run.abyss_seed = first.run->abyss_seed;
            run.map_seeds = first.run->map_seeds;
            run.pass_total = first.run->pass_total;
            run.layer_safe = first.run->layer_safe;
            save.version = first.version;
        }
    }
    // The goal is every pack of the stage, beaten by whichever member.
    summonToStage(server, members, members.empty() ? 0 : *openRun(*members.front()).run->pass_total);
}

void startCountdownIfAllReady(Server& server, proto::towerRoom& room) {
    const Row tower = towerRow(room);
    const bool allReady = std::ranges::all_of(room.members, [](const auto& member) { return member.is_ready == 1; });
    // Three reasons not to start: a mark is missing, there are too few members, or a countdown is
    // already running. With a user_min of 2, a lone player who is ready keeps waiting. The last
    // check keeps a repeated ready mark from starting a second timer.
    if (!allReady || std::ssize(room.members) < tower.integer("user_min", 1) || room.countdown_end != 0) return;
    const int seconds = tower.integer("countdown");
    // This time has two uses: the members are told it, and the timer carries it to summon as the
    // mark of this countdown.
    room.countdown_end = server.now() + seconds;
    server.relay(linesOf(server, room), proto::room_countdown_start{.time = room.countdown_end});
    // The timer holds the id and the end by value, not the room, which may have moved or closed by
    // the time it fires.
    server.after(seconds, [&server, id = *room.id, end = *room.countdown_end] { summon(server, id, end); });
}

void enter(Server& server, Account& account, const proto::tower_enter_room& request,
           proto::tower_enter_room::Reply& reply) {
    const Row tower = CsvParser::findCsvData(InfoTower::kRoomSheet, request.room_id);
    require(static_cast<bool>(tower), "tower_not_exist");
    // A row without unlock_level is open to players of any level.
    require(!tower.has("unlock_level") || playerLevel(account) >= tower.integer("unlock_level"), "tower_locked");
    // The sheet is left empty, which enterRoom reads as InfoTower::kRoomSheet. The tower's row id
    // serves as the stage to start as well.
    RoomOrder order{.rowID = request.room_id,
                    .stageID = tower.id(),
                    .stageType = StageType::tower,
                    .isPrivate = request.is_private == 1};
    // Set only when the request names a room. The order is then a join, and its isPrivate plays no
    // part.
    if (request.inst_id.has()) order.instID = request.inst_id;
    proto::merge(reply, enterRoom(server, account, order));
}

}

const proto::towerRoom* roomOf(Server& server, const Account& account) {
    return roomWith(server, account);
}

// An order with instID joins that room. Without it, a private order makes a new room, and a public
// one takes the oldest that fits or else makes one. The refusals all come before leaveRoom, so a
// refused order does not cost the player its present room.
proto::roomEnter enterRoom(Server& server, Account& account, const RoomOrder& order) {
    const Row row =
        CsvParser::findCsvData(order.sheet.empty() ? std::string(InfoTower::kRoomSheet) : order.sheet, order.rowID);
    require(static_cast<bool>(row), "room_not_exist");
    // A row without user_max gives rooms for one player.
    const int most = row.integer("user_max", 1);
    proto::towerRoom* room = nullptr;
    if (order.instID) {
        room = findRoom(server, *order.instID);
        require(room != nullptr && room->room_id == order.rowID && *room->sheet == order.sheet, "room_not_exist");
        require(!isMember(*room, account), "room_already_in");
        require(std::ssize(room->members) < most, "room_full");
        require(room->countdown_end == 0, "room_starting");
    }
    leaveRoom(server, account);
    // Searched after the player has left its old room, so a room that it was alone in is already
    // closed and cannot be the match.
    if (!order.instID && !order.isPrivate) room = openRoomOf(server, order, most);
    const bool isNew = room == nullptr;
    if (isNew) room = &newRoom(server, account, order);
    joinRoom(server, account, *room);
    tellBrowsers(server, *room, isNew);
    return {.inst_id = room->id, .is_private = room->is_private};
}

// The count belongs to the tower's type, so all towers of one type draw on the same runs. An
// unknown tower gives no rewards and changes nothing.
std::vector<proto::serverReward> countTowerRun(Account& account, int towerID) {
    const Row tower = CsvParser::findCsvData(InfoTower::kRoomSheet, towerID);
    if (!tower) return {};
    const Row type = CsvParser::getCsvData("tower_type", tower.integer("type"));
    auto& types = account.state<proto::towerInfo>().list.edit();
    auto record =
        std::ranges::find(types, tower.integer("type"), [](const proto::towerType& each) { return *each.type; });
    if (record == types.end()) record = types.insert(types.end(), proto::towerType{.type = tower.integer("type")});
    // The count is set back only here, when the next run is handed in, and not at the moment the
    // calendar passes. The check starts from reward_time, the time of the last run that was
    // rewarded.
    if (const std::optional<int> calendar = type.integerIf("open_time");
        calendar && RefreshManager::checkTimePassed(*calendar, static_cast<double>(account.now()),
                                                    static_cast<double>(*record->reward_time),
                                                    account.server().options().zoneOffset)) {
        record->reward_count = 0;
    }
    // With reward_times 3, the third run raises the count from 2 to 3 and is rewarded; the fourth
    // finds 3 and gets no rewards and no push, and reward_time stays as it was.
    if (record->reward_count >= type.integer("reward_times")) return {};
    record->reward_count = record->reward_count + 1;
    record->reward_time = account.now();
    account.push(proto::tower_sync{{.list = std::vector{*record}}});
    return grant(account, itemCounts(tower, "reward_id_", "reward_num_"));
}

void addTower(Server& server) {
    // Rooms are made while the stand-in runs: those of a former run have no members on a line.
    roomsOf(server).clear();
    server.answerWithState<proto::tower_query, proto::towerInfo>();
    server.on<proto::tower_enter_ui>([&server](Account& account, const auto&, auto& reply) {
        server.clientOf(account)->join(kBrowsers);
        auto& list = reply.room_list.edit();
        for (const proto::towerRoom& room : roomsOf(server)) {
            // Private rooms are reached by their id alone, and a room that is counting down
            // refuses joins, so neither is listed.
            if (room.is_private != 1 && room.countdown_end == 0) list.push_back(entryOf(server, room));
        }
    });
    server.on<proto::tower_leave_ui>(
        [&server](Account& account, const auto&, auto&) { server.clientOf(account)->leave(kBrowsers); });
    server.on<proto::tower_enter_room>(
        [&server](Account& account, const auto& request, auto& reply) { enter(server, account, request, reply); });
    server.on<proto::room_ready>([&server](Account& account, const auto& request, auto&) {
        proto::towerRoom* room = roomWith(server, account);
        require(room != nullptr, "room_not_in");
        require(request.is_ready == 0 || request.is_ready == 1);
        // Only the sender's own mark changes, whatever the others have set.
        for (proto::roomMember& member : room->members.edit()) {
            if (member.user_id == account.id()) member.is_ready = request.is_ready;
        }
        server.relay(linesOf(server, *room),
                     proto::room_ready_push{.user_id = account.id(), .is_ready = request.is_ready});
        if (request.is_ready == 0) return cancelCountdown(server, *room);
        startCountdownIfAllReady(server, *room);
    });
    server.on<proto::room_exit>([&server](Account& account, const auto&, auto&) {
        // leaveRoom passes over a player without a room in silence, as a disconnect needs; a
        // request to leave is refused instead.
        require(roomWith(server, account) != nullptr, "room_not_in");
        leaveRoom(server, account);
    });
    // A player whose line is gone leaves its room, but not a stage that it is summoned to.
    server.onDisconnect([&server](Client& client) {
        // A line can close before it has an account, and then there is no room to leave.
        if (client.account()) leaveRoom(server, *client.account());
    });
}

}
