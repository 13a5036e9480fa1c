#pragma once

#include "ui/ui_base.h"

/// A message with one button, over the pop-up stack. It is gone by the time `confirmFunc` runs.
class POP_confirm : public UI_base {
public:
    struct Options {
        Callback<void()> confirmFunc;
        std::optional<std::string> confirmDesc;
        LabelStyle style;
    };

    /// `msg` may carry markup.
    static Ref<POP_confirm> open(const std::string& msg, Options options = {});
    /// For a long text.
    static Ref<POP_confirm> openBig(const std::string& msg, Options options = {});

    POP_confirm(const std::string& layout, std::string msg, Options options);

private:
    void initUI() override;

    std::string msg_;
    Options options_;
};
