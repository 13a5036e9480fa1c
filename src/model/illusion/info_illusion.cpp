/*
 * Holds the equip ids of the unlocked looks in one set and filters the "illusion" sheet by it and
 * by the class of a piece. A query fills the set and a push widens it and announces the change.
 */
#include "model/illusion/info_illusion.h"

#include "model/equip/info_equip.h"
#include "model/load_then.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"

#include <set>

namespace InfoIllusion {
namespace {

std::set<std::int64_t> unlocked;

}

void init() {
    Connection::listen<proto::illusion_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::illusion_query{}, loadThen(onQuery, onSuccess), onFailure);
}

void onQuery(const proto::illusionList& loaded) {
    // The reply replaces the whole set while a push only adds, so an id leaves the set only by a
    // new query.
    unlocked = {loaded.list.begin(), loaded.list.end()};
}

void sync(const proto::illusion_sync& push) {
    unlocked.insert(push.list.begin(), push.list.end());
    ManagerInfo::dataChange(InfoIllusion::kTopic);
}

void doIllusion(EquipId equip_id, int illusion_id, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::illusion_do{.equip_id = equip_id, .illusion_id = illusion_id}, onSuccess, onFailure);
}

std::vector<Row> getIllusionList(const proto::equipInfo& piece) {
    std::vector<Row> looks = CsvParser::getCsvList("illusion");
    // The set is keyed by the look's `equip_id`, not by the id of its "illusion" row.
    std::erase_if(looks,
                  [&](const Row& look) { return !suits(look, piece) || !unlocked.contains(look.integer("equip_id")); });
    return looks;
}

bool suits(const Row& look, const proto::equipInfo& piece) {
    const Row shown = CsvParser::getCsvData("equip", look["equip_id"]);
    // `shown` is tested before its class is read, so a look without an equip row is refused.
    return look.integer("is_close") != 1 && shown && shown["class"] == InfoEquip::getRow(piece)["class"];
}

}
