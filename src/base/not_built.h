#pragma once

/// Marks the body of a function whose feature does not exist yet; the body then gives the answer for "none".
/// Logs once for each place. Nothing else may be a stub, so that searching for this macro lists them all.
#define NOT_BUILT(name)                                                                                                \
    do {                                                                                                               \
        [[maybe_unused]] static const bool logged = detail::logNotBuilt(name);                                         \
    } while (false)

#include <functional>
#include <string_view>

/// Where the lines of `NOT_BUILT` go; by default to standard output.
void setNotBuiltOutput(std::function<void(std::string_view line)> output);

namespace detail {
bool logNotBuilt(const char* name);
}
