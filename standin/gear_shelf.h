#pragma once

#include "model/hero/hero_ref.h"
#include "standin/bag.h"
#include "standin/frame/server.h"
#include "standin/hero.h"
#include "standin/records.h"

#include <algorithm>

namespace standin {

/// An account's cards, sigils or artifacts: what the three features do alike. `kType` is their `DropType`.
template <int kType, class State, class Sync, class SyncRemove>
struct GearShelf {
    using Record = typename decltype(State::list)::Type::value_type;

    static constexpr std::size_t kPageSize = 50;

    static std::vector<Record>& all(Account& account) { return account.state<State>().list.edit(); }

    /// Refuses the request when the account has no such piece.
    static Record& get(Account& account, std::int64_t id) {
        Record* found = find(account.state<State>().list, &Record::id, id);
        require(found != nullptr, "gear_unknown");
        return *found;
    }

    /// One that may be used up: neither locked nor worn.
    static Record spare(Account& account, std::int64_t id) {
        const Record& piece = get(account, id);
        require(piece.locked == 0 && piece.hero_id == 0, "gear_in_use");
        return piece;
    }

    static void push(Account& account, const Record& piece) { account.push(Sync{.list = std::vector{piece}}); }

    static std::int64_t add(Account& account, Record piece) {
        piece.id = account.server().newId();
        piece.saved = piece.saved.valueOr(1);
        all(account).push_back(piece);
        push(account, piece);
        return piece.id;
    }

    static void remove(Account& account, std::int64_t id) {
        releaseFromBag(account, kType, id);
        std::erase_if(all(account), [&](const Record& piece) { return piece.id == id; });
        account.push(SyncRemove{.list = std::vector{id}});
    }

    static void toggleLock(Account& account, std::int64_t id) {
        Record& piece = get(account, id);
        piece.locked = piece.locked == 0;
        push(account, piece);
    }

    /// `slot` is the field that holds the place on the hero, for the kinds that have one.
    using Slot = Field<std::int64_t> Record::*;

    static void takeOff(Account& account, Record& piece, Slot slot = nullptr) {
        piece.hero_id = 0;
        if (slot) piece.*slot = 0;
        push(account, piece);
    }

    /// Whatever was in that place goes back to the store.
    static void putOn(Account& account, Record& piece, HeroId hero, Slot slot = nullptr, std::int64_t place = 0) {
        for (Record& worn : all(account)) {
            if (worn.hero_id == hero && (!slot || worn.*slot == place)) takeOff(account, worn, slot);
        }
        releaseFromBag(account, kType, piece.id);
        piece.hero_id = hero;
        if (slot) piece.*slot = place;
        push(account, piece);
    }

    /// Answers the paged query, lets pieces be thrown away, and frees those of a dismissed hero.
    template <class Query, Slot slot = nullptr>
    static void serve(Server& server) {
        server.on<Query>([](Account& account, const Query& request, typename Query::Reply& reply) {
            const auto& pieces = all(account);
            const std::size_t first = std::clamp<std::int64_t>(request.start_index, 0, std::ssize(pieces));
            const std::size_t end = std::min(first + kPageSize, pieces.size());
            reply.list = std::vector(pieces.begin() + first, pieces.begin() + end);
            if (end < pieces.size()) reply.next_index = end;
        });
        onDiscard(kType, remove);
        onHeroDismissed([](Account& account, HeroId hero) {
            for (Record& piece : all(account)) {
                if (piece.hero_id == hero) takeOff(account, piece, slot);
            }
        });
    }
};

}
