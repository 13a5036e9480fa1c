// What finished events leave behind, and the rest at a campfire.

#include "base/json.h"
#include "model/attr/combat_attr.h"
#include "model/dungeon/dungeon_services.h"
#include "model/item/info_item.h"
#include "standin/dungeon_loot.h"
#include "standin/frame/server.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "standin/records.h"

#include <cmath>

namespace standin {
namespace {

namespace RelicType = InfoDungeon::RelicType;

// Every request here names a relic by map, event and one-based position in the saved event's list.
// The lookup hands back the stored entry itself, so a handler finishes a relic by setting fin on
// it. Taking a relic then branches on the sheet's type: blood heals the party, a trophy empties
// the event's chest into the bag, and a gap opens another place. Campfire rest shares the healing
// with blood, and both need an open run.
int typeOf(const proto::relicInfo& relic) {
    return rowOf("relic", relic.id).integer("type");
}

// With two relics, positions 1 and 2 pass while 0 and 3 are refused. The reference points into the
// saved list, so setting fin through it is what blocks a second taking.
template <class Request>
proto::relicInfo& untakenRelic(Account& account, const Request& request) {
    auto& relics = savedEventOf(account, request.map_index, request.event_index).relics.edit();
    require(request.relic_index >= 1 && request.relic_index <= std::ssize(relics), "dungeon_no_such_loot");
    require(relics[request.relic_index - 1].fin == 0, "dungeon_event_done");
    return relics[request.relic_index - 1];
}

// Leaves fin and the chest as they are, so the player can look again before taking.
void showChest(Account& account, const proto::dungeon_get_relic_info& request, proto::eventLoot& reply) {
    require(typeOf(untakenRelic(account, request)) == RelicType::TROPHY);
    reply = forTheBag(savedEventOf(account, request.map_index, request.event_index).chest);
}

void take(Account& account, const proto::dungeon_get_relic& request, proto::relicTaken& reply) {
    proto::relicInfo& relic = untakenRelic(account, request);
    relic.fin = 1;
    openRun(account).team = request.state;
    const Row row = rowOf("relic", relic.id);
    if (row.integer("type") == RelicType::BLOOD) {
        healParty(account, row.number("value1"), row.number("value2"));
    } else if (row.integer("type") == RelicType::TROPHY) {
        // The exchange leaves an empty chest in the save before the bag is packed, so the same
        // contents cannot be handed out twice.
        repack(account, request.bag,
               std::exchange(savedEventOf(account, request.map_index, request.event_index).chest.edit(), {}));
    } else if (row.integer("type") == RelicType::GAP) {
        const MapEventRef event = eventOf(account, request.map_index, request.event_index, {"monster"});
        proto::merge(reply, enterGap(account, event->parsedInfo()["gap"].integer()));
    }
}

void removeBlood(Account& account, const proto::dungeon_remove_blood& request,
                 proto::dungeon_remove_blood::Reply& reply) {
    for (int index = 0;
         proto::relicInfo & relic : savedEventOf(account, request.map_index, request.event_index).relics.edit()) {
        // Counts skipped relics too: for blood, trophy, blood the reply lists 1 and 3.
        ++index;
        if (relic.fin != 0 || typeOf(relic) != RelicType::BLOOD) continue;
        relic.fin = 1;
        reply.list.edit().push_back({index});
    }
}

/// The client tells how many pulses the party has sat through.
void rest(Account& account, const Row& firewood, const proto::item_use& request) {
    const std::int64_t pulses = request.params.empty() ? 0 : Json::decode(*request.params)["count"].integer();
    // Whole pulses only: a use_value3 of 65 over a use_value2 of 10 allows 6.
    require(pulses >= 0 && pulses <= firewood.integer("use_value3") / firewood.integer("use_value2"));
    healParty(account, pulses * firewood.number("use_value1"));
}

}

void leaveRelic(proto::savedEvent& event, Relic relic, bool isFinal) {
    event.relics.edit().push_back({.id = static_cast<int>(relic), .fin = 0, .is_final = isFinal});
}

// The percentage is of the hero's hp attribute, not of the health left: 10 percent of 1000 plus 50
// flat adds 150. A slot at 0 is skipped, so healing does not raise the fallen.
void healParty(Account& account, double percent, double flat) {
    for (const proto::heroInfo& hero : teamOf(account)) {
        auto& hp = openRun(account).hero_hp[static_cast<int>(hero.pos)];
        if (hp > 0) hp += std::llround(CombatAttr::getBodyAttr(hero)["hp"] * percent / 100 + flat);
    }
    pushParty(account);
}

void addDungeonRelics(Server& server) {
    server.on<proto::dungeon_get_relic_info>(showChest);
    server.on<proto::dungeon_get_relic>(take);
    server.on<proto::dungeon_remove_blood>(removeBlood);
    onItemUse(InfoItem::USE_TYPE::CAMPFIRE, rest);
}

}
