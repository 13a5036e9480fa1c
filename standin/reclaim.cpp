/*
 * Keeps a list of lost things in the account's state and sells them back. An entry carries a type
 * and the one record that belongs to it, and the type decides which record is read. The client
 * names an entry by its position in the list: the listing hands the positions out, and a purchase
 * takes one back together with the price shown. A purchase removes its entry, so positions handed
 * out earlier may no longer fit.
 */
#include "standin/reclaim.h"

#include "model/reclaim/info_reclaim.h"
#include "rules/gear_loot.h"
#include "runtime/csv_parser.h"
#include "standin/card.h"
#include "standin/equip.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/sigil.h"

namespace standin {
namespace {

using proto::reclaimLost;

constexpr int kLostLevel = 8;
/// The things that a new account has lost are drawn from this, not from the server's rolls, which other rules repeat.
constexpr int kLostSeed = 4242;

// Gives the field itself rather than its contents: get() reads the list, edit() changes it.
auto& lostOf(Account& account) {
    return account.state<proto::reclaimState>().list;
}

void listLost(Account& account, const proto::reclaim_get_list&, proto::reclaim_get_list::Reply& reply) {
    for (int index = 0; const reclaimLost& lost : lostOf(account).get()) {
        switch (lost.type) {
        case DropType::EQUIP: {
            proto::reclaimEquip entry{lost.equip.get()};
            entry.index = index;
            reply.equips.edit().push_back(std::move(entry));
            break;
        }
        case DropType::CARD: {
            proto::reclaimCard entry{lost.card.get()};
            entry.index = index;
            reply.cards.edit().push_back(std::move(entry));
            break;
        }
        case DropType::SIGIL: {
            proto::reclaimSigil entry{lost.sigil.get()};
            entry.index = index;
            reply.sigils.edit().push_back(std::move(entry));
            break;
        }
        default: break;
        }
        // Counted over the whole list and not by type, also for an entry that is skipped, because
        // buyBack uses the number as a position. With an equip, a card and an equip, the equips
        // get 0 and 2 and the card 1.
        ++index;
    }
}

// Refuses an entry of any other type, which lets buyBack treat what is neither equip nor card as a
// sigil.
ItemCount priceOf(const reclaimLost& lost) {
    switch (lost.type) {
    case DropType::EQUIP: return InfoReclaim::getPrice(lost.equip.get());
    case DropType::CARD: return InfoReclaim::getPrice(lost.card.get());
    case DropType::SIGIL: return InfoReclaim::getPrice(lost.sigil.get());
    default: refuse("reclaim_gone");
    }
}

/// Charges what the player was shown, if it is still the price, and gives the thing back under a new id: its push
/// goes out before the reply.
void buyBack(Account& account, const proto::reclaim_buy& request, proto::reclaim_buy::Reply& reply) {
    auto& list = lostOf(account);
    require(request.index >= 0 && request.index < std::ssize(list.get()), "reclaim_gone");
    // A copy, since the entry is erased before the thing is given back.
    const reclaimLost lost = list.get()[static_cast<std::size_t>(request.index)];
    const ItemCount price = priceOf(lost);
    // The list may have changed since the player saw it, so another thing can stand at this index;
    // a differing price stops the purchase before anything is charged.
    require(request.price == price.num, "reclaim_price_moved");
    pay(account, {price});
    // Later entries move down by one: after index 0 is bought, the former 1 is 0.
    list.edit().erase(list.edit().begin() + request.index);
    reply.type = lost.type;
    switch (lost.type) {
    case DropType::EQUIP: {
        proto::equipInfo piece = lost.equip.get();
        // The record was stored as it was when lost, so the wearer and the lock are cleared here;
        // the thing comes back unworn and unlocked.
        piece.hero_id = 0;
        piece.locked = 0;
        reply.id = grantEquip(account, std::move(piece)).equip_id;
        break;
    }
    case DropType::CARD: {
        proto::cardInfo card = lost.card.get();
        card.hero_id = 0;
        card.pos = 0;
        card.locked = 0;
        reply.id = addCard(account, std::move(card));
        break;
    }
    default: {
        proto::sigilInfo sigil = lost.sigil.get();
        sigil.hero_id = 0;
        sigil.equip_pos = 0;
        sigil.locked = 0;
        reply.id = addSigil(account, std::move(sigil));
    }
    }
}

}

// Fills only the record that matches the type, as do the two below; readers must check the type
// before they take a record.
void loseEquip(Account& account, proto::equipInfo piece) {
    lostOf(account).edit().push_back({.type = DropType::EQUIP, .equip = std::move(piece)});
}

void loseCard(Account& account, proto::cardInfo card) {
    lostOf(account).edit().push_back({.type = DropType::CARD, .card = std::move(card)});
}

void loseSigil(Account& account, proto::sigilInfo sigil) {
    lostOf(account).edit().push_back({.type = DropType::SIGIL, .sigil = std::move(sigil)});
}

void forgetLost(Account& account) {
    lostOf(account).edit().clear();
}

void addReclaim(Server& server) {
    server.on<proto::reclaim_get_list>(listLost);
    server.on<proto::reclaim_buy>(buyBack);
    // A few things that the first runs might have cost.
    server.onNewAccount([](Account& account) {
        // Started afresh for each account, so new accounts get the same things. The draws share
        // one sequence: a generate call added or moved changes what the later ones yield.
        Random random(kLostSeed);
        const auto piece = [&](int kind, int level, int quality) {
            return Loot::generateEquip(kind, level, 0, CsvParser::getCsvData("affix_gen", quality), random, level);
        };
        loseEquip(account, piece(211001, kLostLevel, 0));
        loseCard(account, Loot::generateCard(5003, 1, 0, random));
        // Written out by hand and not drawn, so it takes nothing from the sequence that the last
        // piece continues.
        proto::sigilInfo sigil{.base_id = 6001, .quality = 2, .level = 1, .ran = kLostSeed, .echo = 1, .echo_ran = 7};
        sigil.prefix[1] = 1;
        sigil.preran[1] = kLostSeed;
        loseSigil(account, sigil);
        loseEquip(account, piece(212002, 3, 2));
    });
}

}
