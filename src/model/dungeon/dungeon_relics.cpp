/*
 * Places the relics that lie at the events of the current map and takes them by asking the server.
 * addRelicAll starts a map afresh, while addRelic goes on after the event's `relicIndex`, so a
 * relic pushed later appears without the earlier ones being shown twice. A relic is marked taken
 * only on the server's word: a reply, a push, or a refusal saying that it was taken before. A
 * relic that leads into a gap stage goes through openGap, which has the gap's maps built during
 * the transition.
 */
#include "model/dungeon/dungeon_events.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_services.h"
#include "model/dungeon/dungeon_state.h"
#include "model/dungeon/run.h"
#include "model/mirror/info_mirror.h"
#include "model/params/info_params.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/notify.h"
#include "runtime/ports/map_state.h"
#include "runtime/time.h"
#include "ui/transition.h"

#include <cmath>
#include <string_view>

namespace InfoDungeon {
namespace {

/// Null when the current map has no such relic.
proto::relicInfo* findRelic(int eventIndex, int relicIndex) {
    // The pointer leads into the event's vector, so it must not be kept across a push_back such as
    // the one in onRelicAdded.
    const auto event = findEventInfo(eventIndex);
    if (!event || relicIndex < 1 || relicIndex > std::ssize(event->relics)) return nullptr;
    return &event->relics[relicIndex - 1];
}

// A time of 0 means that the relic does not run out; any other time has to lie in the future.
bool isDue(const proto::relicInfo& relic) {
    return relic.fin == 0 && (relic.time == 0 || relic.time > Time::now());
}

// Gap portals stay hidden unless the parameter "dungeon_gap" is 1. addRelic passes over them, but
// they keep their index.
bool isClosedPortal(const proto::relicInfo& relic) {
    return CsvParser::getCsvData("relic", relic.id).integer("type") == RelicType::GAP &&
           InfoParams::getValue("dungeon_gap") != 1;
}

void showHeal(const Row& orb) {
    ports::showHeal(orb.text("hero_effect"), [orb](double maxHp, double orbBonus) {
        // Percentages are of the hero's maximum. With 1000 health, an orb of 10 percent plus 50
        // gives 150; a mirror of 5 percent plus 0 makes it 200, and an orb bonus of 20 percent
        // 240. Fractions are dropped only at the end.
        double heal = maxHp * orb.number("value1") / 100 + orb.number("value2");
        if (const Row mirror = InfoMirror::getCurrent(InfoMirror::kRelicHeal))
            heal += maxHp * mirror.number("value1") / 100 + mirror.number("value2");
        return std::floor(heal * (1 + orbBonus / 100));
    });
}

void openGap(const proto::relicTaken& reply, const OnRelic& onBuilt) {
    const Title title = getTitle(TYPE::STAGE, reply.gap_id);
    Transition::setTitle(title.title, title.subtitle);
    // The maps are swapped inside the transition's callback, and the caller hears of it after
    // that, so `onBuilt` already finds the gap as the current map.
    Transition::leave([=] {
        makeGapMaps(reply);
        onBuilt(reply);
    });
}

void onRelicAdded(const proto::dungeon_relic_add& push) {
    // A relic for another map, or for an event that this map does not have, is dropped here.
    const auto event = push.map_index == getMapIndex() ? findEventInfo(push.event_index) : nullptr;
    if (!event) return;
    // Has to be appended before addRelic, which places what lies beyond `relicIndex`: with three
    // relics handled, the new one is the fourth and the only one placed.
    event->relics.push_back(push.relic);
    addRelic(push.event_index, true);
}

/// Marks a relic of the current map taken and takes it off the map.
void finishRelic(int eventIndex, int relicIndex) {
    proto::relicInfo* relic = findRelic(eventIndex, relicIndex);
    if (!relic) return;
    relic->fin = 1;
    ports::removeRelic(eventIndex, relicIndex);
}

void onRelicFinished(const proto::dungeon_relic_fin& push) {
    if (push.map_index == getMapIndex()) finishRelic(push.event_index, push.relic_index);
}

/// The server's word for a relic that it holds taken already.
constexpr std::string_view kTakenAlready = "dungeon_event_done";

/// A refusal because the relic is taken already means that the server took it on a request whose reply was lost on a
/// cut line: it is gone here too, so that the player is not left before a chest that can never be opened.
OnError finishingIfTaken(int eventIndex, int relicIndex, OnError onFailure) {
    return [=](const std::string& err) {
        // The caller hears of the refusal first and the relic goes afterwards, so `onFailure` can
        // still find it as it was.
        if (onFailure) onFailure(err);
        if (err == kTakenAlready) finishRelic(eventIndex, relicIndex);
    };
}

}

void listenToRelics() {
    Connection::listen<proto::dungeon_relic_add>(onRelicAdded);
    Connection::listen<proto::dungeon_relic_fin>(onRelicFinished);
}

void addRelicAll() {
    floors().finalRelics.clear();
    // Event indices have no holes, so the first one that is not found ends the map.
    for (int eventIndex = 1; const auto event = findEventInfo(eventIndex); ++eventIndex) {
        // Back to 0, so that addRelic goes through the event's relics from the first one again.
        event->relicIndex = 0;
        addRelic(eventIndex, false);
    }
}

void addRelic(int eventIndex, bool isNew) {
    const auto event = findEventInfo(eventIndex);
    if (!event || event->relicIndex >= std::ssize(event->relics)) return;
    // Places are asked for all relics of the event, including those already taken, so each keeps
    // the spot of its index: with the first one taken, the second still lies at places[1].
    const auto places = ports::relicPlaces(event->data, event->seed, event->relics.size());
    for (int index = event->relicIndex + 1; index <= std::ssize(event->relics); ++index) {
        const proto::relicInfo& relic = event->relics[index - 1];
        if (isDue(relic) && relic.is_final == 1) {
            addFinalRelic(eventIndex, index);
        } else if (isDue(relic) && !isClosedPortal(relic)) {
            // Leaves `relicIndex` at the relic before, so the next call tries this one again.
            if (index > std::ssize(places)) return;
            ports::showRelic(relic, eventIndex, index, places[index - 1], isNew);
        }
        // Moves on for relics that are not shown too; those taken, run out or closed are not
        // looked at again until addRelicAll resets the count.
        event->relicIndex = index;
    }
}

std::optional<proto::relicInfo> getRelicData(int eventIndex, int relicIndex) {
    const proto::relicInfo* relic = findRelic(eventIndex, relicIndex);
    return relic ? std::optional(*relic) : std::nullopt;
}

std::optional<int> getRelicID(int eventIndex, int relicIndex) {
    const proto::relicInfo* relic = findRelic(eventIndex, relicIndex);
    return relic ? std::optional(toInteger(relic->id)) : std::nullopt;
}

void addFinalRelic(int eventIndex, int relicIndex) {
    // One final relic for each event: a later one replaces the earlier. The table belongs to
    // floors(), so a gap has its own.
    floors().finalRelics[eventIndex] = relicIndex;
    ports::refreshGladiator(eventIndex);
}

std::optional<proto::relicInfo> getFinalRelic(int eventIndex) {
    const auto found = floors().finalRelics.find(eventIndex);
    if (found == floors().finalRelics.end()) return {};
    auto relic = getRelicData(eventIndex, found->second);
    // The index is set on the copy to the relic's position, which getRelic compares with the one
    // being taken.
    if (relic) relic->index = found->second;
    return relic;
}

void removeFinalRelic(int eventIndex) {
    floors().finalRelics.erase(eventIndex);
}

void getRelicInfo(int eventIndex, int relicIndex, Callback<void(const proto::eventLoot&)> onSuccess,
                  OnError onFailure) {
    const proto::dungeon_get_relic_info request{
        .map_index = getMapIndex(), .event_index = eventIndex, .relic_index = relicIndex};
    Connection::request(request, onSuccess, finishingIfTaken(eventIndex, relicIndex, onFailure));
}

void getRelic(int eventIndex, int relicIndex, const std::optional<std::vector<proto::lootSlot>>& bag, OnRelic onSuccess,
              OnError onFailure) {
    const auto event = getEventInfo(eventIndex);
    // The relic has to exist: an unknown event comes back from getEventInfo with no relics, which
    // leaves nothing to index.
    const Row row = CsvParser::getCsvData("relic", checkedAt(event->relics, relicIndex - 1).id);
    const auto prize = getFinalRelic(eventIndex);
    // Whether it is the final relic is settled before the request, since the table may have
    // changed by the time of the reply. The event is held by reference, so the mark reaches the
    // right one even if the current map is another by then.
    const auto taken = [=, isFinal = prize && prize->index == relicIndex](const proto::relicTaken& reply) {
        if (row.integer("type") == RelicType::BLOOD) showHeal(row);
        checkedAt(event->relics, relicIndex - 1).fin = 1;
        if (isFinal) ports::refreshGladiator(eventIndex);
        // Entering a gap ends the handling here: openGap calls `onSuccess` itself once the maps
        // are built, and the guide's event is not sent.
        if (Cell::parse(*reply.gap_id).isSet()) return openGap(reply, onSuccess);
        onSuccess(reply);
        notify::dispatch(InfoDungeon::kGuideRantile);
    };
    const proto::dungeon_get_relic request{.map_index = getMapIndex(),
                                           .event_index = eventIndex,
                                           .relic_index = relicIndex,
                                           .bag = bag,
                                           .state = DungeonState::getState()};
    Connection::request(request, taken, finishingIfTaken(eventIndex, relicIndex, onFailure));
}

void removeBlood(int eventIndex, OnSuccess onSuccess, OnError onFailure) {
    const auto removed = [=](const proto::dungeon_remove_blood::Reply& reply) {
        // The server decides which orbs are gone; relics of the event that its list does not name
        // stay.
        for (const proto::relicRef& orb : reply.list) {
            if (proto::relicInfo* relic = findRelic(eventIndex, orb.index)) relic->fin = 1;
            ports::removeRelic(eventIndex, orb.index);
        }
        onSuccess();
    };
    Connection::request(proto::dungeon_remove_blood{.map_index = getMapIndex(), .event_index = eventIndex}, removed,
                        onFailure);
}

}
