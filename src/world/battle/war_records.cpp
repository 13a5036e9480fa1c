/*
 * Keeps a battle's message log and measures how much time its calculations take. The log collects
 * entries only between logStart and logStop, which reduces them to a digest. The benchmark needs
 * internal::startBenchmark first, as later figures are relative to that moment.
 */
#include "base/json.h"
#include "base/md5.h"
#include "base/value.h"
#include "engine/clock.h"
#include "runtime/localization.h"
#include "runtime/log.h"
#include "runtime/string_util.h"
#include "world/battle/war_internal.h"
#include "world/map/map_frame_manager.h"

#include <cmath>

namespace WarMachine {
namespace {

std::vector<LogEntry> entries;

std::optional<double> startedAt;
double updateTime = 0;

/// The milliseconds of the map clock, the battle's updates and its buffs, for each of `seconds`.
std::string timesPer(double seconds) {
    // Half a second of work spread over 10 seconds gives 50; fractions are cut off.
    const auto milliseconds = [seconds](double time) { return numberText(std::floor(time / seconds * 1000)); };
    return fmt::format("{}/{}/{}", milliseconds(MapFrameManager::getTimeUsed()), milliseconds(updateTime),
                       milliseconds(buffTime()));
}

}

void logStart() {
    internal::state().log_on = true;
    entries.clear();
}

void log(std::string message) {
    if (log_on()) entries.push_back({frame(), std::move(message)});
}

const std::vector<LogEntry>& getLog() {
    return entries;
}

void logStop() {
    // A second stop, or one without a start, ends here and prints nothing.
    if (!std::exchange(internal::state().log_on, false)) return;
    Value list = Value::array();
    for (const LogEntry& entry : std::exchange(entries, {})) {
        Value record = Value::object();
        record.set("frame", entry.frame);
        record.set("message", entry.message);
        list.push(std::move(record));
    }
    // Only the digest is printed, so two runs can be compared: the same frames and messages in the
    // same order give the same text.
    Log::print("battle log {}", Md5::hex(Json::encode(list)));
}

void internal::startBenchmark() {
    startedAt = engine::clock::monotonic();
    updateTime = 0;
    internal::state().buffTime = 0;
    MapFrameManager::markTimeUsed();
}

void internal::addUpdateTime(double seconds) {
    updateTime += seconds;
}

std::string getBenchmark() {
    const double elapsed = startedAt ? engine::clock::monotonic() - *startedAt : 0;
    // Returns an empty text before the benchmark or the first frame, which also keeps timesPer
    // from dividing by zero.
    if (elapsed <= 0 || frame() <= 0) return {};
    // The first figure divides by battle time, derived from the frame count, the second by real
    // time elapsed.
    return StringUtil::replaceTag(getSrcText("总运算/逻辑/buff 每帧:{1} 每秒:{2}"),
                                  {{"1", timesPer(frame() / FrameLooper::kFramesPerSecond)}, {"2", timesPer(elapsed)}});
}

}
