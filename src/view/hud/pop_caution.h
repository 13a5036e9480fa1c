#pragma once

#include "ui/ui_base.h"
#include "view/hud/keep_clear.h"

#include <functional>

struct Caution;

/// Shows each "caution_push" as a short notice with an icon, three to a row, for as long as its host HUD lives.
class POP_caution final : public UI_base {
public:
    /// The middle of the first row, whose top stays a few pixels below the battle's first row of elite and boss bars.
    static constexpr double kFirstRowY = 534;
    /// Half the height of a notice.
    static constexpr double kHalfHeight = 42;

    /// Where the notices may go, and what they leave in sight there.
    using RoomOfNotices = std::function<KeepClear::Room()>;

    /// `firstRowY` lower than the default keeps the notices clear of a bar that a mode lays along the top. When a
    /// notice comes, the rows move from there, across the view or up and down its upper half, the least that leaves
    /// the buttons of the screen and what `room` gives in sight.
    explicit POP_caution(double firstRowY = kFirstRowY, RoomOfNotices room = {})
        : UI_base("pop_caution", BIG_TYPE::TOP), firstRowY_(firstRowY), room_(std::move(room)) {}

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
    /// The shift of the rows that leaves the kept things in sight, worked out again as each notice comes.
    void placeRows();
    /// The middle of a notice, counted from 0, before the shift.
    engine::Vec2 middleOf(int index) const;
    /// Where the notices lie in the layout, before the shift.
    std::vector<engine::Rect> noticeBoxes() const;

    double firstRowY_;
    RoomOfNotices room_;
    engine::Vec2 shift_;
    std::vector<Notice> notices_;
};
