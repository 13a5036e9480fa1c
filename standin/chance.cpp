// The chance events of a run.

#include "base/json.h"
#include "base/wire/record.h"
#include "model/dungeon/dungeon_services.h"
#include "rules/event_draws.h"
#include "runtime/cache_data.h"
#include "runtime/game_config.h"
#include "runtime/sheet_util.h"
#include "standin/bag.h"
#include "standin/book.h"
#include "standin/dungeon_loot.h"
#include "standin/equip.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/naraka.h"
#include "standin/records.h"

namespace standin {
namespace {

namespace ChanceType = InfoDungeon::ChanceType;
using GameConfig::gladiator_max;

/// The parameter `type` of a chest and of a gladiator.
enum Step { kOpenOrWin = 1, kTakeOrStop = 2 };

// The row is not stored with the event: it is worked out on each visit from the event's info, its
// seed and the level of the run.
Row chanceAt(Account& account, const MapEvent& event) {
    return rowOf("chance", EventDraws::chanceOf(event.parsedInfo(), event.seed, openRun(account).run->level));
}

/// One use of a chance event.
class Visit {
public:
    Visit(Account& account, const proto::dungeon_get_chance& request, proto::chanceResult& reply)
        : account_(account), request_(request), reply_(reply), params_(Json::decode(*request.params)),
          event_(eventOf(account, request.map_index, request.event_index, {"chance"})),
          row_(chanceAt(account, *event_)) {}

    // Chests and gladiators take several visits, told apart by the parameter "type", where
    // anything but 1 means emptying or stopping. Other events are used once. The fin in the reply
    // is read last, because the branches change it.
    void run() {
        switch (row_.integer("type")) {
        case ChanceType::GLADIATOR: params_["type"].integer() == kOpenOrWin ? winBout() : stopBouts(); break;
        case ChanceType::TRAPPED_CHEST:
        case ChanceType::GUARDED_CHEST: params_["type"].integer() == kOpenOrWin ? openChest() : emptyChest(); break;
        default: useOnce();
        }
        openRun(account_).team = request_.state;
        reply_.fin = saved().fin;
    }

private:
    proto::savedEvent& saved() { return savedEventOf(account_, request_.map_index, event_->index); }

    void payCost() {
        for (const Row& cost : SheetUtil::getColumnList(row_, {"cost_id_", "cost_num_"}, {"id", "num"}))
            pay(account_, {{cost.id(), cost.integer64("num")}});
    }

    // The order is to check, pay, mark as finished and only then act. The fin must still be 0, so
    // a finished event neither charges nor acts again.
    void useOnce() {
        require(saved().fin == 0, "dungeon_event_done");
        requirePickLeft(account_, request_.map_index, event_->index);
        payCost();
        markFinished(account_, request_.map_index, event_->index);
        switch (row_.integer("type")) {
        case ChanceType::BIND: return bind();
        case ChanceType::DELIVER: return deliver();
        case ChanceType::REFORGE: return reforge();
        case ChanceType::HEAL: return healParty(account_, row_.number("value1"), row_.number("value2"));
        case ChanceType::RUNE: return give(account_, {.base_id = row_.integer("value1"), .num = 1});
        // A mine is guarded by a battle, so its result is checked and taken over before the drop
        // is given.
        case ChanceType::MINE: takeVictory(); return giveDrop();
        case ChanceType::DIALOG: return giveDrop();
        case ChanceType::BOOK: return findBookPage(account_, params_["base_id"].integer(), params_["id"].integer());
        case ChanceType::NARAKA_GATE:
            reply_.stage = passNarakaGate(account_, static_cast<int>(*openRun(account_).run->stage_id), params_);
            return;
        default: refuse("not_built");
        }
    }

    void giveDrop() {
        if (!row_.isSet("drop_id")) return;
        // The drop is rolled from the event's own seed and collected in the reply first. Giving
        // then walks the reply's list, so the player receives exactly what the client is told.
        for (const auto& item : rollItems(account_, row_.integer("drop_id"), rollOf(account_, event_->seed)))
            addItem(reply_.drop_items.edit(), item.base_id, item.num);
        for (const proto::droppedItem& item : reply_.drop_items) give(account_, item);
    }

