/*
 * Keeps one record per feature, filled whole by a query and patched by pushes, and works out from
 * the "function_open" table which features are open. The two are independent: openness is computed
 * anew at each call from the building, item, dungeon and params models, while a record only tells
 * whether the feature was introduced. The guide list joins both.
 */
#include "model/user/info_function.h"

#include "model/building/info_building.h"
#include "model/dungeon/dungeon_where.h"
#include "model/item/info_item.h"
#include "model/load_then.h"
#include "model/params/info_params.h"
#include "model/record_store.h"
#include "net/connection.h"
#include "proto/function.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"

namespace InfoFunction {
namespace {

// Also the order in which getGuideList returns the rows.
constexpr int kIntroduced[] = {10010, 10020, 10030, 10040, 10050, 10060, 10070, 10080, 10500};

RecordStore<proto::functionInfo, &proto::functionInfo::tag> records;

// All conditions must hold. A column that is not set asks for nothing, so a row with none of them
// set is open.
bool meetsConditions(const Row& row) {
    if (row.isSet("need_building_id") && !InfoBuilding::getBuildingFin(row.integer("need_building_id"))) return false;
    if (row.isSet("permit_item") && InfoItem::getNum(row.integer("permit_item")) < 1) return false;
    if (row.isSet("need_abyss_layer") && InfoDungeon::getAbyssMaxLayer() < row.integer("need_abyss_layer")) {
        return false;
    }
    return !row.isSet("params_code") || InfoParams::getValue(row.text("params_code")) == 1;
}

}

void init() {
    Connection::listen<proto::function_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::function_query{}, loadThen(onQuery, onSuccess), onFailure);
}

void onQuery(const proto::functionList& all) {
    records.replace(all.list);
}

void sync(const proto::functionList& changed) {
    ManagerInfo::dataChange(InfoFunction::kTopic, records.merge(*changed.list));
}

Row checkFuncOpen(int id) {
    const Row row = CsvParser::findCsvData("function_open", id);
    return row && meetsConditions(row) ? row : Row();
}

std::vector<Row> getGuideList() {
    std::vector<Row> due;
    for (const int id : kIntroduced) {
        const auto record = records.find(id);
        // A feature without a record is skipped as well, so nothing is due while the store is
        // empty.
        if (!record || record->guided.optional() != 0) continue;
        if (const Row row = checkFuncOpen(id); row && row.isSet("open_drama")) due.push_back(row);
    }
    return due;
}

// Until the push arrives, getGuideList still returns the features reported here.
void setGuided(const std::vector<int>& tags, OnSuccess onSuccess, OnError onFailure) {
    proto::function_guide request;
    auto& entries = request.tag_arr.edit();
    for (const int tag : tags) entries.push_back({.tag = tag});
    Connection::request(request, onSuccess, onFailure);
}

}
