#pragma once

#include "ui/ui_base.h"
#include "view/hud/keep_clear.h"

#include <optional>

#include <functional>

struct Caution;

/// Shows each "caution_push" as a short notice with an icon, three to a row, for as long as its host HUD lives. Where
/// the rows cannot leave the screen's buttons and the kept things in sight, a notice waits until one before it has
/// gone. The tutorial's bubble is never covered: the rows move off it, and where they cannot, the notices wait until it
/// has gone, those on show among them, with the time that they had left.
class POP_caution final : public UI_base {
public:
    /// The middle of the first row, whose top stays a few pixels below the battle's first row of elite and boss bars.
    static constexpr double kFirstRowY = 528;
    /// Half the height of a notice.
    static constexpr double kHalfHeight = 48;

    /// Where the notices may go, and what they leave in sight there.
    using RoomOfNotices = std::function<KeepClear::Room()>;

    /// `firstRowY` lower than the default keeps the notices clear of a bar that a mode lays along the top. When a
    /// notice comes, the rows move from there, across the view or up and down its upper half, the least that leaves
    /// the buttons of the screen and what `room` gives in sight; where no move does, it waits (but the first).
    explicit POP_caution(double firstRowY = kFirstRowY, RoomOfNotices room = {})
        : UI_base("pop_caution", BIG_TYPE::TOP), firstRowY_(firstRowY), room_(std::move(room)) {}

private:
    struct Notice {
        Ref<UILayout> ui;
        double leaveTime = 0;
        bool isNew = true;
        bool isLeaving = false;
    };
    /// A notice that is made but not yet shown, and how long it is to show.
    struct Waiting {
        Ref<UILayout> ui;
        double seconds = 0;
    };

    void subscribe() override;
    void push(const Caution& caution);
    /// Shows the waiting notices, in the order they came, as long as the rows can take them.
    void admit();
    /// Takes the notices on show back to the head of the queue, to show again for the time that they had left.
    void holdBack();
    /// Whether the rows, with their shift, lie over the tutorial's bubble.
    bool coverBubble() const;
    void arrange();
    /// What the rows are to leave in sight now, the tutorial's bubble among it as it was last placed.
    KeepClear::Room roomNow() const;
    /// Whether the rows, with their shift, lie over what the host keeps in sight or the screen's buttons.
    bool coverRoom() const;
    /// The shift of the rows that leaves the kept things in sight, worked out again as each notice comes. False when
    /// the rows cover some of them wherever they go.
    bool placeRows();
    /// The middle of a notice, counted from 0, before the shift.
    engine::Vec2 middleOf(int index) const;
    /// Where the notices lie in the layout, before the shift.
    std::vector<engine::Rect> noticeBoxes() const;

    double firstRowY_;
    RoomOfNotices room_;
    engine::Vec2 shift_;
    /// The tutorial's bubble as the rows were last placed.
    std::optional<engine::Rect> bubble_;
    /// Whether the rows were last placed clear of all that they leave in sight.
    bool isClear_ = true;
    std::vector<Notice> notices_;
    std::vector<Waiting> waiting_;
};