    const Value::Array& chosenPieces() const {
        // The parameters must be a list of 1 to value1 entries: with a value1 of 2, one or two
        // pieces pass, and none or three are refused.
        require(params_.isArray() && !params_.items().empty() && std::ssize(params_.items()) <= row_.integer("value1"));
        return params_.items();
    }

    void bind() {
        for (const Value& id : chosenPieces()) bindEquip(account_, id.integer());
    }

    /// What has been sent home can no longer be lost.
    void deliver() {
        auto& result = openRun(account_).result.edit();
        // The held items are handled before the sweep below, which moves the gains of type ITEM
        // from reward_got to reward_resource and leaves the others where they are.
        keepHeldItems(account_, result.reward_got.edit());
        std::erase_if(result.reward_got.edit(), [&](const proto::runReward& gain) {
            if (gain.type == DropType::ITEM) result.reward_resource.edit().push_back(gain);
            return gain.type == DropType::ITEM;
        });
        unpackBag(account_);
        packBag(account_);
    }

    /// Each piece becomes another of its kind, a quality better if there is one.
    void reforge() {
        for (const Value& chosen : chosenPieces()) {
            // A copy is needed, since the old piece is removed before its kind, level and quality
            // are used for the new one.
            const proto::equipInfo old = equipOf(account_, chosen["id"].integer());
            const auto slot = releaseFromBag(account_, DropType::EQUIP, old.id);
            // The place that the piece really left must match the one that the request names; the
            // new piece goes into that same place.
            require(old.saved != 1 && slot == chosen["bag_index"].integer());
            removeEquip(account_, old.id);
            // The quality rises by one up to value2 but never falls: with a value2 of 4, a 3
            // becomes 4, a 4 stays 4 and a 5 stays 5.
            const int quality = std::max<int>(old.quality, std::min<int>(old.quality + 1, row_.integer("value2")));
            reply_.rewards.edit().push_back(giveEquip(account_, rollEquip(account_, old.base_id, old.level, quality)));
            putInBag(account_, reply_.rewards.edit().back(), slot);
        }
    }

    void openChest() {
        require(saved().fin < kTakeOrStop, "dungeon_event_done");
        // Only the first opening, when fin was 0, pays and fills the chest. Later visits find fin
        // at 1 and just show the stored contents again, until emptyChest sets it to 2.
        if (std::exchange(saved().fin, kOpenOrWin) == 0) {
            payCost();
            fillChest(account_, saved().chest.edit(), row_.integer("drop_id"), rollOf(account_, event_->seed));
        }
        const proto::eventLoot contents = forTheBag(saved().chest);
        reply_.info_drop_equips = contents.drop_equips;
        reply_.info_drop_items = contents.drop_items;
        reply_.info_drop_cards = contents.drop_cards;
    }

    void emptyChest() {
        // Only a chest that is open and not yet emptied, with fin at 1, can be emptied.
        require(std::exchange(saved().fin, kTakeOrStop) == kOpenOrWin, "dungeon_event_done");
        std::vector<proto::lootSlot> wanted;
        for (const Value& slot : params_["bag"].items()) wanted.push_back(proto::fromValue<proto::lootSlot>(slot));
        // The contents are moved out and an empty chest stays behind, so the same loot cannot be
        // handed to repack twice.
        repack(account_, wanted, std::exchange(saved().chest.edit(), {}));
    }

    void takeVictory() {
        checkBattleHash(account_, request_.map_index, *event_, request_.hash, request_.check);
        takeOutcome(account_, request_);
    }

