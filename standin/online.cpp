// Other players on shared maps: who stands on which map, what they do there, relayed to the others on the same map;
// and the stages that several play, whose monsters' health, heroes' health, damage and goal the server holds.
#include "standin/online.h"

#include "base/json.h"
#include "base/wire/record.h"
#include "model/equip/info_equip.h"
#include "proto/equip.h"
#include "proto/online.h"
#include "proto/union.h"
#include "proto/user.h"
#include "runtime/csv_parser.h"
#include "standin/arena_copy.h"
#include "standin/dungeon.h"
#include "standin/frame/server.h"
#include "standin/hero.h"
#include "standin/union.h"

#include <algorithm>
#include <map>
#include <set>

namespace standin {
namespace {

/// The tile on which each player present last stood, by account.
std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> tiles;

using AnchorKey = std::tuple<std::int64_t, std::int64_t, std::int64_t>;

// Health is kept as a fraction-capable number here and cut to a whole one when it is sent.
struct Monster {
    double hp = 0;
};

// One group's common state. Each member's entry in `stages` points to the same object, so what one
// member reports is at once what the others read. The object goes away when the last of those
// pointers does.
struct SharedStage {
    std::string place;                   ///< where its members see each other
    std::vector<std::int64_t> members;   ///< account ids, in the order of their summons
    std::map<std::int64_t, int> entries; ///< the entry index of each member
    // A monster gets an entry with the first damage report that names it; until then its health is
    // the starting one from the sheets.
    std::map<AnchorKey, Monster> monsters;
    std::map<std::tuple<std::int64_t, std::int64_t>, proto::campHeroHp> heroes;
    std::map<AnchorKey, double> dps;                        ///< map, event, user
    std::set<std::pair<std::int64_t, std::int64_t>> beaten; ///< the packs beaten, by map and event
    std::int64_t passCount = 0;
    // The goal is fixed at the summons, and passCount is kept from exceeding it.
    std::int64_t passTotal = 0;
};

/// The shared stage that each account is in.
std::map<std::int64_t, std::shared_ptr<SharedStage>> stages;

/// The pieces that the hero wears, by slot.
Value equipsOf(Account& account, const proto::heroInfo& hero) {
    Value equips = Value::object();
    for (const proto::equipInfo& piece : *account.state<proto::equipState>().pieces) {
        if (piece.hero_id != hero.id) continue;
        const int slot = static_cast<int>(InfoEquip::getRow(piece).integer("equip_pos"));
        // A piece whose row gives a slot outside 1 to 9 is left out. The slot number becomes a
        // text key, as these are the keys of an object.
        if (slot >= 1 && slot <= 9) equips.set(std::to_string(slot), proto::toValue(piece));
    }
    return equips;
}

// A look is the hero's own record with the worn pieces added to it. It is used for the whole team
// in appearOf and for a single hero when its appearance changes.
Value lookOf(Account& account, const proto::heroInfo& hero) {
    Value look = proto::toValue(hero);
    look.set("equips", equipsOf(account, hero));
    return look;
}

// The others receive the team as one JSON text, an object with the looks under "team".
std::string appearOf(Account& account) {
    Value team = Value::array();
    for (const proto::heroInfo& hero : teamOf(account)) team.push(lookOf(account, hero));
    return Json::encode(Value::object({{"team", team}}));
}

// Builds what others are shown of a player, read afresh from the account on each call, so a later
// change of name, team or guild needs a new push, as showAgain sends.
proto::campPlayer campPlayerOf(Account& account) {
    const proto::userInfo& user = account.state<proto::userInfo>();
    proto::campPlayer record;
    record.user_info = proto::campUser{
        {.user_id = account.id(), .nickname = user.nickname, .head = user.head, .head_frame = user.head_frame},
        user.nicklang};
    record.user_id = account.id();
    // For an account without a tile yet, this lookup stores one at 0, 0 and uses it.
    const auto [x, y] = tiles[account.id()];
    record.x = x;
    record.y = y;
    record.appear = appearOf(account);
    record.abyss_level = playerLevel(account);
    record.medals = std::vector<std::int64_t>{};
    // For a player outside a guild, union_info stays unset.
    if (const proto::unionGuild* guild = guildOf(account)) {
        const proto::unionIcon& flag = *guild->info->union_icon;
        record.union_info =
            proto::campUnion{.union_id = guild->info->union_id,
                             .union_icon = proto::campFlag{
                                 .icon1 = flag.icon1, .icon2 = flag.icon2, .icon3 = flag.icon3, .icon4 = flag.icon4}};
    }
    return record;
}

// An account can exist without a connection, so code that needs the line goes through here and the
// request is refused with "not_logged_in" if there is none.
Client& lineOf(Server& server, Account& account) {
    Client* client = server.clientOf(account);
    require(client != nullptr, "not_logged_in");
    return *client;
}

/// To the others on the sender's map.
template <class M>
void relay(Server& server, Client& from, const M& message) {
    // An empty place means that the client stands on no map, and then nobody is told. Passing the
    // sender as the last argument leaves it out.
    if (!from.place().empty()) server.relay(server.clientsOn(from.place()), message, &from);
}

void leave(Server& server, Client& client) {
    // This makes leaving repeatable: after a "camp_exit" the place is empty, so a disconnect that
    // follows announces nothing a second time.
    if (client.place().empty() || !client.account()) return;
    // The farewell must go out before the place is cleared, because relay finds the receivers by
    // it.
    relay(server, client, proto::camp_exit_push{.user_id = client.account()->id()});
    client.setPlace({});
}

void enter(Server& server, Account& account, const proto::camp_enter& request) {
    // The name is checked first, so a bad request leaves the player on the old map.
    require(!request.map_name->empty(), "camp_no_map");
    Client& client = lineOf(server, account);
    // The old map is left even if it is the same as the new one; the others there then see the
    // player go and come back.
    leave(server, client);
    client.setPlace(*request.map_name);
    // The tile must be stored before campPlayerOf is called for the newcomer below, as that reads
    // its coordinates from here.
    tiles[account.id()] = {*request.x, *request.y};
    // The newcomer sees those who are there, and they see the newcomer.
    for (Client* other : server.clientsOn(*request.map_name)) {
        // The newcomer's own place is already set, so it is among the clients of the map and has
        // to be skipped. Connections without an account have nothing to show.
        if (other != &client && other->account()) account.push(proto::camp_enter_push{campPlayerOf(*other->account())});
    }
    relay(server, client, proto::camp_enter_push{campPlayerOf(account)});
}

// Returns a shared pointer, not a reference into the map, so the stage stays alive for the caller
// even if the account's entry is erased or replaced meanwhile.
std::shared_ptr<SharedStage> stageOf(Account& account) {
    const auto found = stages.find(account.id());
    require(found != stages.end(), "camp_no_stage");
    return found->second;
}

/// To every member of the stage, the sender too.
template <class M>
void tellMembers(Server& server, const SharedStage& stage, const M& message) {
    for (const std::int64_t id : stage.members) {
        // Members that the server does not find are passed over, and the rest still get the
        // message.
        if (Account* member = server.findAccount(id)) member->push(message);
    }
}

// Gives a member who comes in, perhaps late, the state reached so far. Monsters not yet named in a
// damage report are missing from the list and stand at their starting health.
void summonAnswer(Account& account, proto::camp_summon::Reply& reply) {
    const auto stage = stageOf(account);
    reply.hp_monster = std::vector<proto::campMonsterHp>{};
    for (const auto& [key, monster] : stage->monsters) {
        const auto& [mapIndex, eventIndex, index] = key;
        // The cast drops the fraction: 12.7 is sent as 12.
        reply.hp_monster.edit().push_back({.map_index = mapIndex,
                                           .event_index = eventIndex,
                                           .index = index,
                                           .hp = static_cast<std::int64_t>(monster.hp)});
    }
    reply.hp_hero = std::vector<proto::campHeroHp>{};
    for (const auto& [key, hero] : stage->heroes) reply.hp_hero.edit().push_back(hero);
    reply.pass_count = stage->passCount;
    reply.pass_total = stage->passTotal;
}

/// The health that a monster of the stage starts with, as the run's sheets give it.
double startingHp(Account& account, std::int64_t mapIndex, std::int64_t eventIndex, std::int64_t index) {
    return monsterHealth(account, static_cast<int>(mapIndex), static_cast<int>(eventIndex), static_cast<int>(index));
}

// Clients report damage to monsters but the health left of their own heroes. The server applies
// the damage to the one shared health of each monster, and answers with the resulting values, not
// the differences, so that the members' views agree.
void syncHp(Server& server, Account& account, const proto::camp_sync_hp& request) {
    const auto stage = stageOf(account);
    proto::camp_sync_hp_push push;
    push.hp_monster = std::vector<proto::campMonsterHp>{};
    push.dps_map = std::vector<proto::campDps>{};
    push.hp_hero = std::vector<proto::campHeroHp>{};
    for (const proto::campMonsterDmg& damage : *request.hp_monster) {
        // A negative number would pass through the minimum below, heal the monster and lower the
        // sender's damage total.
        require(damage.hp_dmg >= 0, "camp_bad_damage");
        const AnchorKey key{*damage.map_index, *damage.event_index, *damage.index};
        auto found = stage->monsters.find(key);
        // The starting health is worked out once, from the run of the member who reports first.
        // Later reports, whoever sends them, go on from what is left.
        if (found == stage->monsters.end()) {
            found =
                stage->monsters
                    .emplace(key, Monster{startingHp(account, *damage.map_index, *damage.event_index, *damage.index)})
                    .first;
        }
        // Damage beyond the health left is cut off: with 100 left and 130 reported, 100 is dealt.
        // Health thus stops at 0, and damage to a monster already beaten adds nothing to the
        // totals.
        const double dealt = std::min(found->second.hp, static_cast<double>(*damage.hp_dmg));
        found->second.hp -= dealt;
        push.hp_monster.edit().push_back({.map_index = damage.map_index,
                                          .event_index = damage.event_index,
                                          .index = damage.index,
                                          .hp = static_cast<std::int64_t>(found->second.hp)});
        // The total is kept per pack and member, summed over the pack's monsters. A missing entry
        // starts at 0.
        double& total = stage->dps[{*damage.map_index, *damage.event_index, account.id()}];
        total += dealt;
        push.dps_map.edit().push_back({.map_index = damage.map_index,
                                       .event_index = damage.event_index,
                                       .user_id = account.id(),
                                       .dps = static_cast<std::int64_t>(total)});
    }
    for (const proto::campHeroHp& hero : *request.hp_hero) {
        // Only the sender's own heroes: another's user id in the request is ignored.
        const std::int64_t pos = *hero.pos;
        require(pos >= 1 && pos <= 3, "camp_bad_hero");
        // A position in range is not enough: a hero of the sender's current team must stand there.
        require(std::ranges::any_of(teamOf(account), [pos](const proto::heroInfo& info) { return info.pos == pos; }),
                "camp_bad_hero");
        // The key holds the sender's own id, so two members with a hero at position 1 do not
        // overwrite each other.
        proto::campHeroHp& stored = stage->heroes[{account.id(), pos}];
        stored.user_id = account.id();
        stored.pos = pos;
        // Negative health is stored as 0. Reports of 80, 120 and 50 leave hp at 50 and hpMax at
        // 120.
        stored.hp = std::max<std::int64_t>(0, *hero.hp);
        // The stand-in does not work out a hero's attributes: the most that it has been told stands for the whole.
        stored.hpMax = std::max(*stored.hpMax, *stored.hp);
        // The run carries it too: a party that fell comes back to watch after a reconnect, not whole, and no report
        // of a lost fight tells the run otherwise.
        openRun(account).hero_hp[static_cast<int>(pos)] = *stored.hp;
        push.hp_hero.edit().push_back(stored);
    }
    // One push covers the whole request. The sender needs it as well, since others may have hurt
    // the same monsters and its own damage may have been cut.
    tellMembers(server, *stage, push);
}

}

// Forms a group and calls its members in. The first loop registers all of them before the second
// sends a summons, so a member who answers finds the stage complete. Each client then replies with
// "camp_summon", which brings it to the shared place.
void summonToStage(Server& server, const std::vector<Account*>& members, std::int64_t passTotal) {
    auto stage = std::make_shared<SharedStage>();
    // A fresh id in the name keeps groups apart, even if they play the same stage.
    stage->place = fmt::format("stage {}", server.newId());
    stage->passTotal = passTotal;
    int entry = 0;
    for (Account* member : members) {
        stage->members.push_back(member->id());
        stage->entries[member->id()] = ++entry;
        // This replaces a stage that the account was in before.
        stages[member->id()] = stage;
    }
    for (Account* member : members) {
        // Those in the camp see the member go, though its client sends no "camp_exit" from a summons.
        if (Client* client = server.clientOf(*member)) leave(server, *client);
        // Entries count from 1 in the order given: three members receive 1, 2 and 3, each with a
        // total of 3.
        member->push(proto::camp_summon_push{.index = stage->entries[member->id()],
                                             .total = static_cast<std::int64_t>(members.size())});
    }
}

void passStage(Server& server, Account& account, std::int64_t mapIndex, std::int64_t eventIndex) {
    const auto found = stages.find(account.id());
    // An account in no shared stage plays alone, so there is nothing to count and this is no
    // error.
    if (found == stages.end()) return;
    SharedStage& stage = *found->second;
    // Two members who fought the same pack both report it; it counts once.
    if (!stage.beaten.emplace(mapIndex, eventIndex).second) return;
    // Packs beaten beyond the goal do not raise the count: six beaten with a goal of 5 gives 5.
    stage.passCount = std::min(std::ssize(stage.beaten), stage.passTotal);
    tellMembers(server, stage, proto::camp_sync_pass{.pass_count = stage.passCount, .pass_total = stage.passTotal});
}

// False for an account in no shared stage. With a goal of 0 a shared stage counts as passed from
// the start.
bool isStagePassed(Account& account) {
    const auto found = stages.find(account.id());
    return found != stages.end() && found->second->passCount >= found->second->passTotal;
}

void leaveStage(Account& account) {
    // Just this account's pointer goes. The others keep the stage, and its list of members stays
    // as it was at the summons, so entry indices and the total do not shift.
    stages.erase(account.id());
}

void showAgain(Account& account) {
    Server& server = account.server();
    Client* client = server.clientOf(account);
    // Sends an entry push for a player who is already there, with a freshly built record. A player
    // who is offline or on no map has nobody to show it to.
    if (client && !client->place().empty()) relay(server, *client, proto::camp_enter_push{campPlayerOf(account)});
}

namespace {

void addPresence(Server& server) {
    // The farewell depends on the client still having its account and place when this runs;
    // without either, leave returns silently.
    server.onDisconnect([&server](Client& client) { leave(server, client); });
    server.on<proto::camp_enter>(
        [&server](Account& account, const auto& request, auto&) { enter(server, account, request); });
    server.on<proto::camp_exit>(
        [&server](Account& account, const auto&, auto&) { leave(server, lineOf(server, account)); });
    server.on<proto::camp_move>([&server](Account& account, const auto& request, auto&) {
        // A move before the player shows itself anywhere, as in a stage before its summons is answered, reaches nobody.
        Client& client = lineOf(server, account);
        // The tile is kept even if nobody is told, because campPlayerOf hands it to those who come
        // later.
        tiles[account.id()] = {*request.x, *request.y};
        relay(server, client, proto::camp_move_push{.user_id = account.id(), .x = request.x, .y = request.y});
    });
    server.on<proto::camp_emoji>([&server](Account& account, const auto& request, auto&) {
        require(static_cast<bool>(CsvParser::findCsvData("emoji", *request.id)), "camp_bad_emoji");
        relay(server, lineOf(server, account), proto::camp_emoji_push{.user_id = account.id(), .id = request.id});
    });
    server.on<proto::camp_look>([&server](Account&, const auto& request, auto& reply) {
        Account* other = server.findAccount(static_cast<std::int64_t>(*request.user_id));
        require(other != nullptr, "camp_no_player");
        const Value copy = currentTeamCopy(*other);
        // The text and both lists of names are drawn from the same copy, so they describe the same
        // team.
        reply.teams = std::vector<proto::campTeam>{
            {.copy = Json::encode(copy), .hero_name = heroNamesOf(copy), .pet_name = petNamesOf(copy)}};
    });
    server.on<proto::camp_appear_update>([&server](Account& account, const auto& request, auto&) {
        const proto::heroInfo& hero = heroOf(account, *request.hero_id);
        relay(server, lineOf(server, account),
              proto::camp_appear_push{
                  .user_id = account.id(), .hero_id = request.hero_id, .appear = Json::encode(lookOf(account, hero))});
    });
    server.on<proto::camp_medals_update>([&server](Account& account, const auto&, auto&) {
        // The list is empty here just as in campPlayerOf, so both ways of showing a player agree.
        relay(server, lineOf(server, account),
              proto::camp_medals_push{.user_id = account.id(), .medals = std::vector<std::int64_t>{}});
    });
    server.on<proto::camp_action>([&server](Account& account, const auto& request, auto&) {
        require(static_cast<bool>(CsvParser::findCsvData("online_action", *request.id)), "camp_bad_action");
        // The parameters are optional. If present they must decode to a JSON object, but the
        // decoded form serves as a check alone: the others receive the text as it was sent.
        if (request.params.has()) {
            const auto params = Json::tryDecode(*request.params);
            require(params && params->isObject(), "camp_bad_action");
        }
        relay(server, lineOf(server, account),
              proto::camp_action_push{.user_id = account.id(), .id = request.id, .params = request.params});
    });
}

void addSharedStages(Server& server) {
    server.on<proto::camp_summon>([&server](Account& account, const auto& request, auto& reply) {
        // This comes first because it refuses an account without a stage, before enter would take
        // the player off the current map.
        summonAnswer(account, reply);
        // The members of the stage see each other where they came in.
        enter(server, account, proto::camp_enter{.map_name = stageOf(account)->place, .x = request.x, .y = request.y});
    });
    server.on<proto::camp_recover>([](Account& account, const auto&, auto&) {
        // Repeats the summons for a member who lost track of it, with the entry index given at the
        // start. The shared state is not changed, so asking again does no harm.
        const auto stage = stageOf(account);
        account.push(proto::camp_summon_push{.index = stage->entries[account.id()],
                                             .total = static_cast<std::int64_t>(stage->members.size())});
    });
    server.on<proto::camp_battle_start>([&server](Account& account, const auto& request, auto&) {
        const auto stage = stageOf(account);
        proto::camp_battle_start_push push{
            .user_id = account.id(), .map_index = request.map_index, .event_index = request.event_index};
        for (const std::int64_t id : stage->members) {
            // Unlike tellMembers, this leaves out the sender, who knows of its own fight.
            if (id == account.id()) continue;
            if (Account* member = server.findAccount(id)) member->push(push);
        }
    });
    const auto battleOver = [&server](Account& account) {
        const auto stage = stageOf(account);
        for (const std::int64_t id : stage->members) {
            if (id == account.id()) continue;
            if (Account* member = server.findAccount(id))
                member->push(proto::camp_battle_over_push{.user_id = account.id()});
        }
    };
    server.on<proto::camp_battle_over>([battleOver](Account& account, const auto&, auto&) { battleOver(account); });
    // For the others, a party that died out has ended its fight like one that left it, so both
    // requests give the same push. What it did to the monsters stays in the shared stage.
    server.on<proto::camp_dieout>([battleOver](Account& account, const auto&, auto&) { battleOver(account); });
    server.on<proto::camp_sync_hp>(
        [&server](Account& account, const auto& request, auto&) { syncHp(server, account, request); });
}

}

void addOnline(Server& server) {
    addPresence(server);
    addSharedStages(server);
}

}
