#pragma once

#include "ui/ui_base.h"

#include <cstdint>

class LIST_core_ranking;

/// The weekly ranking of the core trial, this week or the one before: the player's own rank, team and best, and the
/// ranked players, whose pages load as their cells come into view.
class FRAME_core_ranking final : public UI_base {
public:
    static void open(std::int64_t weekID);

    explicit FRAME_core_ranking(std::int64_t weekID) : UI_base("frame_core_ranking", BIG_TYPE::POP), week_(weekID) {}

    std::int64_t shownWeek() const { return week_ - offset_; }

private:
    void initUI() override;
    void refresh() override;

    void changeWeek();
    void showSelf();
    void tapEntry(int rank, engine::Vec2 point, const UILayout& cell);

    std::int64_t week_;
    /// 0 for the opening week, 1 for the one before.
    int offset_ = 0;
    bool looking_ = false;
    Ref<LIST_core_ranking> list_;
};
