/*
 * Mirrors the server's record of the player's variables, with values for this run beside it.
 * onQuery replaces the record and rebuilds the ignore marks from it; set changes the local copy
 * before the server answers, and forget empties all three stores.
 */
#include "model/vars/info_vars.h"

#include "base/json.h"
#include "model/load_then.h"
#include "net/connection.h"
#include "proto/vars.h"
#include "runtime/cell.h"
#include "runtime/time.h"

#include <map>

namespace InfoVars {
namespace {

constexpr int kIgnoreDays = 7;

proto::varsInfo variables;
std::map<int, double> ignoreTimes;
std::map<std::string, std::any> runValues;

}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::vars_query{}, loadThen(onQuery, onSuccess), onFailure);
}

void onQuery(const proto::varsInfo& record) {
    variables = record;
    // The record is whole: a mark that it lacks has gone, as after a relogin as another account.
    ignoreTimes.clear();
    if (!Cell::parse(*record.ignore_record).isSet()) return;
    const Value marks = Json::tryDecode(*record.ignore_record).value_or(Value());
    for (const auto& [index, time] : marks.members()) ignoreTimes[Cell(index).integer()] = time.number();
}

void forget() {
    variables = {};
    ignoreTimes.clear();
    runValues.clear();
}

Value get(std::string_view key) {
    return proto::getField(variables, key);
}

// An unchanged value sends nothing and calls neither callback.
void set(const std::string& key, const Value& value, OnSuccess onSuccess, OnError onFailure) {
    const Value before = get(key);
    if (before == value) return;
    proto::setField(variables, key, value);
    proto::vars_set request;
    proto::setField(request, key, value);
    Connection::request(request, onSuccess, [=](const std::string& err) {
        // Undone only if no later set has changed it: after 1 and then 2, a failure of the first
        // leaves 2.
        if (get(key) == value) proto::setField(variables, key, before);
        onFailure(err);
    });
}

// Positions count from 1, and season 2 continues after season 1: its position 1 gives FIRST_1_3 +
// 1.
std::optional<int> ignoreMarkOf(int season, int position) {
    if (position < 1) return std::nullopt;
    if (season == 1 && position <= IGNORE::FIRST_1_3) return position;
    if (season == 2 && position <= IGNORE::FIRST_2_4 - IGNORE::FIRST_1_3) return IGNORE::FIRST_1_3 + position;
    return std::nullopt;
}

// The mark appears only with the reply, at the time the server gives.
void setIgnore(int index) {
    const auto mark = [index](const auto& reply) { ignoreTimes[index] = static_cast<double>(*reply.time); };
    Connection::request(proto::vars_set_ignore{.index = index}, mark, {});
}

// A mark from day 10 holds through day 16, as 17 is not below 10 + 7.
bool checkIgnore(int index) {
    const auto mark = ignoreTimes.find(index);
    return mark != ignoreTimes.end() && Time::getToday() < Time::getDay(mark->second) + kIgnoreDays;
}

void setLocal(const std::string& key, std::any value) {
    runValues[key] = std::move(value);
}

std::any getLocal(const std::string& key) {
    const auto found = runValues.find(key);
    return found != runValues.end() ? found->second : std::any();
}

}
