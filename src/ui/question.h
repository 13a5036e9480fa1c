#pragma once

#include "base/callback.h"

#include <cstdint>
#include <optional>
#include <string>

enum class BUTTON_STYLE : std::uint8_t { BLUE = 1, GREEN, RED };

/// The two answers of a question. Captions are already translated; an absent one leaves the layout's.
struct Answers {
    Callback<void()> confirmFunc;
    Callback<void()> cancelFunc;
    std::optional<std::string> confirmDesc;
    /// Without it, the back key cancels too.
    std::optional<std::string> cancelDesc;
    BUTTON_STYLE confirmButtonStyle = BUTTON_STYLE::BLUE;
    BUTTON_STYLE cancelButtonStyle = BUTTON_STYLE::BLUE;
};

/// So many of an item, as a question shows what it costs.
struct CostEntry {
    std::int64_t base_id = 0;
    std::int64_t num = 0;
};
