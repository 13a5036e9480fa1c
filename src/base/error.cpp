#include "base/error.h"

#define BACKWARD_HAS_DW 1
#include <backward.hpp>
#include <execinfo.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

namespace {

constexpr int kMaxFrames = 48;
constexpr std::size_t kMostKnownTracebacks = 256;

ErrorHook hook;
bool hookIsRunning = false;

void print(const std::exception& error) {
    fmt::print(stderr, "error: {}\n{}", error.what(), tracebackOf(error));
}

/// Frames of the standard library, of callbacks and of throwing only hide the ones that matter.
bool isNoise(std::string_view function) {
    constexpr std::string_view kPrefixes[] = {"std::",     "__",           "_ZSt",          "_ZNSt",
                                              "Callback<", "Error::Error", "detail::throw", "void fail<"};
    return function.find(" std::__invoke") != function.npos ||
           std::ranges::any_of(kPrefixes, [&](std::string_view prefix) { return function.starts_with(prefix); });
}

/// Slow: it reads the program's debug information.
std::string resolve(std::vector<void*> frames) {
    static auto& resolver = *new backward::TraceResolver; // kept: it caches the debug information
    resolver.load_addresses(frames.data(), static_cast<int>(frames.size()));

    std::string lines;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        void* call = static_cast<char*>(frames[i]) - 1; // a return address lies just past its call
        const auto frame = resolver.resolve(backward::ResolvedTrace(backward::Trace(call, i)));
        if (frame.object_function.empty() || isNoise(frame.object_function)) continue;
        lines += fmt::format("    {:.160}", frame.object_function);
        if (frame.source.line > 0) lines += fmt::format(" ({}:{})", frame.source.filename, frame.source.line);
        lines += '\n';
    }
    return lines;
}

}

Error::Error(const std::string& message) : std::runtime_error(message), frames_(kMaxFrames) {
    frames_.resize(backtrace(frames_.data(), kMaxFrames));
}

std::string Error::traceback() const {
    // An error that repeats, in each frame for instance, comes by the same calls each time: they are read once.
    static auto& known = *new std::map<std::vector<void*>, std::string>;
    if (const auto found = known.find(frames_); found != known.end()) return found->second;
    if (known.size() >= kMostKnownTracebacks) known.clear();
    return known[frames_] = resolve(frames_);
}

void detail::throwFormatted(fmt::string_view format, fmt::format_args args) {
    throw Error(fmt::vformat(format, args));
}

std::string tracebackOf(const std::exception& error) {
    const auto* ours = dynamic_cast<const Error*>(&error);
    return ours ? ours->traceback() : std::string();
}

ErrorHook setErrorHook(ErrorHook newHook) {
    return std::exchange(hook, std::move(newHook));
}

void reportError(const std::exception& error) {
    if (!hook || hookIsRunning) return print(error);

    const ErrorHook running = hook; // it may replace itself
    hookIsRunning = true;
    protect([&] { running(error); });
    hookIsRunning = false;
}
