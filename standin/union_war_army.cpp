// The guild war's army: the heroes that members lend, with the figures they had then; the army that officers place;
// the support buffs; and the edit lock that lets one officer at a time change the army or the buffs.

#include "base/json.h"
#include "model/arena/arena_copy.h"
#include "model/attr/copy_attr.h"
#include "model/union/info_union_war.h"
#include "proto/hero.h"
#include "proto/union.h"
#include "runtime/csv_parser.h"
#include "standin/arena_copy.h"
#include "standin/frame/server.h"
#include "standin/union.h"

#include <algorithm>
#include <cmath>
#include <ranges>
#include <set>

namespace standin {
namespace {

/// The positions of `equip_N`.
constexpr int kShownPositions = 10;

// Settings are read from the table at each call, so the limits below have no copy that could go
// stale.
std::int64_t configUnionWarArmy(const char* key) {
    return CsvParser::getCsvData("union_config", key).integer64("value");
}

// Finds the guild's army or adds an empty one, so even a plain read leaves a record behind. Uids
// start at 1 and 0 is never handed out.
proto::gwarGuildArmy& armyOf(Server& server, std::int64_t guildID) {
    auto& guilds = server.world().state<proto::gwarArmies>().guilds.edit();
    const auto found = std::ranges::find(guilds, guildID, [](const auto& army) { return *army.union_id; });
    if (found != guilds.end()) return *found;
    return guilds.emplace_back(proto::gwarGuildArmy{.union_id = guildID, .next_uid = 1});
}

// The army of the account's own guild, through which the handlers below reach it; the hook for a
// lost connection goes through all armies instead.
proto::gwarGuildArmy& armyOf(Account& account) {
    return armyOf(account.server(), requireGuildID(account));
}

/// Whether another member holds the lock, on a line that is still open.
bool lockedByOther(Account& account, const proto::gwarGuildArmy& army) {
    // 0 stands for a free lock. Neither a free lock nor one's own counts as held by another.
    if (army.lock_user == 0 || army.lock_user == account.id()) return false;
    // The holder must still exist and have a client; otherwise the stored lock blocks nobody and
    // `holdMutex` may hand it on.
    Account* holder = account.server().findAccount(army.lock_user);
    return holder != nullptr && account.server().clientOf(*holder) != nullptr;
}

/// Refused while the war's step bans that part of the setup: the reserve ("prepare_hero") or the army and its
/// support ("in_battle_hero").
void requireStepAllows(Account& account, const char* key) {
    // The step comes from the server's clock at each request, so a setup begun in an open step is
    // still refused if it is saved after the step has closed.
    const int step = InfoUnion::warStepAt(static_cast<double>(account.server().now())).step;
    require(!InfoUnion::warStepBan(key, step), "gwar_step_closed");
}

// A free lock is refused as well: an officer has to take it through `holdMutex` before reading the
// army for editing or saving anything.
void requireLock(Account& account, const proto::gwarGuildArmy& army) {
    require(army.lock_user == account.id(), "gwar_mutex_lost");
}

/// The hero as the war keeps it: its looks, the pieces it shows, its score and its figures as a stored team has them.
proto::gwarHeroInfo lentHero(Account& account, const proto::heroInfo& hero) {
    // Builds a team of this one hero and passes it through its encoded form, so the figures below
    // are computed from the decoded copy and not from the live hero.
    const ArenaCopy copy = ArenaCopies::decode(Json::encode(teamCopyOf(account, {{.id = hero.id}}, {})));
    proto::gwarHeroInfo lent{.user_id = account.id(),
                             .hero_id = hero.id,
                             .base_id = hero.base_id,
                             .name = hero.name,
                             .level = hero.level,
                             .quality = hero.quality,
                             .body = hero.body,
                             .hair = hero.hair};
    // Without a hero in the copy there is nothing to compute from: the looks are returned while
    // score, attributes and pieces stay unset. Calling `front()` on the empty list would be
    // undefined.
    if (copy.team->hero.empty()) return lent;
    const proto::heroInfo& stored = *copy.team->hero.front();
    lent.score = CopyAttr::getHeroScore(stored, *copy.team);
    const AttrSet attrs = CopyAttr::getHeroAttr(stored, *copy.team).attrs;
    // Attributes may have fractions and are rounded down here: 1234.9 is kept as 1234.
    lent.attr_hp = static_cast<std::int64_t>(std::floor(attrs["hp"]));
    lent.attr_atk = static_cast<std::int64_t>(std::floor(attrs["atk"]));
    lent.attr_def = static_cast<std::int64_t>(std::floor(attrs["def"]));
    for (const proto::equipInfo& piece : *stored.equips) {
        const auto pos = static_cast<int>(*piece.equip_pos);
        // Pieces at positions outside 1 to 10 have no field to go to and are skipped.
        if (pos >= 1 && pos <= kShownPositions) lent.equip[pos] = piece.base_id;
    }
    return lent;
}

// Null when the account has no such hero. The pointer leads into the roster itself, so use it
// before anything changes the roster.
const proto::heroInfo* ownHero(Account& account, std::int64_t id) {
    const auto& roster = *account.state<proto::heroState>().heroes;
    const auto found = std::ranges::find(roster, id, [](const auto& hero) { return *hero.id; });
    return found == roster.end() ? nullptr : &*found;
}

void getPrepare(Account& account, const proto::union_war_get_prepare_hero&,
                proto::union_war_get_prepare_hero::Reply& reply) {
    auto& list = reply.heros.edit();
    for (const proto::gwarHeroInfo& hero : *armyOf(account).heros) {
        // Lists only the caller's own heroes; the flag is 1 for one that stands in the army and 0
        // for one that waits in the reserve.
        if (hero.user_id == account.id()) list.push_back({.hero_id = hero.hero_id, .flag = hero.position > 0 ? 1 : 0});
    }
}

/// Keeps the uid and place of a hero lent again, with its figures of now; a hero in the army cannot be withdrawn.
void setPrepare(Account& account, const proto::union_war_set_prepare_hero& request,
                proto::union_war_set_prepare_hero::Reply&) {
    requireUnionRight(account, "war_prepare");
    requireStepAllows(account, "prepare_hero");
    proto::gwarGuildArmy& army = armyOf(account);
    // The request is the member's whole new selection, not an addition. The set drops repeated
    // ids, so the limit counts distinct heroes.
    const std::set<std::int64_t> chosen(request.hero_ids->begin(), request.hero_ids->end());
    require(std::ssize(chosen) <= configUnionWarArmy("union_war_prepare_max"), "gwar_prepare_full");
    // Checked for all ids first, which is why the results of `ownHero` can be dereferenced below
    // without a test.
    for (const std::int64_t id : chosen) require(ownHero(account, id) != nullptr, "hero_not_found");
    // The new list is built aside and stored in the last line, so a refusal halfway leaves the
    // lent heroes as they were.
    std::vector<proto::gwarHeroInfo> kept;
    for (const proto::gwarHeroInfo& hero : *army.heros) {
        if (hero.user_id != account.id()) {
            kept.push_back(hero);
        } else if (chosen.contains(hero.hero_id)) {
            proto::gwarHeroInfo again = lentHero(account, *ownHero(account, hero.hero_id));
            // `setInBattle` finds heroes by uid, so a new one here would break a placement that an
            // officer is preparing.
            again.uid = hero.uid;
            again.position = hero.position;
            kept.push_back(again);
        } else {
            // Position 0 means lent but not placed. Such a hero is withdrawn simply by not being
            // copied to `kept`.
            require(hero.position == 0, "gwar_hero_in_army");
        }
    }
    for (const std::int64_t id : chosen) {
        // Finds the chosen heroes that the loop above has not carried over. Both ids are compared,
        // because a hero id is looked up in its owner's roster and says nothing about other
        // members.
        const bool lent = std::ranges::any_of(
            kept, [&](const auto& hero) { return hero.user_id == account.id() && hero.hero_id == id; });
        if (lent) continue;
        proto::gwarHeroInfo fresh = lentHero(account, *ownHero(account, id));
        // The counter only grows, so a uid is not used twice: if uid 3 is withdrawn while the next
        // is 4, the same hero comes back as 4.
        fresh.uid = army.next_uid;
        army.next_uid = army.next_uid + 1;
        kept.push_back(fresh);
    }
    army.heros = kept;
}

void getAll(Account& account, const proto::union_war_get_all_hero& request,
            proto::union_war_get_all_hero::Reply& reply) {
    const proto::gwarGuildArmy& army = armyOf(account);
    // A watcher may read at any time; whoever reads in order to edit must hold the lock, so that
    // the list is not changed by another officer meanwhile.
    if (request.is_watch != 1) requireLock(account, army);
    reply.all_heros = army.heros;
}

void holdMutex(Account& account, const proto::union_war_mutext_holding& request,
               proto::union_war_mutext_holding::Reply&) {
    proto::gwarGuildArmy& army = armyOf(account);
    // Flag 1 takes the lock and any other value gives it back. Giving back a lock that one does
    // not hold changes nothing and is no error.
    if (request.flag != 1) {
        if (army.lock_user == account.id()) army.lock_user = 0;
        return;
    }
    const Row role =
        CsvParser::findCsvData("union_power", account.state<proto::unionAccount>().private_info->official_title);
    // One lock covers both army and buffs, so either right is enough to take it; the saving
    // handlers then ask for their own right. A title without a row is refused.
    require(role && (role.integer("war_army") == 1 || role.integer("war_support") == 1), "union_no_right");
    // Taking the lock again while holding it succeeds.
    require(!lockedByOther(account, army), "gwar_mutex_held");
    army.lock_user = account.id();
}

/// Places the listed heroes by their positions, from 1 without gaps, and takes every other one out.
void setInBattle(Account& account, const proto::union_war_set_hero_in_battle& request,
                 proto::union_war_set_hero_in_battle::Reply&) {
    requireUnionRight(account, "war_army");
    requireStepAllows(account, "in_battle_hero");
    proto::gwarGuildArmy& army = armyOf(account);
    requireLock(account, army);
    require(std::ssize(*request.heros) <= configUnionWarArmy("union_war_army_num"), "gwar_army_full");
    std::map<std::int64_t, std::int64_t> places;
    std::set<std::int64_t> positions;
    for (const proto::unionWarHeroPos& entry : *request.heros) {
        // `emplace` and `insert` report false for a uid or a position that was already listed,
        // which refuses the request.
        require(places.emplace(entry.uid, entry.position).second && positions.insert(entry.position).second);
        // Distinct positions between 1 and the number of entries leave no gap. Of three heroes, 1,
        // 2, 4 fails here because 4 is above 3, and 1, 2, 2 fails in the line before.
        require(entry.position >= 1 && entry.position <= std::ssize(*request.heros));
    }
    auto& heros = army.heros.edit();
    // All uids are looked up before any position is written. One may be gone although the officer
    // holds the lock, since members withdraw heroes from the reserve without it.
    for (const auto& [uid, position] : places) {
        require(std::ranges::any_of(heros, [uid](const auto& hero) { return hero.uid == uid; }), "gwar_hero_gone");
    }
    // Walks the whole reserve, not just the request, so unlisted heroes fall back to 0; an empty
    // request clears the army.
    for (proto::gwarHeroInfo& hero : heros) {
        const auto place = places.find(hero.uid);
        hero.position = place == places.end() ? 0 : place->second;
    }
}

void buffList(Account& account, const proto::union_war_battle_buff_list&,
              proto::union_war_battle_buff_list::Reply& reply) {
    reply.ids = armyOf(account).buff_ids;
    reply.total_point = configUnionWarArmy("union_war_support_point");
}

// A buff whose building row is not found has no condition. Otherwise the row names a building by
// its tag and a least level: a row with level 3 is met from level 3 on.
bool buildingDone(Account& account, const Row& buff) {
    const Row need = CsvParser::findCsvData("building", buff.integer("need_building_id"));
    if (!need) return true;
    return guildBuildingLevel(account.server(), requireGuildID(account), need.integer("tag")) >= need.integer("level");
}

void buffSave(Account& account, const proto::union_war_battle_buff_operate& request,
              proto::union_war_battle_buff_operate::Reply&) {
    requireUnionRight(account, "war_support");
    requireStepAllows(account, "in_battle_hero");
    proto::gwarGuildArmy& army = armyOf(account);
    requireLock(account, army);
    // A buff listed twice is paid for and stored once; the set also puts the stored ids in
    // ascending order.
    const std::set<std::int64_t> ids(request.ids->begin(), request.ids->end());
    std::int64_t points = 0;
    for (const std::int64_t id : ids) {
        const Row buff = CsvParser::findCsvData("union_battle_buff", id);
        require(static_cast<bool>(buff), "gwar_buff_unknown");
        require(buildingDone(account, buff), "gwar_buff_building");
        points += buff.integer64("point");
    }
    // The smaller of the two limits decides: with 10 and 8 configured, 9 points are refused.
    require(points <=
                std::min(configUnionWarArmy("union_war_support_point"), configUnionWarArmy("union_war_support_max")),
            "gwar_buff_points");
    // Replaces the former choice as a whole, so an empty request removes all buffs.
    army.buff_ids = std::vector<std::int64_t>(ids.begin(), ids.end());
}

}

void addUnionWarArmy(Server& server) {
    server.on<proto::union_war_get_prepare_hero>(getPrepare);
    server.on<proto::union_war_set_prepare_hero>(setPrepare);
    server.on<proto::union_war_get_all_hero>(getAll);
    server.on<proto::union_war_mutext_holding>(holdMutex);
    server.on<proto::union_war_set_hero_in_battle>(setInBattle);
    server.on<proto::union_war_battle_buff_list>(buffList);
    server.on<proto::union_war_battle_buff_operate>(buffSave);
    // A lock whose holder has left is free again.
    server.onDisconnect([&server](Client& client) {
        // A connection without an account cannot hold a lock.
        if (client.account() == nullptr) return;
        // Searches all armies instead of asking for the account's guild, so the release does not
        // depend on membership.
        for (proto::gwarGuildArmy& army : server.world().state<proto::gwarArmies>().guilds.edit()) {
            if (army.lock_user == client.account()->id()) army.lock_user = 0;
        }
    });
}

}
