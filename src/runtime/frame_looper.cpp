#include "runtime/frame_looper.h"

#include "base/error.h"
#include "engine/clock.h"
#include "engine/node.h"
#include "engine/tween.h"
#include "runtime/config.h"
#include "runtime/log.h"
#include "runtime/node_watch.h"
#include "runtime/sound.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

namespace {

constexpr double kFrameSeconds = 1 / FrameLooper::kFramesPerSecond;
constexpr double kMostNormalFrames = 5;
constexpr double kMostStepFrames = 1000;

/// Shared by all clocks, so that an id is never taken for another's. Serial order is running order.
std::uint64_t lastSerial = 0;

/// The wall time that a tick may have used and still go on, when the share `due` of its frames is left.
double catchUpBudget(int displayLevel, double due) {
    switch (displayLevel) {
    case 0: return kFrameSeconds * (0.5 + due);
    case 1: return kFrameSeconds * (2 + due);
    case 2: return kFrameSeconds * (3 + 3 * due);
    default: return kFrameSeconds;
    }
}

struct Loop {
    const void* owner;
    Ref<Object> object;
    LoopFunction function;
};

struct Timeout {
    double countdown = 0;
    std::optional<NodeWatch> watch;
};

struct RunningTween {
    std::vector<double> values;
    std::optional<engine::Tween> motion;
    Callback<void()> onComplete;
    OnTweenUpdate onUpdate;
};

/// What `clear` resets.
struct State {
    std::map<std::uint64_t, std::shared_ptr<const Loop>> loops;
    /// The serials of each owner's loops, in running order: starting, stopping and clearing a loop look only there.
    std::unordered_map<const void*, std::vector<std::uint64_t>> loopsOf;
    std::map<std::uint64_t, std::shared_ptr<RunningTween>> tweens;
    LoopId tweenUpdater;
    std::set<std::string, std::less<>> pauseTags;
    std::map<std::string, double> ratios;
    double frame = 0;
    double frameSpeed = 1;
    int absoluteFrame = 0;
};

}

Object& LoopFunction::present(Object* owner) {
    if (!owner) fail("a method was started as a loop without its object");
    return *owner;
}

void LoopFunction::misfit() {
    fail("a method was started as a loop of an object of another class");
}

bool LoopFunction::operator==(const LoopFunction& other) const {
    return identity_.empty() ? call_ == other.call_ : identity_ == other.identity_;
}

/// Shared, so that a callback may drop the clock that is calling it. Whatever is removed is destroyed only once the
/// lists are in order again, since destructors call back in.
class FrameLooper::Core : public State {
public:
    MODE mode = MODE::NORMAL;
    Weak<engine::Node> owner;
    /// Replaced with the owner, which silences the one before.
    std::shared_ptr<const void> ownerToken;
    std::optional<double> timeUsed;

    /// Counts the loops taken out, so that a pass knows when its place in the list may have gone.
    std::uint64_t removals = 0;

    void clear() {
        ++removals;
        State dropped = std::exchange<State>(*this, {});
        for (auto& [serial, loop] : dropped.loops) keepWhileCalled(loop);
    }

    double timeRatio() const {
        double product = 1;
        for (const auto& [tag, ratio] : ratios) product *= ratio;
        return product;
    }

    void tick(double seconds) {
        if (!pauseTags.empty()) return;
        const double before = std::floor(frame);
        const double most = mode == MODE::STEP ? kMostStepFrames : kMostNormalFrames;
        frameSpeed = std::min(kFramesPerSecond * seconds * timeRatio(), most);
        frame += frameSpeed;
        ++absoluteFrame;
        const int crossed = static_cast<int>(std::floor(frame) - before);
        // Only a budget of several frames and the developer's sum read the wall clock, a system call.
        const bool timed = (mode == MODE::STEP && crossed > 1) || (DEV_MODE && timeUsed);
        const double start = timed ? engine::clock::monotonic() : 0;
        if (mode == MODE::STEP) {
            runWholeFrames(before, crossed, seconds, start);
        } else {
            runPass(
                {.frame = frame, .passed = frameSpeed, .sharp = crossed, .seconds = seconds, .tickSeconds = seconds});
        }
        if (timed && DEV_MODE && timeUsed) *timeUsed += engine::clock::monotonic() - start;
    }

    std::uint64_t add(LoopOwner loopOwner, const LoopFunction& function) {
        auto loop = std::make_shared<const Loop>(Loop{loopOwner.address, refOf(loopOwner.object), function});
        loops.emplace(++lastSerial, std::move(loop));
        loopsOf[loopOwner.address].push_back(lastSerial);
        return lastSerial;
    }

    /// 0 when the pair is not listed.
    std::uint64_t find(LoopOwner loopOwner, const LoopFunction& function) const {
        const auto owned = loopsOf.find(loopOwner.address);
        if (owned == loopsOf.end()) return 0;
        for (const std::uint64_t serial : owned->second) {
            if (loops.at(serial)->function == function) return serial;
        }
        return 0;
    }

