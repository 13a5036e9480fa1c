/*
 * Keeps an account's pieces of equipment in one list and lets heroes wear them, for battle through
 * hero_id or for show through show_hero_id. Pieces enter through grantEquip, which gives them
 * their id, and leave through removeEquip, which also empties their sockets and frees their bag
 * slot. Wearing runs through putOn and takeOff, which keep the wearer fields and the bag in step
 * and push each piece they change. Looks and loadouts are lists of their own beside the pieces.
 * References to pieces lead into the list, so they must not be kept across a grant or a removal.
 */
#include "standin/equip.h"

#include "base/utf8.h"
#include "model/equip/info_equip.h"
#include "model/illusion/info_illusion.h"
#include "model/manual/info_manual.h"
#include "proto/armory.h"
#include "proto/consume.h"
#include "runtime/game_config.h"
#include "standin/bag.h"
#include "standin/drop.h"
#include "standin/frame/server.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "standin/manual.h"
#include "standin/records.h"

#include <algorithm>
#include <limits>

namespace standin {
namespace {

using proto::equipInfo;
/// `hero_id` or `show_hero_id`.
using Wearer = Field<std::int64_t> equipInfo::*;

constexpr int kPageSize = 100;

std::vector<equipInfo>& piecesOf(Account& account) {
    return account.state<proto::equipState>().pieces.edit();
}

int positionOf(const equipInfo& piece) {
    return InfoEquip::getRow(piece).integer("equip_pos");
}

void answerPage(Account& account, const proto::equip_query& request, proto::equip_query::Reply& reply) {
    const auto& pieces = piecesOf(account);
    // A start below 0 becomes 0, and one past the end gives an empty page instead of reading
    // outside the list.
    const auto first = std::clamp<std::int64_t>(request.start_index, 0, std::ssize(pieces));
    const auto last = std::min<std::int64_t>(first + kPageSize, std::ssize(pieces));
    reply.list = std::vector(pieces.begin() + first, pieces.begin() + last);
    // With 250 pieces a start of 100 sends 100 up to 199 and names 200 as next. A start of 200
    // sends the last 50 and leaves next_index unset, which marks the end.
    if (last < std::ssize(pieces)) reply.next_index = last;
}

// `wearer` chooses which of the two fields is cleared. Without a bag index the piece simply stays
// in the store; with one it is put in that bag slot.
void takeOff(Account& account, equipInfo& piece, Wearer wearer, std::optional<int> bagIndex) {
    require(piece.*wearer != 0);
    piece.*wearer = 0;
    pushEquip(account, piece);
    if (bagIndex) putInBag(account, {.type = DropType::EQUIP, .equip_id = piece.id}, bagIndex);
}

/// What the hero had at that position takes the piece's place, in the bag or the store.
void putOn(Account& account, equipInfo& piece, Wearer wearer, HeroId heroID) {
    // Fitness is tested before anything moves, so a refusal leaves both the bag and the hero's
    // gear alone.
    require(InfoEquip::suitsHero(heroOf(account, heroID), InfoEquip::getRow(piece)), "equip_unfit");
    // The piece gives up its bag slot first, so that slot is free for what the hero takes off
    // below.
    const auto bagIndex = releaseFromBag(account, DropType::EQUIP, piece.id);
    for (equipInfo& other : piecesOf(account)) {
        // This also matches the piece itself if the hero already wears it in this way; it is then
        // taken off and put on again.
        if (other.*wearer == heroID && positionOf(other) == positionOf(piece))
            takeOff(account, other, wearer, bagIndex);
    }
    // Clearing both fields takes the piece from whoever had it and keeps it from being worn for
    // battle and for show at once.
    piece.hero_id = piece.show_hero_id = 0;
    piece.*wearer = heroID;
    pushEquip(account, piece);
}

// Takes off everything the hero wears of either kind. With no bag index given, the pieces go to
// the store.
void undress(Account& account, HeroId heroID) {
    for (equipInfo& piece : piecesOf(account)) {
        for (const Wearer wearer : {&equipInfo::hero_id, &equipInfo::show_hero_id}) {
            if (piece.*wearer == heroID) takeOff(account, piece, wearer, std::nullopt);
        }
    }
}

void throwAway(Account& account, EquipId id) {
    // The lock is tested here, for the player's own discard; removeEquip itself does not look at
    // it.
    require(equipOf(account, id).locked != 1, "equip_locked");
    removeEquip(account, id);
}

void giveFirstPieces(Account& account) {
    for (const Row& gift : CsvParser::getCsvList("new_account_equip")) {
        // Each copy is rolled separately, so two pieces of the same row can differ.
        for (int given = 0; given < gift.integer("num"); ++given)
            grantEquip(account, rollEquip(account, gift.id(), 1, gift.integer("quality")));
    }
}

/// Puts on pieces of the store that suit the hero where it wears nothing, in the store's order, up to `most`.
void wearFromStore(Account& account, const proto::heroInfo& hero, std::size_t most) {
    std::size_t worn = 0;
    for (equipInfo& piece : piecesOf(account)) {
        // Tested before each piece, so a `most` of 0 puts nothing on.
        if (worn == most) return;
        const auto isWornThere = [&](const equipInfo& other) {
            return other.hero_id == hero.id && positionOf(other) == positionOf(piece);
        };
        // A piece that is merely on show may be taken, since only hero_id is tested. As the
        // position must be empty, putOn displaces nothing here, and it changes pieces in place, so
        // the walk over the list stays valid.
        if (piece.hero_id != 0 || std::ranges::any_of(piecesOf(account), isWornThere) ||
            !InfoEquip::suitsHero(hero, InfoEquip::getRow(piece)))
            continue;
        putOn(account, piece, &equipInfo::hero_id, hero.id);
        ++worn;
    }
}

}

// The heroes choose in team order, so an earlier one gets a piece that would suit several. The
// limit is the largest number there is, which means no limit.
void armTeam(Account& account) {
    for (const proto::heroInfo& hero : teamOf(account))
        wearFromStore(account, hero, std::numeric_limits<std::size_t>::max());
}

void putOnFirstPiece(Account& account, const proto::heroInfo& hero) {
    wearFromStore(account, hero, 1);
}

namespace {

void addWearing(Server& server) {
    server.on<proto::equip_on>([](Account& account, const auto& request, auto&) {
        putOn(account, equipOf(account, request.equip_id), &equipInfo::hero_id, request.hero_id);
    });
    server.on<proto::equip_show_on>([](Account& account, const auto& request, auto&) {
        equipInfo& piece = equipOf(account, request.equip_id);
        // putOn does not know which positions can be shown, so this has to be checked before it is
        // called.
        require(GameConfig::show_equip_pos.contains(positionOf(piece)), "equip_unfit");
        putOn(account, piece, &equipInfo::show_hero_id, request.hero_id);
    });
    server.on<proto::equip_off>([](Account& account, const auto& request, auto&) {
        takeOff(account, equipOf(account, request.equip_id), &equipInfo::hero_id, request.bag_index.optional());
    });
    server.on<proto::equip_show_off>([](Account& account, const auto& request, auto&) {
        takeOff(account, equipOf(account, request.equip_id), &equipInfo::show_hero_id, request.bag_index.optional());
    });
    server.on<proto::equip_lock>([](Account& account, const auto& request, auto&) {
        equipInfo& piece = equipOf(account, request.equip_id);
        // The request flips the lock: 1 becomes 0, and any other value becomes 1.
        piece.locked = piece.locked != 1;
        pushEquip(account, piece);
    });
}

// ---- Looks: to have owned a piece unlocks its look.

bool hasLook(Account& account, int baseID) {
    // The list holds base ids of equipment, not row ids of "illusion".
    return std::ranges::count(account.state<proto::illusionList>().list, baseID) > 0;
}

void unlockLook(Account& account, int baseID) {
    // A look is unlocked once, and a piece that no "illusion" row names unlocks nothing.
    if (hasLook(account, baseID) || !CsvParser::getFilteredData("illusion", {{"equip_id", baseID}})) return;
    account.state<proto::illusionList>().list.edit().push_back(baseID);
    account.push(proto::illusion_sync{{.list = std::vector<std::int64_t>{baseID}}});
}

void changeLook(Account& account, const proto::illusion_do& request, proto::illusion_do::Reply&) {
    equipInfo& piece = equipOf(account, request.equip_id);
    const Row look = rowOf("illusion", request.illusion_id);
    // All three conditions come before the payment: the piece may change its look, this look suits
    // it, and the account has unlocked it.
    require(InfoEquip::getRow(piece).integer("can_illusion") == 1 && InfoIllusion::suits(look, piece) &&
            hasLook(account, look.integer("equip_id")));
    pay(account, {{look.integer("cost_item"), look.integer("cost_num")}});
    // The piece keeps the base id of the equipment it looks like, the same kind of id as the
    // unlocked list holds.
    piece.illusion = look.integer("equip_id");
    pushEquip(account, piece);
}

// ---- Loadouts

/// Copies the request's fields into the loadout that it names, which is made if it is new.
template <class Request>
void saveLoadout(Account& account, const Request& request) {
    // The number of loadouts open to the account comes from its unlock row; indexes run from 1 to
    // that number, for each hero class.
    const int open = rowOf("armory_unlock", account.state<proto::consumeInfo>().armory_unlock).integer("num");
    require(request.index >= 1 && request.index <= open);
    auto& loadouts = account.state<proto::armoryList>().list.edit();
    auto saved = std::ranges::find_if(loadouts, [&](const proto::armoryInfo& known) {
        // The class and the index together name a loadout, so index 2 of one class does not touch
        // index 2 of another.
        return known.hero_class == request.hero_class && known.armory_index == request.index;
    });
    // Inserting can move the list's storage, so the iterator is replaced with the one that insert
    // returns. The empty name stands until a request brings one.
    if (saved == loadouts.end())
        saved = loadouts.insert(saved, {.id = account.server().newId(), .armory_index = request.index, .name = ""});
    proto::merge(*saved, request);
    account.push(proto::armory_sync{{.list = std::vector{*saved}}});
}

void addArmory(Server& server) {
    server.answerWithState<proto::armory_query, proto::armoryList>();
    server.on<proto::armory_save>([](Account& account, const auto& request, auto&) { saveLoadout(account, request); });
    server.on<proto::armory_set_name>([](Account& account, const auto& request, auto&) {
        const int length = Utf8::length(*request.name);
        require(Utf8::isValid(*request.name) && length >= GameConfig::armory_name_len_min &&
                length <= GameConfig::armory_name_len_max);
        // A name can be set before anything is saved under that index; the loadout is then made
        // here.
        saveLoadout(account, request);
    });
}

}

// The reference leads into the account's list, so changes made through it are stored, but the
// client learns of them only through pushEquip.
equipInfo& equipOf(Account& account, EquipId id) {
    equipInfo* piece = find(account.state<proto::equipState>().pieces, &equipInfo::id, id);
    require(piece != nullptr, "equip_unknown");
    return *piece;
}

void pushEquip(Account& account, const equipInfo& piece) {
    account.push(proto::equip_sync{.list = std::vector{piece}});
}

equipInfo rollEquip(Account& account, int baseID, int level, int quality) {
    Random random(account.server().roll(1, Loot::kMaxSeed));
    // The row's minimum wins over a lower request: asking for 2 where the minimum is 3 gives 3,
    // and the default of 0 gives the minimum.
    const int grade = std::max(quality, rowOf("equip", baseID).integer("quality_min"));
    return Loot::generateEquip(baseID, level, 0, rowOf("affix_gen", grade), random, level);
}

bool ownsEquip(Account& account, EquipId id) {
    return std::ranges::any_of(piecesOf(account), [id](const equipInfo& piece) { return piece.id == id; });
}

proto::serverReward grantEquip(Account& account, equipInfo piece) {
    // Pieces worn for battle take no room. A piece that is only on show still counts as spare.
    const auto spare =
        std::ranges::count_if(piecesOf(account), [](const equipInfo& owned) { return owned.hero_id == 0; });
    // The limit is the number of spare pieces that can be held: with a limit of 200, 199 leave
    // room for one more and 200 refuse it.
    require(spare < configured("equip_count_max"), "equip_full");
    // These defaults go in first and the given piece is merged over them, so a field it sets wins.
    equipInfo stored{.hero_id = 0, .show_hero_id = 0, .locked = 0, .saved = 1, .enhance_level = 0, .fire = 0};
    proto::merge(stored, piece);
    // The id is set after the merge, which would otherwise let an id in the given piece replace
    // it.
    stored.id = account.server().newId();
    pushEquip(account, piecesOf(account).emplace_back(stored));
    unlockLook(account, stored.base_id);
    for (const int type : {InfoManual::TYPE::WEAPON, InfoManual::TYPE::AVATAR})
        recordInCodex(account, type, stored.base_id);
    return {.type = DropType::EQUIP, .equip_id = stored.id};
}

void removeEquip(Account& account, EquipId id) {
    // A copy, because the sockets are read while grant is changing the account and the piece
    // itself is erased further down.
    const equipInfo piece = equipOf(account, id);
    for (int socket = 1; socket <= GameConfig::equip_gem_max; ++socket) {
        // A socket holding 0 is empty.
        if (const int gem = piece.gem[socket]) grant(account, {{gem, 1}});
    }
    releaseFromBag(account, DropType::EQUIP, id);
    std::erase_if(piecesOf(account), [&](const equipInfo& owned) { return owned.id == id; });
    account.push(proto::equip_sync_remove{.list = std::vector{id}});
}

void removeUnwornEquips(Account& account) {
    // The ids are gathered first, since removeEquip erases from the list that this loop walks.
    std::vector<EquipId> unworn;
    for (const equipInfo& piece : piecesOf(account)) {
        if (piece.hero_id == 0 && piece.show_hero_id == 0) unworn.push_back(piece.id);
    }
    for (const EquipId id : unworn) removeEquip(account, id);
}

void addEquipment(Server& server) {
    onHeroDismissed(undress);
    onDiscard(DropType::EQUIP, throwAway);
    // A dropped piece names no quality, so it gets at least the minimum of its row.
    onGrant(DropType::EQUIP, [](Account& account, int baseID, int level, const Row&) {
        return grantEquip(account, rollEquip(account, baseID, level));
    });
    server.onNewAccount(giveFirstPieces);
    server.on<proto::equip_query>(answerPage);
    addWearing(server);
    addArmory(server);
    server.answerWithState<proto::illusion_query, proto::illusionList>();
    server.on<proto::illusion_do>(changeLook);
}

}
