#include "base/not_built.h"

#include <fmt/format.h>

bool detail::logNotBuilt(const char* name) {
    fmt::print("[not built]\t{}\n", name);
    return true;
}