    /// The owner's loops, in running order.
    std::vector<std::uint64_t> owned(const void* address) const {
        const auto found = loopsOf.find(address);
        return found == loopsOf.end() ? std::vector<std::uint64_t>() : found->second;
    }

    void remove(std::uint64_t serial) {
        auto dropped = loops.extract(serial);
        if (!dropped) return;
        ++removals;
        const auto owned = loopsOf.find(dropped.mapped()->owner);
        std::erase(owned->second, serial);
        if (owned->second.empty()) loopsOf.erase(owned);
        keepWhileCalled(dropped.mapped());
    }

    /// Advances the tweens that were running when it began, then has those still running show their values.
    void updateTweens(double passed) {
        forEachTween([&](std::uint64_t serial, RunningTween& tween) {
            if (!tween.motion->advance(passed)) return;
            stopTween(serial);
            tween.onComplete();
        });
        forEachTween([](std::uint64_t, const RunningTween& tween) { tween.onUpdate(tween.values); });
        retireIdleUpdater();
    }

    void stopTween(std::uint64_t serial) {
        const auto stopped = tweens.extract(serial);
        if (!stopped) return;
        stopped.mapped()->onUpdate(stopped.mapped()->values);
        retireIdleUpdater();
    }

private:
    /// The loops whose calls are under way, the innermost last (a loop may step the clock again), and those of them
    /// taken out meanwhile, which live until their call returns.
    std::vector<const Loop*> called;
    std::vector<std::shared_ptr<const Loop>> retired;

    void keepWhileCalled(std::shared_ptr<const Loop>& loop) {
        if (std::ranges::find(called, loop.get()) != called.end()) retired.push_back(std::move(loop));
    }

    /// Calls, once each, the loops that were listed when it began and still are when their turn comes. The walk steps
    /// on from where it was, and looks its place up again only after a loop was taken out during the call.
    void runPass(const Tick& tick) {
        const std::uint64_t newest = lastSerial;
        for (auto next = loops.begin(); next != loops.end() && next->first <= newest;) {
            const std::uint64_t serial = next->first;
            const std::uint64_t removedBefore = removals;
            const Loop& loop = *next->second;
            called.push_back(&loop);
            protect([&tick, &loop] { loop.function(loop.object.get(), tick); });
            called.pop_back();
            if (removals == removedBefore) {
                next = std::next(next);
                continue;
            }
            next = loops.upper_bound(serial);
            // Taken out by its own call: it goes now, as its destructor may take out more.
            const auto ended = std::ranges::find_if(retired, [&loop](const auto& kept) { return kept.get() == &loop; });
            if (ended != retired.end()) {
                const std::shared_ptr<const Loop> last = std::move(*ended);
                retired.erase(ended);
            }
        }
    }

    /// Calls `visit` for each tween that runs when it begins and still does when its turn comes, in running order.
    /// A tween is kept alive through its own call.
    template <class Visit>
    void forEachTween(Visit visit) {
        const std::uint64_t newest = lastSerial;
        for (auto next = tweens.begin(); next != tweens.end() && next->first <= newest;) {
            const std::uint64_t serial = next->first;
            const std::shared_ptr<RunningTween> tween = next->second;
            visit(serial, *tween);
            next = tweens.upper_bound(serial);
        }
    }

    void runWholeFrames(double before, int due, double seconds, double start) {
        const int displayLevel = Sound::getDislayLevel();
        Tick tick{.passed = 1, .sharp = 1, .seconds = kFrameSeconds, .tickSeconds = seconds};
        for (int index = 1; index <= due; ++index) {
            tick.frame = before + index;
            // The first frame begins as the tick does.
            tick.timeUsed = index == 1 ? 0 : engine::clock::monotonic() - start;
            runPass(tick);
            const double budget = catchUpBudget(displayLevel, static_cast<double>(due - index) / due);
            if (index == due || budget >= tick.timeUsed) continue;
            // The counter is past the rest already: they are dropped, not put off.
            if (DEV_MODE) {
                Log::print("==========onEnterFrame skip==========\t{}\t{}\t{}\t{}", index, due, tick.timeUsed, budget);
            }
            return;
        }
    }

    void retireIdleUpdater() {
        if (tweens.empty()) remove(std::exchange(tweenUpdater, {}).serial);
    }
};

FrameLooper::FrameLooper() : core_(std::make_shared<Core>()) {}

FrameLooper::~FrameLooper() {
    core_->clear();
}

Ref<FrameLooper> FrameLooper::create(engine::Node* owner) {
    auto looper = make<FrameLooper>();
    looper->setOwner(owner);
    return looper;
}

void FrameLooper::setMode(MODE mode) {
    core_->mode = mode;
}

