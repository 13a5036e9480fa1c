/*
 * Gathers timings in milliseconds and condenses every full batch into two running means, one of
 * the batch averages and one of their spreads. `add` drives the rest: it compacts and reports when
 * the day changes, and compacts and saves when a batch is full. The state is global to the
 * process; `init` restores it from the saved record.
 */
#include "runtime/lag_record.h"

#include "base/json.h"
#include "engine/files.h"
#include "runtime/log.h"
#include "runtime/math_util.h"
#include "runtime/ta_helper.h"
#include "runtime/time.h"

#include <numeric>

namespace LagRecord {
namespace {

constexpr const char* kFileName = "lag_record.txt";
constexpr std::size_t kBatchSize = 100;

// Keeps sum and count rather than the mean, so it can be saved and continued: 40 and 60 give 100
// over 2, a mean of 50. Before the first value the mean is 0.
struct RunningMean {
    double total = 0;
    std::int64_t count = 0;

    void add(double value) {
        total += value;
        ++count;
    }
    double mean() const { return count == 0 ? 0 : total / static_cast<double>(count); }
};

std::optional<std::int64_t> day;
std::vector<double> samples;
RunningMean batchMeans;
RunningMean batchSpreads;

}

void init() {
    const auto text = engine::files::read(engine::files::writableFolder() + kFileName);
    const Value saved = Json::tryDecode(text.value_or("")).value_or(Value());
    // A missing or unreadable record leaves the state as it is.
    if (!saved.isObject()) return;
    day = saved["day"].isNumber() ? std::optional(saved["day"].integer()) : std::nullopt;
    samples.clear();
    for (const Value& sample : saved["lagStack"].items()) samples.push_back(sample.number());
    batchMeans = {saved["avrTotal"].number(), saved["avrCount"].integer()};
    batchSpreads = {saved["varTotal"].number(), saved["varCount"].integer()};
}

void reset() {
    day.reset();
    samples.clear();
    batchMeans = {};
    batchSpreads = {};
}

void add(double milliseconds) {
    const int today = Time::getToday();
    // Tested before the new sample is stored, so that the old day's samples are condensed without
    // it.
    if (day && *day != today) {
        compact();
        track();
    }
    day = today;
    samples.push_back(milliseconds);
    if (samples.size() >= kBatchSize) {
        compact();
        flush();
    }
}

void compact() {
    if (samples.empty()) return;
    const double mean = average::arithmetic(samples);
    // Emptying `samples` here keeps a batch from being counted twice. A short batch weighs as much
    // as a full one.
    std::vector<double> deviations = std::exchange(samples, {});
    for (double& deviation : deviations) deviation -= mean;
    batchMeans.add(mean);
    batchSpreads.add(average::quadratic(deviations));
}

void track() {
    // Nothing is sent while either mean is 0, as before the first batch.
    if (batchMeans.mean() == 0 || batchSpreads.mean() == 0) return;
    TaHelper::taTrack("daily_lag", Value::object({{"average", batchMeans.mean()}, {"variance", batchSpreads.mean()}}));
}

void flush() {
    Value record = Value::object({{"lagStack", Value::Array(samples.begin(), samples.end())},
                                  {"lagTotal", std::accumulate(samples.begin(), samples.end(), 0.0)},
                                  {"lagCount", samples.size()},
                                  {"avrTotal", batchMeans.total},
                                  {"avrCount", batchMeans.count},
                                  {"varTotal", batchSpreads.total},
                                  {"varCount", batchSpreads.count}});
    if (day) record.set("day", *day);
    const std::string text = Json::encode(record);
    Log::print("{}", text);
    std::ignore = engine::files::write(kFileName, text); // the figures are not worth a message
}

}
