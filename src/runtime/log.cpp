/*
 * Formats each line once and offers it to three receivers in turn: the open file, the output and
 * the developer console. The file takes every level, while quiet mode holds back all but warnings
 * from the output alone. The receivers are shared settings, so a change to one holds for each
 * later line, whoever writes it.
 */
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
bool isQuiet = false;
std::FILE* file = nullptr;

std::string_view prefixOf(Level level) {
    switch (level) {
    case Level::Verbose: return "[verbose]\t";
    case Level::Debug: return "[* debug]\t";
    case Level::Warn: return "[*** warn]\t";
    case Level::Print: break;
    }
    return "";
}

void putLine(std::FILE* stream, std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    // Flushed line by line, so that what was logged before a crash has already left the buffer.
    std::fflush(stream);
}

void output(Level level, const std::string& line) {
    if (file) putLine(file, line);
    if (isQuiet && level != Level::Warn) return;
    if (outputSink) return outputSink(line);
    putLine(stdout, line);
}

}

void write(Level level, fmt::string_view format, fmt::format_args args) {
    const std::string text = fmt::vformat(format, args);
    output(level, std::string(prefixOf(level)) + text);
    if (!DEV_MODE && engine::platform() != engine::Platform::Windows) return;
    // The console gets the bare text rather than the prefixed line. Verbose lines and warnings are
    // not copied to it.
    if (level == Level::Debug) consoleSink("[debug]\t" + text);
    if (level == Level::Print) consoleSink(text);
}

void setOutput(Sink output) {
    outputSink = std::move(output);
}

void setConsole(Sink console) {
    consoleSink = std::move(console);
}

void setQuiet(bool quiet) {
    isQuiet = quiet;
}

bool openFile(const std::string& path) {
    if (file) std::fclose(file);
    file = std::fopen(path.c_str(), "w");
    return file != nullptr;
}

void record(std::string_view text) {
    if (file) putLine(file, text);
}

Meter::Meter(std::string name) : name_(std::move(name)), start_(engine::clock::monotonic()), lastMark_(start_) {}

void Meter::markMeter(std::string_view mark) {
    const double now = engine::clock::monotonic();
    print("[meter]{}-{}\tstep:{} total:{}", name_, mark, numberText(now - lastMark_), numberText(now - start_));
    // Marks at 2 and 5 seconds after the start print steps of 2 and 3, with totals of 2 and 5.
    lastMark_ = now;
}

}
