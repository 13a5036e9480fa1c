/*
 * Works out when timed resets fall and what a manual refresh costs, from sheet rows grouped by
 * type. Most time queries turn each row into its coming moment, then take the earliest, compare
 * two of them or find the place in the cycle. Schedules, descriptions and costs are read on first
 * use and kept; the first two can be dropped, while the costs stay for the life of the process.
 */
#include "runtime/refresh_manager.h"

#include "base/checked_math.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/sheet_util.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace RefreshManager {
namespace {

/// The column `time_type`. Any other value is a fixed interval.
enum TimeType { kWeekly = 1, kMonthly = 2, kFirstMonday = 3 };

using RowsByType = std::map<int, std::vector<Row>>;

/// Kept apart from the schedules, which outlive a change of language.
std::optional<RowsByType> descriptions;

RowsByType groupByType(std::string_view sheet) {
    RowsByType groups;
    for (const Row& row : CsvParser::getCsvList(sheet)) groups[row.integer("type")].push_back(row);
    return groups;
}

/// Read once for the whole run.
std::optional<RowsByType> scheduleRows;

// The reference, like those that rowsOf hands out, is valid only until forgetSchedules runs.
const RowsByType& schedules() {
    if (!scheduleRows) scheduleRows = groupByType("refresh");
    return *scheduleRows;
}

const std::vector<Row>& rowsOf(int type) {
    const auto found = schedules().find(type);
    if (found == schedules().end()) fail("the sheet \"refresh\" has no row of type {}", type);
    return found->second;
}

double nextMoment(const Row& row, double time, double zone) {
    // The calendar helpers count in local seconds, so the zone is added here and taken off each
    // result. Fractions of a second are dropped first.
    const double local = std::floor(time) + zone;
    const double start = row.number("start_time");
    switch (row.integer("time_type")) {
    case kWeekly: return Time::getNextMomentWeek(local, start) - zone;
    case kMonthly: return Time::getNextMomentMonth(local, start, zone) - zone;
    default: return Time::getNextMomentInterval(local, row.number("interval"), start) - zone;
    }
}

/// Only sections know the first Monday, and take this month's whether it has passed or not.
double sectionMoment(const Row& row, double time, double zone) {
    if (row.integer("time_type") != kFirstMonday) return nextMoment(row, time, zone);
    return Time::getFirstWeekTimeInMonth(time) + row.number("start_time");
}

/// By type, then by the number of the refresh.
std::map<int, std::map<int, Row>> loadCosts() {
    std::map<int, std::map<int, Row>> costs;
    // If a type repeats a refresh number, the later row replaces the earlier one.
    for (const Row& row : CsvParser::getCsvList("refresh_cost")) costs[row.integer("type")][row.integer("times")] = row;
    return costs;
}

std::vector<Material> materialsOf(const Row& cost) {
    std::vector<Material> materials;
    for (const Row& entry : SheetUtil::getColumnList(cost, {"mat_id_", "mat_num_"}, {"base_id", "num"})) {
        materials.push_back({entry.integer("base_id"), entry.integer("num")});
    }
    return materials;
}

}

std::vector<Row> getRefreshMoments(int type) {
    return schedules().contains(type) ? rowsOf(type) : std::vector<Row>();
}

double getNextTime(int type, double time, double zone) {
    // The list is never empty, since rowsOf fails for a type without rows; the minimum of an empty
    // range would be undefined.
    return std::ranges::min(getMoments(type, time, zone));
}

std::vector<double> getMoments(int type, double time, double zone) {
    std::vector<double> moments;
    for (const Row& row : rowsOf(type)) moments.push_back(nextMoment(row, time, zone));
    return moments;
}

bool checkTimePassed(int type, double now, double before, double zone) {
    // The following reset moves on only when one has been passed. With resets at 100 and 200,
    // going from 90 to 100 compares 100 with 200 and is true; going from 100 to 150 compares 200
    // with itself and is false.
    return getNextTime(type, before, zone) < getNextTime(type, now, zone);
}

int checkTimePassedDays(int type, double now, double before, double zone) {
    const double apart = getNextTime(type, now, zone) - getNextTime(type, before, zone);
    // This counts days, not resets: passing the one reset of a weekly type gives 7.
    return wholeWithinInt(std::floor(apart / Time::SECONDS_PER_DAY));
}

Section getSection(int type, double time, double zone) {
    std::vector<double> moments;
    for (const Row& row : rowsOf(type)) moments.push_back(sectionMoment(row, time, zone));
    const auto coming = std::ranges::min_element(moments);
    // The current section is the row before the one that comes next, so the zero-based index of
    // the coming row is already the number wanted. Moments 500, 200, 300 give section 1; 100, 200,
    // 300 wrap round to section 3. This relies on the rows standing in cycle order, and a type
    // with a single row is always in section 1.
    const auto rowBefore = coming == moments.begin() ? std::ssize(moments) : coming - moments.begin();
    return {static_cast<int>(rowBefore), *coming, moments.back(), moments};
}

bool checkOpenTime(int type, double time, double zone) {
    return getSection(type, time, zone).section == 1;
}

int getSharp(int type, double time, double zone) {
    const Row& row = rowsOf(type).front();
    const double local = std::floor(time) + zone;
    const double start = row.number("start_time");
    switch (row.integer("time_type")) {
    case kWeekly: return Time::getSharpWeek(local, start);
    case kMonthly: return Time::getSharpMonth(local, start, zone);
    default: return Time::getSharpInterval(local, row.number("interval"), start);
    }
}

Cost get(int costType, int times) {
    static const auto costs = loadCosts();
    const auto ofType = costs.find(costType);
    if (ofType == costs.end()) fail("the sheet \"refresh_cost\" has no row of type {}", costType);
    const int highest = ofType->second.rbegin()->first;
    // With rows 1 to 5, refresh 8 uses row 5. A gap in the numbers, or a number below the first
    // row, fails on the next line.
    const auto row = ofType->second.find(std::min(highest, times));
    if (row == ofType->second.end()) fail("the sheet \"refresh_cost\" lacks refresh {} of type {}", times, costType);
    // The final row leaves the materials absent, which differs from an empty list: that would be a
    // refresh that needs no materials.
    if (row->second.integer("fin") == 1) return {.highestTimes = highest};
    return {materialsOf(row->second), highest};
}

std::string getDesc(int type, std::optional<int> index) {
    if (!descriptions) descriptions = groupByType("refresh");
    const auto& rows = (*descriptions)[type];
    // Without an index, three rows give position 3, the last. An unknown type gets an empty group
    // and so position 0, which leads to the fallback text rather than an error.
    const auto position = index.value_or(std::ssize(rows));
    if (position < 1 || position > std::ssize(rows)) return getSrcText("未找到刷新配置");
    return checkedAt(rows, position - 1).text("desc");
}

void clearCache() {
    descriptions.reset();
}

void forgetSchedules() {
    clearCache();
    scheduleRows.reset();
}

}
