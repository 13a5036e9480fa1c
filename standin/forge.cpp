/*
 * Serves the requests that spend items to change pieces of equipment: enhancing, gems, affixes,
 * suits and the attributes of a dust season. A handler checks the request, pays, then writes to
 * the stored piece through the reference that equipOf gives. Handlers registered through
 * onPieceChange leave the push of the piece to that wrapper; the others push what they changed
 * themselves or reply with it. Random results start from newSeed, which serves both as a chance
 * roll and as a value stored on the piece. A refinement takes two requests, joined by an offer
 * kept in the account's state.
 */
#include "model/building/info_building.h"
#include "model/equip/info_equip.h"
#include "model/item/info_item.h"
#include "rules/enhance.h"
#include "rules/reform.h"
#include "runtime/game_config.h"
#include "runtime/refresh_manager.h"
#include "standin/achieve.h"
#include "standin/back.h"
#include "standin/bp.h"
#include "standin/building.h"
#include "standin/drop.h"
#include "standin/dungeon.h"
#include "standin/dust_pass.h"
#include "standin/dust_task.h"
#include "standin/equip.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/records.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace standin {
namespace {

using proto::equipInfo;

constexpr int kForge = InfoBuilding::TAG::FORGE;
/// What a lucky enhancement multiplies the experience by.
constexpr int kLuckyFactor = 2;

// The lower bound is 1, so a comparison with a probability of 0 can't succeed.
int newSeed(Account& account) {
    return account.server().roll(1, Loot::kMaxSeed);
}

/// Pays in the item that a row of "config" names.
void payIn(Account& account, std::string_view key, double amount) {
    pay(account, {{configured(key), toInteger64(amount)}});
}

/// Registers a request that changes the piece that it names, and pushes that piece.
template <class Request>
void onPieceChange(Server& server, void (*change)(Account&, equipInfo&, const Request&)) {
    // Request is deduced from the function that is passed, so a handler must name its request type
    // even when it reads nothing from it. The push comes after the change has returned.
    server.on<Request>([change](Account& account, const Request& request, auto&) {
        equipInfo& piece = equipOf(account, request.equip_id);
        change(account, piece, request);
        pushEquip(account, piece);
    });
}

// The id is taken by value because callers may pass the id field of the very piece that is removed
// here. A piece that is locked, or set on a hero in either field, is refused.
void useUp(Account& account, EquipId id) {
    const equipInfo& piece = equipOf(account, id);
    require(piece.locked != 1 && piece.hero_id == 0 && piece.show_hero_id == 0, "equip_locked");
    removeEquip(account, id);
}

// ---- Enhancing

void raise(Account& account, equipInfo& piece, const Enhance::Materials& materials) {
    const int cap = buildingValue(account, kForge, "value1");
    require(InfoEquip::getRow(piece).integer("is_avatar") != 1);
    // A piece already at the cap is refused here; below it, climb receives the same cap. Level and
    // fire come out of one calculation and must be stored together, since neither describes the
    // progress alone.
    require(piece.enhance_level < cap, "equip_enhance_max");
    const auto reached = Enhance::climb(piece, materials, cap);
    piece.enhance_level = reached.level;
    piece.fire = reached.fire;
    pushEquip(account, piece);
}

// Turns the listed pieces and stones into one sum of experience and cost, and removes them from
// the account on the way. The cost is only added up here; enhance charges it.
Enhance::Materials consume(Account& account, const std::vector<proto::serverReward>& mats) {
    const Row bonus = buildingPlugIn(account, kForge, InfoEquip::kRicherMaterials);
    Enhance::Materials materials;
    for (const auto& mat : mats) {
        if (mat.type == DropType::EQUIP) {
            // The piece must be counted before useUp, which removes the data that this reads.
            materials.addPiece(equipOf(account, mat.equip_id), bonus);
            useUp(account, mat.equip_id);
        } else {
            const Row stone = rowOf("item", mat.item_id);
            // Without this check, other items of the same table could be burnt as stones.
            require(stone.integer("type") == InfoEquip::kStoneType &&
                    stone.integer("subtype") == InfoEquip::kStoneSubtype);
            pay(account, {{stone.id(), mat.item_num}});
            materials.addStones(stone, mat.item_num, bonus);
        }
    }
    return materials;
}

void enhance(Account& account, const proto::equip_enhance& request, proto::equip_enhance::Reply& reply) {
    require(!request.mats.empty());
    Enhance::Materials materials = consume(account, request.mats);
    // Charged before luck is applied, so a lucky result gives more experience at the same price:
    // 500 becomes 1000, and the cost stays.
    payIn(account, "enhance_need", materials.cost);
    const double luck = CsvParser::getCsvData("config", "equip_enhance_lucky_prob").number("value");
    // With a probability of 0.25, rolls up to a quarter of kMaxSeed are lucky.
    reply.lucky = newSeed(account) <= luck * Loot::kMaxSeed;
    if (reply.lucky == 1) materials.exp *= kLuckyFactor;
    // The target is looked up only now, after consume has removed pieces, so no older reference to
    // it is held across the removals.
    raise(account, equipOf(account, request.equip_id), materials);
    countAchieve(account, "enhance");
    countBpTask(account, "enhance");
    countBackTask(account, "enhance");
}

void moveEnhancement(Account& account, const proto::equip_dust_displace_enhance& request,
                     proto::equip_dust_displace_enhance::Reply&) {
    equipInfo& from = equipOf(account, request.from_equip_id);
    equipInfo& to = equipOf(account, request.to_equip_id);
    // Must be read before the source is reset below, as it is worked out from the piece itself.
    const double exp = Enhance::invested(from);
    // Comparing addresses catches two ids that name one piece, which would otherwise be reset and
    // then raised by its own experience.
    require(&from != &to && exp > 0);
    // The higher value of the two pieces sets the price, whichever way the move goes. Enhancement
    // levels 3 and 7 use row 7; a number of 10 there and a ratio of 1.25 give 12.5, charged as 13.
    const Row enhancement = rowOf("enhance_base_num", std::max(*from.enhance_level, *to.enhance_level));
    const Row level = rowOf("equip_base_num", std::max(*from.level, *to.level));
    payIn(account, "enhance_displace_item",
          std::ceil(enhancement.number("enhance_displace_num") * level.number("enhance_displace_ratio")));
    from.enhance_level = from.fire = 0;
    pushEquip(account, from);
    // The experience goes in as a material without a cost, so the fee above is the whole price.
    // The target's cap applies as in enhancing, and raise pushes the target.
    raise(account, to, {.exp = exp});
}

// ---- Gems

Field<std::int64_t>& socketOf(equipInfo& piece, std::int64_t index) {
    // Sockets count from 1: with a slot value of 2, indexes 1 and 2 pass and 0 is refused.
    require(index >= 1 && index <= piece.slot);
    return piece.gem[index];
}

void swapGem(Account& account, equipInfo& piece, const proto::equip_gem_onoff& request) {
    auto& socket = socketOf(piece, request.index);
    // The old gem goes back before the new one is paid, so a player who holds no other can put the
    // same kind in again. An item_id of 0 only takes the gem out.
    if (const int before = socket) grant(account, {{before, 1}});
    if (request.item_id != 0) {
        const Row gem = rowOf("gem", request.item_id);
        require(Loot::lists(InfoEquip::getRow(piece)["gem_class"], gem.integer("class")), "equip_gem_unfit");
        pay(account, {{gem.id(), 1}});
    }
    socket = *request.item_id;
}

/// The gem in the socket is one of those that are merged.
void upgradeGem(Account& account, equipInfo& piece, const proto::equip_gem_upgrade& request) {
    auto& socket = socketOf(piece, request.index);
    // Where there is no next gem the lookup goes with 0, so the table must have no gem of that id.
    const Row next = rowOf("gem", InfoItem::getGemUpgradeItem(socket).value_or(0));
    require(next.integer("level") <= buildingValue(account, kForge, "value2"), "item_building_low");
    // The gem in the socket counts as one of those needed: a compose_num of 3 takes 2 from the
    // bag.
    pay(account, {{next.integer("compose_item"), next.integer("compose_num") - 1}});
    socket = next.id();
}

// ---- Affixes and suits

void payForReform(Account& account, const equipInfo& piece, int locks) {
    require(locks <= Reform::maxLocks(piece));
    const auto cost = Reform::cost(piece, locks);
    payIn(account, "affix_locking_need", cost.locks);
    payIn(account, "affix_refresh_need", cost.reroll);
}

void reform(Account& account, equipInfo& piece, const proto::equip_reform& request) {
    // A set, so a lock sent twice is counted and charged once.
    std::set<std::pair<int, int>> locked;
    for (const auto& lock : request.locked) locked.emplace(lock.pos, lock.index);
    auto lines = InfoEquip::getAffixList(piece);
    // What remains is what gets redrawn: with four lines and one locked, three are drawn and one
    // lock is charged. If nothing remains, the request is refused before payment.
    std::erase_if(lines, [&](const auto& line) { return locked.contains({line.pos, line.index}); });
    require(!lines.empty());
    payForReform(account, piece, std::ssize(locked));

    Random random(newSeed(account));
    // Each line keeps its position and index and gets both a new affix and a new seed, stored in
    // the pair of fields for its side.
    for (const auto& line : lines) {
        const bool isPrefix = line.pos == Loot::kPrefix;
        const int affix = Loot::drawAffix(InfoEquip::getRow(piece).integer("class"), line.pos, random);
        (isPrefix ? piece.prefix[line.index] : piece.suffix[line.index]) = affix;
        (isPrefix ? piece.preran[line.index] : piece.sufran[line.index]) = newSeed(account);
    }
    // Comes last because the name depends on the affixes just written.
    Loot::nameByAffixes(piece);
}

void forgeSuitPiece(Account& account, const proto::equip_forge& request, proto::equip_forge::Reply& reply) {
    const Row equip = rowOf("equip", request.base_id);
    // The plans only have to be held; the payment below takes a different configured item.
    require(equip.isSet("forge_item") && held(account, equip.integer("forge_item")) > 0, "equip_no_plans");
    const int level = playerLevel(account);
    const Row discount = buildingPlugIn(account, kForge, InfoEquip::kCheaperSuits);
    payIn(account, "suit_equip_recovery_need", InfoEquip::suitCostWith(discount, equip.id(), level));
    reply.rewards = std::vector{grantEquip(account, rollEquip(account, equip.id(), level, GameConfig::SUIT_QUALITY))};
}

void openExcellentSuit(Account& account, equipInfo& piece, const proto::equip_suit_excellent_open&) {
    const Row equip = InfoEquip::getRow(piece);
    // The last condition lets a piece be opened, and paid for, only once.
    require(equip.isSet("suit_excellent_id") && InfoEquip::hasSuitExcellent(piece) && piece.suit_excellent == 0);
    payIn(account, "suit_excellent_need_item", equip.integer("equip_excellent_need", 1));
    piece.suit_excellent = 1;
}

// ---- Pieces of a dust season

/// The row of the piece's season. Refuses for any other piece.
Row seasonOf(const equipInfo& piece) {
    return rowOf("dust_growth_base", piece.dust_id);
}

/// Pays what the season asks for an operation: "refine", "replace" or "displace".
void payForDust(Account& account, const equipInfo& piece, const std::string& operation) {
    const Row season = seasonOf(piece);
    // The operation is part of the column names: "refine" reads "refine_item" and
    // "refine_item_num". A new operation needs both columns.
    pay(account, {{season.integer(operation + "_item"), season.integer(operation + "_item_num")}});
}

/// No two attributes of a piece may be of one group.
bool hasClash(const equipInfo& piece) {
    std::set<int> groups;
    for (int index = 1; index <= GameConfig::equip_dust_max; ++index) {
        const Row attr = CsvParser::findCsvData("dust_attr", piece.dust_id_[index]);
        // Attributes without a group can't clash. For groups 3, 5 and 3 the third insertion fails,
        // which reports the clash.
        if (attr && attr.isSet("group") && !groups.insert(attr.integer("group")).second) return true;
    }
    return false;
}

// Writes each candidate into the slot and tests the whole piece, so the attribute being replaced
// doesn't count against its successor. The first that fits stays, or the last tried if none does.
// Level and experience of the slot are left alone.
void rerollDust(Account& account, equipInfo& piece, int index) {
    Random random(newSeed(account));
    for (const Row& attr : random.order(CsvParser::getCsvList("dust_attr"))) {
        piece.dust_id_[index] = attr.id();
        if (!hasClash(piece)) break;
    }
    piece.dust_ran[index] = newSeed(account);
}

void remake(Account& account, equipInfo& piece, const proto::equip_dust_remake& request) {
    const Row season = seasonOf(piece);
    const std::set<std::int64_t> locked(request.lock_arr.begin(), request.lock_arr.end());
    // At least one attribute must stay unlocked. Repeated entries in the request count once.
    require(std::ssize(locked) < InfoEquip::countDustAttr(piece));
    const double factor = locked.empty() ? 1 : season.number({"lock_cost_raito_", std::ssize(locked)}, 1);
    // The price grows with the remakes of the period, which the season's record counts.
    const int costType = season.integer("remake_refresh_cost");
    auto& record = seasonRecordOf(account, static_cast<int>(*piece.dust_id));
    const bool isNewPeriod =
        RefreshManager::checkTimePassed(costType, static_cast<double>(account.now()),
                                        static_cast<double>(record.remake_time), account.server().options().zoneOffset);
    const std::int64_t count = isNewPeriod ? 0 : *record.remake_count;
    // Prices are looked up by the number of the coming remake: after 2 in this period the third is
    // priced, and a new period starts again at the first. No price means that the limit is
    // reached.
    const auto price = RefreshManager::get(costType, static_cast<int>(count) + 1).materials;
    require(price.has_value(), "dust_remake_final");
    // Rounded down for each material after the lock factor: 3 at a factor of 1.5 costs 4.
    for (const auto& [item, num] : *price) pay(account, {{item, toInteger64(std::floor(num * factor))}});
    for (int index = 1; index <= GameConfig::equip_dust_max; ++index) {
        // Slots are redrawn in ascending order, so an early one is tested against later ones that
        // still hold their old attributes.
        if (piece.dust_id_[index] != 0 && !locked.contains(index)) rerollDust(account, piece, index);
    }
    // Built on the local count, not on the stored one, so the first remake of a new period stores
    // 1.
    record.remake_count = count + 1;
    record.remake_time = account.now();
    pushSeason(account, record);
    discoverDustAttrs(account, piece);
    countDustTask(account, "remake");
}

/// Exchanges two attributes. In a "replace" the second may be empty, and the first piece is used up.
void moveDust(Account& account, const proto::dustMove& move, const std::string& operation) {
    equipInfo& from = equipOf(account, move.from_equip_id);
    equipInfo& to = equipOf(account, move.to_equip_id);
    const int source = move.from_attr_index;
    const int target = move.to_attr_index;
    const bool keepsBoth = operation == "displace";
    // The source slot must be filled. The target may be empty in a "replace", so its index is
    // checked against the range instead.
    require(&from != &to && from.dust_id_.get(source) != 0 && target >= 1 && target <= GameConfig::equip_dust_max);
    require(InfoEquip::getRow(from)["equip_pos"] == InfoEquip::getRow(to)["equip_pos"]);
    require(!keepsBoth || to.dust_id_[target] != 0);
    payForDust(account, to, operation);

    // These four fields describe one slot and must move together, or an attribute would take on
    // the level, roll or experience of another. The slots may differ, such as 1 in the first piece
    // and 3 in the second.
    for (const auto family : {&equipInfo::dust_id_, &equipInfo::dust_level, &equipInfo::dust_ran, &equipInfo::dust_exp})
        std::swap((from.*family)[source], (to.*family)[target]);
    // Clashes depend on the attributes after the exchange, so the test follows it. In a "replace"
    // the first piece isn't tested, because it is about to go.
    require(!hasClash(to) && !(keepsBoth && hasClash(from)), "equip_dust_clash");
    pushEquip(account, to);
    if (keepsBoth) return pushEquip(account, from);
    useUp(account, from.id);
}

// Payment is due for the preview, not for the confirmation. A further preview pays again and
// overwrites the offer before it.
void offerRefinement(Account& account, const proto::equip_dust_refine_preview& request,
                     proto::equip_dust_refine_preview::Reply& reply) {
    payForDust(account, equipOf(account, request.equip_id), "refine");
    const equipInfo offer{.id = request.equip_id, .ran = newSeed(account), .dust_sp_ran = newSeed(account)};
    proto::merge(reply, offer);
    account.state<proto::equipState>().refined = offer;
}

void keepRefinement(Account& account, equipInfo& piece, const proto::equip_dust_refine_confirm&) {
    auto& offer = account.state<proto::equipState>().refined;
    require(offer->id == piece.id);
    // The offer holds just an id and two rolls, so merging it leaves the piece's other fields as
    // they were. Clearing it afterwards keeps one payment from being applied twice.
    proto::merge(piece, *offer);
    offer.clear();
}

}

void addForge(Server& server) {
    server.on<proto::equip_enhance>(enhance);
    server.on<proto::equip_forge>(forgeSuitPiece);
    onPieceChange(server, swapGem);
    onPieceChange(server, upgradeGem);
    onPieceChange(server, reform);
    onPieceChange(server, openExcellentSuit);

    onPieceChange(server, remake);
    onPieceChange(server, keepRefinement);
    server.on<proto::equip_dust_refine_preview>(offerRefinement);
    server.on<proto::equip_dust_displace_enhance>(moveEnhancement);
    // Both moves share one handler; the word passed selects the price columns and whether the
    // first piece survives.
    server.on<proto::equip_dust_replace>(
        [](Account& account, const auto& move, auto&) { moveDust(account, move, "replace"); });
    server.on<proto::equip_dust_displace>(
        [](Account& account, const auto& move, auto&) { moveDust(account, move, "displace"); });
}

}
