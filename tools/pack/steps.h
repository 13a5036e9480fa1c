#pragma once

#include <span>
#include <string_view>

namespace pack {

class Pack;

struct Step {
    /// The folder under tools/pack/ that holds its code.
    std::string_view folder;
    void (*run)(Pack& pack);
};

/// All steps, in the order they run.
std::span<const Step> steps();

}
