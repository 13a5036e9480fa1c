/*
 * Keeps the player's cards in one store and sends the requests that change them. The requests
 * never write to the store: changed records come in through `sync` and `syncRemove`, which also
 * signal the bag. The getters read the store, and the lists share its filter and order handling,
 * with a sort key for when no order is given. `init` has to run before pushes can arrive.
 */
#include "model/card/info_card.h"

#include "base/checked_math.h"
#include "model/bag/info_bag.h"
#include "model/gear_store.h"
#include "runtime/notify.h"

#include <tuple>

namespace InfoCard {
namespace {

GearStore<cardInfo, proto::card_query> cards(InfoCard::kTopic, DropType::CARD);

/// Highest for the team's first hero, 1 on the bench, 0 on no hero.
int wornRank(const cardInfo& card) {
    // Position 1 ranks 99 and position 3 ranks 97. The team stays above the bench's 1 for
    // positions up to 98.
    constexpr int kTeamRank = 100;
    const HeroRef hero = getEquipedHero(card);
    if (!hero) return 0;
    return hero->pos > 0 ? kTeamRank - static_cast<int>(hero->pos) : 1;
}

// Compared in ascending order, hence the negated rank and quality. Cards on no hero all rank 0, so
// among them quality decides first.
auto listKey(const cardInfo& card) {
    return std::tuple(-wornRank(card), -getQuality(card), Descending(*card.level), *card.base_id);
}

}

void init() {
    Connection::listen<proto::card_sync>(sync);
    Connection::listen<proto::card_sync_remove>(syncRemove);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    cards.query(onSuccess, onFailure);
}

// The store changes before the signal goes out, so that its listeners already find the new cards.
// `syncRemove` keeps the same order.
void sync(const proto::card_sync& push) {
    cards.sync(push.list);
    notify::dispatch(InfoBag::kEquipUpChange);
}

void syncRemove(const proto::card_sync_remove& push) {
    cards.remove(push.list);
    notify::dispatch(InfoBag::kEquipUpChange);
}

CardRef getCardInfo(CardId id) {
    return cards.find(id);
}

HeroRef getEquipedHero(const cardInfo& card) {
    return cards.wearerOf(card);
}

// Works on its own list, so dropping the cards without a slot leaves the store alone.
std::vector<CardRef> getCardListOnHero(HeroId heroID) {
    auto worn = cards.wornBy(heroID);
    std::erase_if(worn, [](const CardRef& card) { return card->pos <= 0; });
    std::ranges::stable_sort(worn, {}, [](const CardRef& card) { return *card->pos; });
    return worn;
}

// Null when no card is in that slot.
CardRef getCardOnHero(HeroId heroID, int pos) {
    for (const CardRef& card : cards.wornBy(heroID)) {
        if (card->pos == pos) return card;
    }
    return nullptr;
}

// Once the hero carries a list, that list alone decides: a slot missing from it gives null, with
// no look into the store.
CardRef getCardOnHero(const proto::heroInfo& hero, int pos) {
    if (!hero.cards.has()) return getCardOnHero(hero.id, pos);
    for (const cardInfo& card : hero.cards) {
        if (card.pos == pos) return make<cardInfo>(card);
    }
    return nullptr;
}

// False for an empty `ids`.
bool checkCardsOnHero(HeroId heroID, const std::set<CardId>& ids) {
    return std::ranges::any_of(cards.wornBy(heroID), [&](const CardRef& card) { return ids.contains(card->id); });
}

GearCount count(bool notEquiped) {
    return cards.count(notEquiped);
}

std::vector<CardRef> getUnsaved() {
    return cards.unsaved();
}

std::vector<rewardInfo> getAllList(const RewardFilter& filter, const RewardOrder& order) {
    return cards.list(cards.select(), filter, order, listKey);
}

std::vector<rewardInfo> getWareList(const RewardFilter& filter, const RewardOrder& order) {
    return cards.list(cards.spare(), filter, order, listKey);
}

// False sorts before true, so the negated test puts worn cards first. Quality and then level
// decide among cards equal in wear and lock.
std::vector<rewardInfo> getShowList() {
    return cards.list(cards.select(), {}, {}, [](const cardInfo& card) {
        return std::tuple(!getEquipedHero(card), Descending(*card.locked), -getQuality(card), Descending(*card.level));
    });
}

// Success means that the server accepted the request; the card's new `hero_id` and `pos` come
// through `sync`.
void cardon(CardId cardID, HeroId heroID, int pos, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::card_on{.hero_id = heroID, .card_id = cardID, .pos = pos}, onSuccess, onFailure);
}

void cardoff(CardId cardID, std::optional<int> bag_index, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::card_off{.card_id = cardID, .bag_index = bag_index}, onSuccess, onFailure);
}

void levelup(CardId card_id, std::vector<proto::cardMaterial> mats, std::vector<proto::cardMaterialItem> mats_item,
             OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::card_levelup{.card_id = card_id, .mats = std::move(mats), .mats_item = std::move(mats_item)}, onSuccess,
        onFailure);
}

void starup(CardId card_id, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::card_starup{.card_id = card_id}, onSuccess, onFailure);
}

void limitup(CardId card_id, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::card_limitup{.card_id = card_id}, onSuccess, onFailure);
}

// Both materials go out as given, so the caller has to fill exactly one and leave the other
// absent.
void growthup(CardId card_id, std::optional<CardId> mat_card_id, std::optional<int> mat_item_id, OnSuccess onSuccess,
              OnError onFailure) {
    Connection::request(
        proto::card_growthup{.card_id = card_id, .mat_card_id = mat_card_id, .mat_item_id = mat_item_id}, onSuccess,
        onFailure);
}

// Sends the id and not the wanted state, so a second request undoes the first. The reply is passed
// on for the caller to read.
void lock(CardId cardID, OnReply<proto::card_lock> onSuccess, OnError onFailure) {
    Connection::request(proto::card_lock{.card_id = cardID}, onSuccess, onFailure);
}

void exchange(CardId card_id_1, CardId card_id_2, OnReply<proto::card_exchange> onSuccess, OnError onFailure) {
    Connection::request(proto::card_exchange{.card_id_1 = card_id_1, .card_id_2 = card_id_2}, onSuccess, onFailure);
}

}
