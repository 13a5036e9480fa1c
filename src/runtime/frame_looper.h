#pragma once

#include "base/callback.h"
#include "base/ref.h"

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Node;
}

/// What a loop function is told. Logic time is counted in frames of 1/60 s.
struct Tick {
    /// The frame counter: fractional in the normal mode, whole in the step mode.
    double frame = 0;
    /// The frames that this call stands for.
    double passed = 0;
    /// How many whole frame numbers were crossed.
    int sharp = 0;
    /// The engine's elapsed seconds in the normal mode, 1/60 in the step mode.
    double seconds = 0;
    /// The engine's elapsed seconds in both modes.
    double tickSeconds = 0;
    /// Step mode: the wall time that the tick had used when this frame began.
    double timeUsed = 0;
};

/// Names something that runs on a clock. The default one names nothing, and stopping it, or a finished one, is safe.
template <class Kind>
struct LooperId {
    std::uint64_t serial = 0;

    explicit operator bool() const { return serial != 0; }
    bool operator==(const LooperId&) const = default;
};

using LoopId = LooperId<struct LoopKind>;
using TimeoutId = LooperId<struct TimeoutKind>;
using TweenId = LooperId<struct TweenKind>;

/// Whose loop it is: an `Object`, which its loops keep alive, or the address of anything else, such as a module's
/// state.
struct LoopOwner {
    LoopOwner(Object* owner) : address(owner), object(owner) {}
    LoopOwner(const void* owner) : address(owner) {}
    template <std::derived_from<Object> T>
    LoopOwner(const Ref<T>& owner) : LoopOwner(owner.get()) {}

    const void* address;
    Object* object = nullptr;
};

/// What a loop calls, with a `Tick` or with nothing: a method of its owner (`&Unit::update`), a function or a lambda.
/// Methods, functions and copies of one `LoopFunction` are known again; to stop a lambda, keep its `LoopId`.
class LoopFunction {
public:
    template <std::derived_from<Object> T, class Signature>
    LoopFunction(Signature T::* method) : identity_(bytesOf(method)), fits_(&fits<T>) {
        // The clock has asked `fits` of the owner when the loop started, so each call may take it as it is.
        call_ = [method](Object* owner, const Tick& tick) {
            T& self = static_cast<T&>(*owner);
            if constexpr (std::invocable<Signature T::*, T&>) {
                (self.*method)();
            } else {
                (self.*method)(tick);
            }
        };
    }

    template <class F>
        requires(std::invocable<F&, const Tick&> || std::invocable<F&>) && (!std::is_member_pointer_v<F>)
    LoopFunction(F function) {
        if constexpr (std::is_pointer_v<F>) identity_ = bytesOf(function);
        call_ = [body = Callback<void(const Tick&)>(std::move(function))](Object*, const Tick& tick) { body(tick); };
    }

    void operator()(Object* owner, const Tick& tick) const { call_(owner, tick); }
    bool operator==(const LoopFunction& other) const;
    /// Throws `Error` unless a method's loop is given an object of the method's class. Anything may own a function.
    void checkOwner(Object* owner) const {
        if (fits_) fits_(owner);
    }

private:
    template <class Pointer>
    static std::string bytesOf(const Pointer& pointer) {
        return {reinterpret_cast<const char*>(&pointer), sizeof pointer};
    }
    template <class T>
    static void fits(Object* owner) {
        if (!dynamic_cast<T*>(&present(owner))) misfit();
    }
    static Object& present(Object* owner);
    [[noreturn]] static void misfit();

    std::string identity_;
    void (*fits_)(Object*) = nullptr;
    Callback<void(Object*, const Tick&)> call_;
};

/// The numbers that a tween moves: one, which converts to and from `double`, or several, `{x, y}`.
class TweenValues {
public:
    TweenValues(double value) : values_{value} {}
    TweenValues(std::initializer_list<double> values) : values_(values) {}
    TweenValues(std::vector<double> values) : values_(std::move(values)) {}

    /// Counted from 0.
    double operator[](std::size_t index) const { return values_.at(index); }
    operator double() const { return values_.at(0); }
    std::size_t size() const { return values_.size(); }

private:
    std::vector<double> values_;
};

using OnTweenUpdate = Callback<void(const TweenValues&)>;

/// A clock of logic frames, 60 to the second, with the loops, timeouts and tweens that run on it. They run in the order
/// in which they were added, may add and remove one another, and an error in one is reported and stops no other.
class FrameLooper {
public:
    enum class MODE {
        NORMAL, ///< one pass for each tick, of at most 5 frames
        STEP,   ///< one pass for each whole frame; frames over the tick's time budget are dropped
    };

    static constexpr double kFramesPerSecond = 60;

    FrameLooper();
    ~FrameLooper();

    static Ref<FrameLooper> create(engine::Node* owner);

    /// From the next tick on. `clear` does not change it.
    void setMode(MODE mode);
    /// Takes over the node's `setUpdate` to drive the clock, in place of the owner before it, and clears the clock.
    void setOwner(engine::Node* owner);
    Ref<engine::Node> getOwner() const;

    void onEnterFrame(double elapsedSeconds);
    /// One tick of exactly a frame, by hand.
    void next();
    /// Drops everything that runs, without calling it, and resets counters, pauses and ratios.
    void clear();

    /// The clock stands while any tag is held.
    void pause(std::string_view tag = "_default");
    void resume(std::string_view tag = "_default");
    bool isPaused() const;
    /// The ratios of all tags are multiplied.
    void setTimeRatio(std::string_view tag, double ratio);
    void clearTimeRatio(std::string_view tag);
    double getTimeRatio() const;

    /// `startLoop(this, &Unit::update)`. A pair that is listed already stays where it is.
    LoopId startLoop(LoopOwner owner, const LoopFunction& function);
    void stopLoop(LoopOwner owner, const LoopFunction& function);
    void stopLoop(LoopId id);
    void clearLoop(LoopOwner owner);

    /// Fires on the pass after the one that used up `frames`, so never at once; never if `node` is cleaned up first.
    TimeoutId setTimeout(Callback<void()> function, double frames, engine::Node* node = nullptr);
    void clearTimeout(TimeoutId id);

    /// Moves numbers over `frames` along an easing curve ("outQuad"; empty is "linear"). `onUpdate` gets them on every
    /// pass, the last time just before `onComplete`. A length that is not positive or an unknown curve is an `Error`.
    TweenId tween(double frames, TweenValues from, TweenValues to, std::string_view easing, Callback<void()> onComplete,
                  OnTweenUpdate onUpdate);
    /// Calls its `onUpdate` once more, and never its `onComplete`.
    void stopTween(TweenId id);

    int getSecond() const;
    double getFrame() const;
    /// The ticks that were not paused.
    int getAbsFrame() const;
    /// The frames that the last tick advanced.
    double getFrameSpeed() const;
    /// How many loops, timeouts and tweens run on it.
    int loopCount() const;
    /// How many tweens run on it.
    int tweenCount() const;

    /// In developer mode, starts adding up the wall time spent in ticks.
    void markTimeUsed();
    std::optional<double> getTimeUsed() const;

private:
    class Core;
    std::shared_ptr<Core> core_;
};
