/*
 * Keeps the saved loadouts in one store: a query's reply replaces its content, a push merges into
 * it, and the slot list is read from it for a hero's class. Saving and renaming only send requests
 * and do not touch the store themselves.
 */
#include "model/armory/info_armory.h"

#include "model/card/info_card.h"
#include "model/consume/info_consume.h"
#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "model/load_then.h"
#include "model/record_store.h"
#include "net/connection.h"
#include "runtime/manager_info.h"

namespace InfoArmory {
namespace {

constexpr int kSavedPositions = 4;
constexpr int kSavedCardPos = 1;

RecordStore<proto::armoryInfo> loadouts;

int classOf(const proto::heroInfo& hero) {
    return InfoHero::getJob(hero).integer("class");
}

}

void init() {
    Connection::listen<proto::armory_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::armory_query{}, loadThen(onQuery, onSuccess), onFailure);
}

void onQuery(const proto::armoryList& loaded) {
    loadouts.replace(loaded.list);
}

void sync(const proto::armory_sync& push) {
    loadouts.merge(push.list);
    // Told after the merge, so that whoever reads the list in answer sees the new records.
    ManagerInfo::dataChange(InfoArmory::kTopic);
}

void save(int index, const proto::heroInfo& hero, OnSuccess onSuccess, OnError onFailure) {
    // A position with nothing worn is sent as id 0, so a save covers bare positions too.
    const auto idOf = [](const auto& worn) { return worn ? *worn->id : 0; };
    proto::armory_save request{.index = index, .hero_class = classOf(hero)};
    for (int pos = 1; pos <= kSavedPositions; ++pos) request.equip[pos] = idOf(InfoEquip::getEquipOnHero(hero.id, pos));
    request.card = idOf(InfoCard::getCardOnHero(hero.id, kSavedCardPos));
    Connection::request(request, onSuccess, onFailure);
}

void setName(int index, const proto::heroInfo& hero, const std::string& name, OnSuccess onSuccess, OnError onFailure) {
    const proto::armory_set_name request{.index = index, .hero_class = classOf(hero), .name = name};
    Connection::request(request, onSuccess, onFailure);
}

std::vector<Slot> getList(const proto::heroInfo& hero) {
    const Row step = InfoConsume::getArmoryAmount();
    const int heroClass = classOf(hero);
    std::vector<Slot> slots;
    for (int index = 1; index <= step.integer("show_num"); ++index) {
        const auto isThere = [&](const proto::armoryInfo& saved) {
            return saved.hero_class == heroClass && saved.armory_index == index;
        };
        // With `show_num` 5 and `num` 3, slots 1 to 3 are looked up and 4 and 5 are marked closed
        // without a search. An open slot that has no saved record still gets its entry, which
        // keeps place `index - 1` in the result true for each index.
        slots.push_back(index <= step.integer("num") ? Slot{.info = loadouts.findIf(isThere)} : Slot{.closed = true});
    }
    return slots;
}

}
