/*
 * Serves a player's requests on its cards and gives other code ways to add, take, roll and put on
 * cards. Requests enter through the handlers that addCards registers; those about one card go
 * through onCard, which looks the card up and passes it by reference, so that a handler changes
 * that record itself. A limit or star upgrade checks first, then pays, then changes the record and
 * pushes it. The records are reached through the Cards shelf, and a card that no hero wears has a
 * hero_id of 0.
 */
#include "standin/card.h"

#include "model/card/info_card.h"
#include "model/hero/info_hero.h"
#include "runtime/game_config.h"
#include "runtime/sheet_util.h"
#include "standin/drop.h"
#include "standin/gear_shelf.h"
#include "standin/guide.h"
#include "standin/item.h"

#include <algorithm>
#include <fmt/format.h>

namespace standin {
namespace {

using proto::cardInfo;
using Cards = GearShelf<DropType::CARD, proto::cardState, proto::card_sync, proto::card_sync_remove>;

// The slots of growth and limit are numbered from 1, so the loops over them run from 1 to 3.
constexpr int kGrowthCount = 3;
// A card's limit is raised no further than this, and its growth no further than its own limit.
constexpr std::int64_t kFullGrowth = 1000;

void putOn(Account& account, cardInfo& card, const proto::card_on& request) {
    const proto::heroInfo& hero = heroOf(account, request.hero_id);
    // The place counts from 1 and must fit both the hero's own number of places and the game's
    // maximum: with 2 and 3, only places 1 and 2 are accepted.
    require(request.pos >= 1 && request.pos <= std::min(InfoHero::getCardTotal(hero), GameConfig::max_card));
    require(InfoCard::checkCardForHero(hero, card), "card_wrong_class");
    Cards::putOn(account, card, hero.id, &cardInfo::pos, request.pos);
    advanceTutorial(account);
}

void takeOff(Account& account, cardInfo& card, const proto::card_off& request) {
    require(card.hero_id != 0);
    Cards::takeOff(account, card, &cardInfo::pos);
    // The card goes into the bag only when the request names a place there.
    if (request.bag_index.has()) putInBag(account, {.type = DropType::CARD, .card_id = card.id}, *request.bag_index);
}

/// Uses up the materials, and returns the experience that they are worth.
std::int64_t consumeMaterials(Account& account, const proto::card_levelup& request) {
    std::int64_t exp = 0;
    for (const proto::cardMaterial& material : request.mats) {
        // A card cannot feed itself, since levelUpCard still has to fetch it after the materials
        // are gone.
        require(material.id != request.card_id);
        exp += InfoCard::getBase(Cards::spare(account, material.id)).integer64("material_exp");
        Cards::remove(account, material.id);
    }
    for (const proto::cardMaterialItem& material : request.mats_item) {
        const Row item = rowOf("item", material.base_id);
        // The count is checked before pay and the sum use it, so that a zero or negative count
        // reaches neither. Three items worth 100 each add 300.
        require(item.integer("type") == GameConfig::cardup_mat_type && material.num > 0);
        pay(account, {{item.id(), material.num}});
        exp += item.integer64("use_value1") * material.num;
    }
    return exp;
}

void levelUpCard(Account& account, const proto::card_levelup& request) {
    const std::int64_t exp = consumeMaterials(account, request);
    require(exp > 0, "card_no_stones");
    // The card is fetched only after the materials are removed, so that no removal comes between
    // taking this reference and using it.
    cardInfo& card = Cards::get(account, request.card_id);
    require(card.level < InfoCard::getMaxLevel(card), "gear_at_max");
    const InfoCard::Experience reached = InfoCard::getExpAdded(card, exp);
    card.level = reached.level;
    card.exp = reached.exp;
    Cards::push(account, card);
}

void limitUp(Account& account, cardInfo& card, const proto::card_limitup&) {
    require(card.level >= InfoCard::getMaxLevel(card));
    require(card.level_limit < InfoCard::getMaxLimit(card), "gear_at_max");
    // The price comes from two rows: the item from the card's kind, the number from its base row.
    pay(account, {{InfoCard::getKind(card).integer("limit_item"), InfoCard::getBase(card).integer("limit_item_num")}});
    card.level_limit += 1;
    Cards::push(account, card);
}

void starUp(Account& account, cardInfo& card, const proto::card_starup&) {
    require(card.star < InfoCard::getMaxStar(card), "gear_at_max");
    // The price is that of the present star, so it is read before the star rises.
    pay(account, itemCounts(InfoCard::getBaseStar(card), "star_item_", "star_item_num_"));
    card.star += 1;
    Cards::push(account, card);
}

/// `value` raised by a roll within the range, up to `cap`.
std::int64_t raised(Account& account, std::int64_t value, const Cell& range, std::int64_t cap) {
    const SheetUtil::Bounds bounds = SheetUtil::getMinMax(range).value_or(SheetUtil::Bounds());
    // The cap applies after the roll: 480 with a roll of 35 and a cap of 500 gives 500.
    return std::min(cap, value + account.server().roll(toInteger64(bounds.min), toInteger64(bounds.max)));
}

/// Only the attributes that the kind fills can grow: an empty slot would take the material for nothing.
bool canGrow(const cardInfo& card, bool raisesLimits) {
    const Row kind = InfoCard::getKind(card);
    for (int i = 1; i <= kGrowthCount; ++i) {
        if (kind.text(fmt::format("attr_{}", i)).empty()) continue;
        // An item raises growth up to the limit, while a card raises the limit too. With growth
        // and limit both at 500, an item is refused but a card is accepted, since 500 is below
        // 1000. One slot with room is enough.
        if (card.growth[i] < card.limit[i] || (raisesLimits && card.limit[i] < kFullGrowth)) return true;
    }
    return false;
}

void growByItem(Account& account, cardInfo& card, std::int64_t item) {
    const Row kind = InfoCard::getKind(card);
    require(item == kind.integer("growth_item"));
    pay(account, {{kind.integer("growth_item"), kind.integer("growth_item_num")}});
    for (int i = 1; i <= kGrowthCount; ++i) {
        card.growth[i] = raised(account, card.growth[i], kind["item_growth_value"], card.limit[i]);
    }
}

void growByCard(Account& account, cardInfo& card, const cardInfo& material) {
    const Row kind = InfoCard::getKind(card);
    require(material.id != card.id && material.base_id == card.base_id);
    for (int i = 1; i <= kGrowthCount; ++i) {
        // Each slot starts from the better of the two cards. Limits of 600 and 650 with a roll of
        // 40 give 690. The limit is written first because the growth is then capped by the new
        // one.
        const std::int64_t limit = std::max(*card.limit[i], *material.limit[i]);
        const std::int64_t growth = std::max(*card.growth[i], *material.growth[i]);
        card.limit[i] = raised(account, limit, kind["card_growth_limit"], kFullGrowth);
        card.growth[i] = raised(account, growth, kind["card_growth_value"], card.limit[i]);
    }
}

void growthUp(Account& account, cardInfo& card, const proto::card_growthup& request) {
    const bool usesCard = request.mat_card_id.has();
    // Exactly one material must be named; both or neither is refused.
    require(usesCard != request.mat_item_id.has());
    require(canGrow(card, usesCard), "gear_at_max");
    if (usesCard) {
        growByCard(account, card, Cards::spare(account, request.mat_card_id));
    } else {
        growByItem(account, card, request.mat_item_id);
    }
    // The push comes before the removal, so that the card's reference is no longer used once the
    // shelf changes.
    Cards::push(account, card);
    if (usesCard) Cards::remove(account, request.mat_card_id);
}

void exchange(Account& account, const proto::card_exchange& request) {
    cardInfo& first = Cards::get(account, request.card_id_1);
    cardInfo& second = Cards::get(account, request.card_id_2);
    require(first.id != second.id && InfoCard::getQuality(first) == InfoCard::getQuality(second));
    // The higher level sets one part of the price and the higher star the other, so the parts can
    // come from different cards; a tie takes the first. Parts of 20 and 5 cost 25.
    const int forLevel = InfoCard::getBase(first.level >= second.level ? first : second).integer("level_exchange_num");
    const int forStar = InfoCard::getBaseStar(first.star >= second.star ? first : second).integer("star_exchange_num");
    pay(account, {{configured("card_exchange_item"), forLevel + forStar}});
    // Only these four fields change hands; the id, the wearer, the place and the growth stay where
    // they are.
    for (const auto field : {&cardInfo::level, &cardInfo::level_limit, &cardInfo::star, &cardInfo::exp}) {
        std::swap(first.*field, second.*field);
    }
    account.push(proto::card_sync{.list = std::vector{first, second}});
}

template <class Request>
void onCard(Server& server, void (*handler)(Account&, cardInfo&, const Request&)) {
    // The request type follows from the handler's signature, so passing the handler is enough to
    // register it.
    server.on<Request>([handler](Account& account, const Request& request, auto&) {
        handler(account, Cards::get(account, request.card_id), request);
    });
}

}

proto::cardInfo takeSpareCard(Account& account, std::int64_t id) {
    // This is a copy, which outlives the removal on the next line.
    const auto spare = Cards::spare(account, id);
    Cards::remove(account, id);
    return spare;
}

void removeSpareCards(Account& account) {
    // The ids are gathered first, so that the shelf is not changed while it is being walked.
    std::vector<std::int64_t> spare;
    for (const cardInfo& card : Cards::all(account)) {
        if (card.hero_id == 0) spare.push_back(card.id);
    }
    for (const std::int64_t id : spare) Cards::remove(account, id);
}

std::int64_t addCard(Account& account, cardInfo card) {
    // A limit that the card already carries is kept; otherwise it follows from the card's level,
    // or is 1 when the level gives none.
    card.level_limit = card.level_limit.valueOr(InfoCard::getLimitByLevel(card).value_or(1));
    return Cards::add(account, std::move(card));
}

cardInfo rollCard(Account& account, int kind) {
    Random random(account.server().roll(1, Loot::kMaxSeed));
    return Loot::generateCard(kind, 1, 0, random);
}

void keepCardFor(Account& account, const proto::heroInfo& hero, int kind) {
    const auto isSpareFor = [&](const cardInfo& card) {
        return card.hero_id == 0 && InfoCard::checkCardForHero(hero, card);
    };
    // A suitable spare card of another kind also counts, so nothing is rolled then.
    if (std::ranges::any_of(Cards::all(account), isSpareFor)) return;
    cardInfo card = rollCard(account, kind);
    if (InfoCard::checkCardForHero(hero, card)) addCard(account, std::move(card));
}

bool wearsAnyCard(Account& account) {
    return std::ranges::any_of(Cards::all(account), [](const cardInfo& card) { return card.hero_id != 0; });
}

void putOnSpareCard(Account& account, const proto::heroInfo& hero) {
    const auto isWornFirst = [&](const cardInfo& card) { return card.hero_id == hero.id && card.pos == 1; };
    if (std::ranges::any_of(Cards::all(account), isWornFirst)) return;
    for (cardInfo& card : Cards::all(account)) {
        // The first suitable card in shelf order is taken. It goes through putOn, so the checks
        // and the tutorial step of a player's request apply here too.
        if (card.hero_id == 0 && InfoCard::checkCardForHero(hero, card))
            return putOn(account, card, proto::card_on{.hero_id = hero.id, .card_id = card.id, .pos = 1});
    }
}

void addCards(Server& server) {
    Cards::serve<proto::card_query, &cardInfo::pos>(server);
    // A card granted as a reward is rolled and stored here, and its new id goes back in the
    // reward.
    onGrant(DropType::CARD, [](Account& account, int kind, int, const Row&) {
        return proto::serverReward{.type = DropType::CARD, .card_id = addCard(account, rollCard(account, kind))};
    });
    onCard(server, putOn);
    onCard(server, takeOff);
    onCard(server, limitUp);
    onCard(server, starUp);
    onCard(server, growthUp);
    // Leveling does not use onCard because its card must be fetched after the materials are gone,
    // and an exchange has two cards.
    server.on<proto::card_levelup>([](Account& account, const auto& request, auto&) { levelUpCard(account, request); });
    server.on<proto::card_exchange>([](Account& account, const auto& request, auto&) { exchange(account, request); });
    server.on<proto::card_lock>(
        [](Account& account, const auto& request, auto&) { Cards::toggleLock(account, request.card_id); });
}

}
