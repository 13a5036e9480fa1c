#pragma once

#include "base/callback.h"

#include <fmt/format.h>

#include <string>
#include <string_view>

/// The levelled log, on standard output: `Log::warn("no layout {}", name)`. Never log a password, token or digest.
/// The program keeps the terminal to warnings and writes every line to a file in the player's folder (`openFile`).
namespace Log {

enum class Level { Verbose, Debug, Warn, Print };

void write(Level level, fmt::string_view format, fmt::format_args args);

template <class... Args>
void verbose(fmt::format_string<Args...> format, Args&&... args) {
    write(Level::Verbose, format, fmt::make_format_args(args...));
}

template <class... Args>
void debug(fmt::format_string<Args...> format, Args&&... args) {
    write(Level::Debug, format, fmt::make_format_args(args...));
}

template <class... Args>
void warn(fmt::format_string<Args...> format, Args&&... args) {
    write(Level::Warn, format, fmt::make_format_args(args...));
}

template <class... Args>
void print(fmt::format_string<Args...> format, Args&&... args) {
    write(Level::Print, format, fmt::make_format_args(args...));
}

using Sink = Callback<void(const std::string& line)>;

/// Lines go to `output` in place of standard output; an absent one restores that.
void setOutput(Sink output);

/// Whether only warnings reach the output; every line still reaches the file. Off until set. Either call also takes in
/// the lines of unbuilt features.
void setQuiet(bool quiet);
/// From now on every line, and `record`, also go to the file, which starts empty. False when it cannot be written.
bool openFile(const std::string& path);
/// Only into the file: what is shown elsewhere already, such as an error.
void record(std::string_view text);
/// The developer console, which gets a copy of `debug` and `print` in developer mode and on Windows.
void setConsole(Sink console);

/// Times the steps of a long operation.
class Meter {
public:
    explicit Meter(std::string name);

    /// Prints the seconds since the last mark and since the start.
    void markMeter(std::string_view mark);

private:
    std::string name_;
    double start_;
    double lastMark_;
};

inline Meter startMeter(std::string name) {
    return Meter(std::move(name));
}

}
