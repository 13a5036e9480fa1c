#pragma once

#include "ui/ui_base.h"

/// The banner that tells of a finished quest, and then points to the way out. It removes itself.
class POP_quest_finish final : public UI_base {
public:
    static void open();

    POP_quest_finish() : UI_base("pop_quest_finish") {}

private:
    void initUI() override;
    void leave();
    void pointToExit();
};
