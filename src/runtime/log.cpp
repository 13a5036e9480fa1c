#include "runtime/log.h"

#include "engine/clock.h"
#include "engine/host.h"
#include "runtime/cell.h"
#include "runtime/config.h"

#include <cstdio>

namespace Log {
namespace {

Sink outputSink;
Sink consoleSink;

std::string_view prefixOf(Level level) {
    switch (level) {
    case Level::Verbose: return "[verbose]\t";
    case Level::Debug: return "[* debug]\t";
    case Level::Warn: return "[*** warn]\t";
    case Level::Print: break;
    }
    return "";
}

void output(const std::string& line) {
    if (outputSink) return outputSink(line);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}

void write(Level level, fmt::string_view format, fmt::format_args args) {
    const std::string text = fmt::vformat(format, args);
    output(std::string(prefixOf(level)) + text);
    if (!DEV_MODE && engine::platform() != engine::Platform::Windows) return;
    if (level == Level::Debug) consoleSink("[debug]\t" + text);
    if (level == Level::Print) consoleSink(text);
}

void setOutput(Sink output) {
    outputSink = std::move(output);
}

void setConsole(Sink console) {
    consoleSink = std::move(console);
}

Meter::Meter(std::string name) : name_(std::move(name)), start_(engine::clock::monotonic()), lastMark_(start_) {}

void Meter::markMeter(std::string_view mark) {
    const double now = engine::clock::monotonic();
    print("[meter]{}-{}\tstep:{} total:{}", name_, mark, numberText(now - lastMark_), numberText(now - start_));
    lastMark_ = now;
}

}