void FrameLooper::setOwner(engine::Node* owner) {
    core_->owner = weakOf(owner);
    core_->ownerToken = std::make_shared<char>();
    if (owner) {
        owner->setUpdate([clock = std::weak_ptr(core_), token = std::weak_ptr(core_->ownerToken)](double seconds) {
            if (!token.expired()) clock.lock()->tick(seconds);
        });
    }
    clear();
}

Ref<engine::Node> FrameLooper::getOwner() const {
    return core_->owner.lock();
}

void FrameLooper::onEnterFrame(double elapsedSeconds) {
    const auto running = core_;
    running->tick(elapsedSeconds);
}

void FrameLooper::next() {
    onEnterFrame(kFrameSeconds);
}

void FrameLooper::clear() {
    core_->clear();
}

void FrameLooper::pause(std::string_view tag) {
    core_->pauseTags.emplace(tag);
}

void FrameLooper::resume(std::string_view tag) {
    core_->pauseTags.erase(std::string(tag));
}

bool FrameLooper::isPaused() const {
    return !core_->pauseTags.empty();
}

void FrameLooper::setTimeRatio(std::string_view tag, double ratio) {
    core_->ratios[std::string(tag)] = ratio;
}

void FrameLooper::clearTimeRatio(std::string_view tag) {
    core_->ratios.erase(std::string(tag));
}

double FrameLooper::getTimeRatio() const {
    return core_->timeRatio();
}

LoopId FrameLooper::startLoop(LoopOwner owner, const LoopFunction& function) {
    const std::uint64_t listed = core_->find(owner, function);
    if (listed != 0) return {listed};
    function.checkOwner(owner.object);
    return {core_->add(owner, function)};
}

void FrameLooper::stopLoop(LoopOwner owner, const LoopFunction& function) {
    core_->remove(core_->find(owner, function));
}

void FrameLooper::stopLoop(LoopId id) {
    core_->remove(id.serial);
}

void FrameLooper::clearLoop(LoopOwner owner) {
    for (const std::uint64_t serial : core_->owned(owner.address)) core_->remove(serial);
}

TimeoutId FrameLooper::setTimeout(Callback<void()> function, double frames, engine::Node* node) {
    if (node && node->isCleanedUp()) return {};
    Core* const core = core_.get();
    const std::uint64_t serial = lastSerial + 1;
    const auto timeout = std::make_shared<Timeout>();
    timeout->countdown = frames;
    if (node) timeout->watch.emplace(*node, [core, serial] { core->remove(serial); });
    return {core->add(core, [core, serial, timeout, function = std::move(function)](const Tick& tick) {
        if (timeout->countdown > 0) {
            timeout->countdown -= tick.passed;
            return;
        }
        core->remove(serial);
        function();
    })};
}

void FrameLooper::clearTimeout(TimeoutId id) {
    core_->remove(id.serial);
}

TweenId FrameLooper::tween(double frames, TweenValues from, TweenValues to, std::string_view easing,
                           Callback<void()> onComplete, OnTweenUpdate onUpdate) {
    if (from.size() != to.size()) fail("a tween of {} numbers has {} targets", from.size(), to.size());
    auto tween = std::make_shared<RunningTween>();
    tween->values.resize(from.size());
    std::vector<engine::Tween::Track> tracks;
    for (std::size_t index = 0; index < from.size(); ++index) {
        tween->values[index] = from[index];
        tracks.push_back({&tween->values[index], to[index]});
    }
    tween->motion.emplace(frames, tracks, engine::easeNamed(easing));
    tween->onComplete = std::move(onComplete);
    tween->onUpdate = std::move(onUpdate);

    Core* const core = core_.get();
    if (!core->tweenUpdater) {
        core->tweenUpdater = {core->add(core, [core](const Tick& tick) { core->updateTweens(tick.passed); })};
    }
    core->tweens.emplace(++lastSerial, std::move(tween));
    return {lastSerial};
}

void FrameLooper::stopTween(TweenId id) {
    const auto running = core_;
    running->stopTween(id.serial);
}

int FrameLooper::loopCount() const {
    return static_cast<int>(core_->loops.size() + core_->tweens.size());
}

int FrameLooper::tweenCount() const {
    return static_cast<int>(core_->tweens.size());
}

int FrameLooper::getSecond() const {
    return static_cast<int>(std::floor(core_->frame / kFramesPerSecond));
}

double FrameLooper::getFrame() const {
    return core_->frame;
}

int FrameLooper::getAbsFrame() const {
    return core_->absoluteFrame;
}

double FrameLooper::getFrameSpeed() const {
    return core_->frameSpeed;
}

void FrameLooper::markTimeUsed() {
    if (DEV_MODE) core_->timeUsed = 0;
}

std::optional<double> FrameLooper::getTimeUsed() const {
    return core_->timeUsed;
}