    /// Each bout adds to the prize, and leaves a drop of life.
    void winBout() {
        // For a gladiator, fin counts the bouts won, so a bout is accepted while the count is
        // below the maximum.
        require(saved().fin < gladiator_max, "dungeon_event_done");
        takeVictory();
        // The bout is chosen by the wins so far, before the count rises, but its prize is rolled
        // with the count after it. With an event seed of 100, the first bout is number 0 and rolls
        // from 101, the second is number 1 and rolls from 102.
        const Row bout = CacheData::chance_getGladiator(row_.id(), saved().fin);
        saved().fin += 1;
        fillChest(account_, saved().chest.edit(), bout.integer("drop_id"),
                  rollOf(account_, event_->seed + saved().fin));
        leaveRelic(saved(), Relic::kBlood);
        reply_.relic = saved().relics;
    }

    void stopBouts() {
        require(saved().fin >= 1 && saved().fin <= gladiator_max, "dungeon_event_done");
        // Adding the maximum marks the fight as stopped and still keeps the number of wins. With a
        // maximum of 3, two wins become 5, which both this check and the one in winBout refuse.
        saved().fin += gladiator_max;
        leaveRelic(saved(), Relic::kTrophy, true);
        reply_.relic = saved().relics;
    }

    Account& account_;
    const proto::dungeon_get_chance& request_;
    proto::chanceResult& reply_;
    const Value params_;
    const MapEventRef event_;
    // Members are initialized in the order of their declaration, and this row is worked out from
    // event_, so it must stay below it.
    const Row row_;
};

// ---- The equipment shop: its offers are boxes, which it opens

template <class Request>
proto::equipOffers& offersOf(Account& account, const Request& request) {
    const Row keeper = chanceAt(account, *eventOf(account, request.map_index, request.event_index, {"chance"}));
    require(keeper.integer("type") == ChanceType::EQUIP_SHOP);
    proto::equipOffers& offers = savedEventOf(account, request.map_index, request.event_index).offers.edit();
    // A set best_id shows that the offers were already rolled, so looking and buying work on the
    // same saved list. The first request of either type rolls it.
    if (offers.best_id.has()) return offers;
    offers.best_id = keeper.integer("value1");
    Random random(account.server().roll(1, RunPlan::kMaxSeed));
    for (int offer = 0; offer < GameConfig::equip_shop_num; ++offer)
        offers.list.edit().push_back({SheetUtil::getInteger(rowOf("equip_shop", offers.best_id)["goods"], random), 0});
    return offers;
}

void buyEquip(Account& account, const proto::dungeon_get_equip_shop_buy& request, proto::chanceResult& reply) {
    proto::equipOffers& offers = offersOf(account, request);
    require(request.index >= 1 && request.index <= std::ssize(offers.list));
    require(request.cost_type == 1 || request.cost_type == 2);
    // The pieces are counted before this purchase is marked, so the price depends on the earlier
    // purchases only.
    const int bought = std::ranges::count_if(offers.list, [](const auto& offer) { return offer.fin == 1; });
    proto::equipOffer& offer = offers.list.edit()[request.index - 1];
    require(std::exchange(offer.fin, 1) == 0, "shop_sold_out");
    const int level = openRun(account).run->level;
    pay(account, {InfoDungeon::getEquipShopPrice(offers.best_id, level, request.cost_type, bought)});
    // An offer is an item whose drop is rolled now, and it may yield several pieces; each is given
    // and put in the bag.
    for (const auto& piece : rollGear(account, rowOf("item", offer.id).integer("use_drop"), {.level = level}).equips) {
        reply.rewards.edit().push_back(giveEquip(account, piece));
        putInBag(account, reply.rewards.edit().back());
    }
    // The event is finished when the last offer is sold: with four offers and three bought before,
    // 3 + 1 equals 4 and fin becomes 1.
    reply.fin = savedEventOf(account, request.map_index, request.event_index).fin =
        bought + 1 == std::ssize(offers.list);
}

}

void addChances(Server& server) {
    server.on<proto::dungeon_get_chance>(
        [](Account& account, const auto& request, auto& reply) { Visit(account, request, reply).run(); });
    server.on<proto::dungeon_get_equip_shop_info>(
        [](Account& account, const auto& request, proto::equipOffers& reply) { reply = offersOf(account, request); });
    server.on<proto::dungeon_get_equip_shop_buy>(buyEquip);
}

}
