#pragma once

#include "ui/ui_base.h"

struct Caution;

/// Shows each "caution_push" as a short notice with an icon, three to a row, for as long as its host HUD lives.
class POP_caution final : public UI_base {
public:
    /// The middle of the first row, whose top stays a few pixels below the battle's first row of elite and boss bars.
    static constexpr double kFirstRowY = 534;

    /// `firstRowY` lower than the default keeps the notices clear of a bar that a mode lays along the top.
    explicit POP_caution(double firstRowY = kFirstRowY)
        : UI_base("pop_caution", BIG_TYPE::TOP), firstRowY_(firstRowY) {}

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

    double firstRowY_;
    std::vector<Notice> notices_;
};
