/*
 * Keeps the parameters sent by the server in one map by code and answers lookups from it, falling
 * back to the default in the sheet. A full query empties the map before filling it, while a push
 * changes just the codes it names and then announces the change. init() must run for pushes to
 * arrive.
 */
#include "model/params/info_params.h"

#include "model/load_then.h"
#include "net/connection.h"
#include "proto/params.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"

#include <map>

namespace InfoParams {
namespace {

constexpr int kTextType = 3;

std::map<std::string, Cell, std::less<>> values;

Row rowOf(std::string_view code) {
    return CsvParser::getFilteredData("gm_params", {{"code", code}});
}

void take(const proto::paramList& params) {
    for (const proto::paramInfo& param : params.list) {
        const Row row = rowOf(*param.code);
        // The sheet decides which of the two sent fields counts; a code without a row is taken as
        // a number.
        const bool isText = row && row.integer("type") == kTextType;
        values[param.code] = isText ? Cell(param.value_str.optional()) : Cell(param.value.optional());
    }
}

Cell valueOf(std::string_view code) {
    // A code sent without a value is stored as an absent cell, and falls through to the default as
    // if never sent.
    if (const auto sent = values.find(code); sent != values.end() && !sent->second.isAbsent()) return sent->second;
    const Row row = rowOf(code);
    return row ? row["default_value"] : Cell();
}

}

void init() {
    Connection::listen<proto::params_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::params_query{}, loadThen(onQuery, onSuccess), onFailure);
}

void onQuery(const proto::paramList& all) {
    values.clear();
    take(all);
}

void sync(const proto::paramList& changed) {
    take(changed);
    ManagerInfo::dataChange(InfoParams::kTopic);
}

Field<std::int64_t> getValue(std::string_view code) {
    const Cell value = valueOf(code);
    if (!value.isNumber()) return {};
    return value.integer64();
}

std::string getText(std::string_view code) {
    return valueOf(code).text();
}

}
