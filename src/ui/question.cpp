/*
 * Wires the buttons and draws the message that the question boxes share. The button style picks
 * one component from a numbered set, and the box supplies its own way of leaving.
 */
#include "ui/question.h"

#include "ui/ui_layout.h"

namespace Question {
namespace {

/// Hides the buttons of the other styles, and returns the tag of the chosen one.
std::string chooseButton(UILayout& box, const std::string& prefix, BUTTON_STYLE chosen) {
    // The enum's numbers are part of the layout's tags: RED is 3, so "confirm_pb_" becomes
    // "confirm_pb_3". Renumbering the styles would break the layouts.
    const auto tagOf = [&](BUTTON_STYLE style) { return prefix + std::to_string(static_cast<int>(style)); };
    for (const auto style : {BUTTON_STYLE::BLUE, BUTTON_STYLE::GREEN, BUTTON_STYLE::RED}) {
        box.show(tagOf(style), style == chosen);
    }
    return tagOf(chosen);
}

}

void wireButton(UILayout& box, const std::string& tag, const std::optional<std::string>& caption,
                Callback<void()> onTap) {
    const auto button = box.button(tag, std::move(onTap));
    if (caption) button->addLabel(*caption);
}

void wireStyledButtons(UILayout& box, const Answers& answers, const Callback<void(Callback<void()>)>& leave) {
    // `leave` and the answer are captured by copy, because the references passed in may be gone by
    // the time of a tap.
    wireButton(box, chooseButton(box, "confirm_pb_", answers.confirmButtonStyle), answers.confirmDesc,
               [leave, answer = answers.confirmFunc] { leave(answer); });
    wireButton(box, chooseButton(box, "cancel_pb_", answers.cancelButtonStyle), answers.cancelDesc,
               [leave, answer = answers.cancelFunc] { leave(answer); });
}

double showMessage(UILayout& box, const std::string& msg, const LabelStyle& style) {
    const LabelStyle look = LabelStyle{.align = Style::center, .valign = Style::vcenter, .wrap = true}.with(style);
    return box.createUbbOnFlag("flag_msg", msg, {.style = look}, true).height;
}

}
