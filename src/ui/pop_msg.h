#pragma once

#include "ui/ui_base.h"

/// A message in a box on the pop-up stack, which a tap beside it closes. The text may carry markup.
class POP_msg : public UI_base {
public:
    /// The box grows with the text.
    static Ref<POP_msg> open(const std::string& msg, const LabelStyle& style = {}, bool isBig = false);
    /// The text scrolls.
    static Ref<POP_msg> openTextArea(const std::string& msg, const LabelStyle& style = {});

    explicit POP_msg(const std::string& layout) : UI_base(layout, BIG_TYPE::POP) {}

private:
    void initUI() override;
    void showText(const std::string& msg, const LabelStyle& style);
    void showTextArea(const std::string& msg, const LabelStyle& style);
};
