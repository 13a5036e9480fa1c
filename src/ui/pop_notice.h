#pragma once

#include "ui/question.h"
#include "ui/ui_base.h"

/// A question with two buttons, over the pop-up stack. It is gone by the time its answer runs.
///
///     POP_notice::open(text, {.confirmFunc = safeFunc([this] { sell(); }), .confirmButtonStyle = BUTTON_STYLE::RED});
class POP_notice : public UI_base {
public:
    using BUTTON_STYLE = ::BUTTON_STYLE;

    /// `msg` may carry markup.
    static Ref<POP_notice> open(const std::string& msg, Answers answers = {});

    POP_notice(std::string msg, Answers answers);

private:
    void initUI() override;
    void onExit() override;
    void answer(const Callback<void()>& action);

    std::string msg_;
    Answers answers_;
};
