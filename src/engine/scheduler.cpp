#include "engine/scheduler.h"

#include <algorithm>
#include <map>
#include <ranges>

#include "base/error.h"
#include "engine/internal/time.h"

namespace engine::Scheduler {
namespace {

struct Timer {
    double interval;
    bool repeats;
    Callback<void(double)> function;
    double sinceCall = 0;
    /// How late the last call was, so that the calls keep their pace.
    double lateness = 0;
};

/// Ids rise, so this is the order in which they were set.
std::map<int, Timer> timers;
int lastId = 0;
/// Counts the timers taken out, so that a walk knows when its place may have gone.
long long removals = 0;
long long passCount = 0;

int add(Timer timer) {
    timers.emplace(++lastId, std::move(timer));
    return lastId;
}

void advanceTimer(int id, Timer& timer, double seconds) {
    timer.sinceCall += seconds;
    if (!hasReached(timer.sinceCall + timer.lateness, timer.interval)) return;
    timer.lateness = std::min(timer.sinceCall + timer.lateness - timer.interval, timer.interval);
    const double passed = std::exchange(timer.sinceCall, 0);
    const auto function = timer.function;
    if (!timer.repeats) cancel(id);
    protect([&] { function(passed); });
}

}

int everyFrame(Callback<void(double)> function) {
    return every(0, std::move(function));
}

int every(double seconds, Callback<void(double)> function) {
    return add({seconds, true, std::move(function)});
}

int after(double seconds, Callback<void()> function) {
    return add({seconds, false, std::move(function)});
}

void cancel(int id) {
    // The function goes only once the map is whole again: what it holds may cancel timers as it dies.
    const auto removed = timers.extract(id);
    if (removed) ++removals;
}

int count() {
    return static_cast<int>(timers.size());
}

std::optional<double> nextOnce() {
    std::optional<double> soonest;
    for (const Timer& timer : std::views::values(timers)) {
        const double left = timer.interval - timer.sinceCall - timer.lateness;
        if (!timer.repeats && (!soonest || left < *soonest)) soonest = std::max(left, 0.0);
    }
    return soonest;
}

void cancelAll() {
    ++removals;
    std::map<int, Timer>().swap(timers);
}

long long passes() {
    return passCount;
}

void advance(double seconds) {
    ++passCount;
    const int newest = lastId;
    for (auto next = timers.begin(); next != timers.end() && next->first <= newest;) {
        const int id = next->first;
        const long long before = removals;
        advanceTimer(id, next->second, seconds);
        // What is added comes after, with a higher id: unless a timer was taken out, the walk's place still stands.
        next = removals == before ? std::next(next) : timers.upper_bound(id);
    }
}

}
