#pragma once

#include "ui/ui_base.h"

struct Caution;

/// Shows each "caution_push" as a short notice with an icon, three to a row, for as long as its host HUD lives.
class POP_caution final : public UI_base {
public:
    POP_caution() : UI_base("pop_caution", BIG_TYPE::TOP) {}

private:
    struct Notice {
        Ref<UILayout> ui;
        double leaveTime = 0;
        bool isNew = true;
        bool isLeaving = false;
    };

    void subscribe() override;
    void push(const Caution& caution);
    void arrange();

    std::vector<Notice> notices_;
};
