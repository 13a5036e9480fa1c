#pragma once

#include "ui/ui_base.h"

/// A line that slides down from the top edge while the player aims an item. There is one at a time.
class POP_control_tip final : public UI_base {
public:
    static void open(const std::string& text);
    static void close();

    POP_control_tip() : UI_base("pop_control_tip", BIG_TYPE::TOP) {}

private:
    void showText(const std::string& text);
    double hiddenY() const;

    std::string text_;
    bool closing_ = false;
    double shiftX_ = 0;
};
