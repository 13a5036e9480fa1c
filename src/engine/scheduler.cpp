#include "engine/scheduler.h"

#include <algorithm>
#include <vector>

#include "base/error.h"
#include "engine/internal/time.h"

namespace engine::Scheduler {
namespace {

struct Timer {
    int id = 0;
    double interval;
    bool repeats;
    Callback<void(double)> function;
    double sinceCall = 0;
    /// How late the last call was, so that the calls keep their pace.
    double lateness = 0;
    /// A cancelled timer keeps its place, and its id for the search, until the array is tidied.
    bool isCancelled = false;
};

/// In the order they were set, which is that of their rising ids. A frame walks them in one sweep over the array; a
/// cancelled one is only marked, and goes when no walk is under way.
std::vector<Timer> timers;
int lastId = 0;
int cancelled = 0;
int walks = 0;
long long passCount = 0;

int add(Timer timer) {
    timer.id = ++lastId;
    timers.push_back(std::move(timer));
    return lastId;
}

/// Drops the cancelled timers, unless a walk is under way.
void tidy() {
    if (walks > 0 || cancelled == 0) return;
    std::erase_if(timers, [](const Timer& timer) { return timer.isCancelled; });
    cancelled = 0;
}

std::vector<Timer>::iterator find(int id) {
    const auto found = std::ranges::lower_bound(timers, id, {}, &Timer::id);
    return found != timers.end() && found->id == id && !found->isCancelled ? found : timers.end();
}

void advanceTimer(std::size_t index, double seconds) {
    Timer& timer = timers[index];
    timer.sinceCall += seconds;
    if (!hasReached(timer.sinceCall + timer.lateness, timer.interval)) return;
    timer.lateness = std::min(timer.sinceCall + timer.lateness - timer.interval, timer.interval);
    const double passed = std::exchange(timer.sinceCall, 0);
    if (!timer.repeats) {
        const auto function = timer.function;
        cancel(timer.id);
        protect([&] { function(passed); });
        return;
    }
    // The call may add timers, which moves the array; a callback holds its own function while that runs, so nothing
    // of the array is used once the call has begun.
    protect([&] { timers[index].function(passed); });
}

}

int everyFrame(Callback<void(double)> function) {
    return every(0, std::move(function));
}

int every(double seconds, Callback<void(double)> function) {
    return add({.interval = seconds, .repeats = true, .function = std::move(function)});
}

int after(double seconds, Callback<void()> function) {
    return add({.interval = seconds, .repeats = false, .function = std::move(function)});
}

void cancel(int id) {
    if (id <= 0) return;
    const auto found = find(id);
    if (found == timers.end()) return;
    found->isCancelled = true;
    ++cancelled;
    // The function goes only once the array is whole again: what it holds may cancel timers as it dies.
    const auto dying = std::move(found->function);
    found->function = {};
    tidy();
}

bool isSet(int id) {
    return id > 0 && find(id) != timers.end();
}

int count() {
    return static_cast<int>(timers.size()) - cancelled;
}

std::optional<double> nextOnce() {
    std::optional<double> soonest;
    for (const Timer& timer : timers) {
        const double left = timer.interval - timer.sinceCall - timer.lateness;
        if (!timer.isCancelled && !timer.repeats && (!soonest || left < *soonest)) soonest = std::max(left, 0.0);
    }
    return soonest;
}

void cancelAll() {
    std::vector<Timer> dropped;
    dropped.swap(timers);
    cancelled = 0;
    // A walk under way finds the array empty and ends.
}

long long passes() {
    return passCount;
}

void advance(double seconds) {
    ++passCount;
    const int newest = lastId;
    ++walks;
    // What is added comes after, with a higher id, and waits for the next pass.
    for (std::size_t index = 0; index < timers.size() && timers[index].id <= newest; ++index) {
        if (!timers[index].isCancelled) advanceTimer(index, seconds);
    }
    --walks;
    tidy();
}

}
