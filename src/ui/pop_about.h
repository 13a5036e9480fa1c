#pragma once

#include "ui/ui_base.h"

/// The about box, outside the pop-up stack. A tap beside it closes it.
class POP_about : public UI_base {
public:
    static Ref<POP_about> open();

    POP_about() : UI_base("pop_about") {}

private:
    void initUI() override;
};
