/*
 * Writes the line that a stub logs to the function the program has set or, while that is empty, to
 * standard output.
 */
#include "base/not_built.h"

#include <fmt/format.h>

#include <utility>

namespace {

std::function<void(std::string_view)> output;

}

void setNotBuiltOutput(std::function<void(std::string_view line)> newOutput) {
    output = std::move(newOutput);
}

bool detail::logNotBuilt(const char* name) {
    const std::string line = fmt::format("[not built]\t{}", name);
    if (output) {
        output(line);
    } else {
        fmt::print("{}\n", line);
    }
    return true;
}
