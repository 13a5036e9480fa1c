#pragma once

#include "base/callback.h"
#include "ui/style.h"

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

class UILayout;

/// What the question boxes have in common.
namespace Question {

/// Makes the component a button, with `caption` in place of the layout's if one is given.
void wireButton(UILayout& box, const std::string& tag, const std::optional<std::string>& caption,
                Callback<void()> onTap);

/// Of the buttons "confirm_pb_1" to "cancel_pb_3", shows those of the chosen styles. A tap hands its answer to `leave`,
/// which closes the box and runs it.
void wireStyledButtons(UILayout& box, const Answers& answers, const Callback<void(Callback<void()>)>& leave);

/// Draws a text with markup on "flag_msg", wrapped and centred unless `style` says otherwise. Returns its height.
double showMessage(UILayout& box, const std::string& msg, const LabelStyle& style = {});

}
