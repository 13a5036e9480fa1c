#pragma once

#include "proto/arena.h"
#include "ui/ui_base.h"

/// A new season: the division and points before it and now.
class FRAME_arena_season final : public UI_base {
public:
    /// `data` is the season check's reply, which holds the state before the change.
    static void open(const proto::arena_check_season::Reply& data);

    explicit FRAME_arena_season(proto::arena_check_season::Reply data)
        : UI_base("frame_arena_season", BIG_TYPE::POP), data_(std::move(data)) {}

private:
    void initUI() override;

    proto::arena_check_season::Reply data_;
};

/// The week's settlement: the division that it was settled on, and its rewards.
class FRAME_arena_season_reward final : public UI_base {
public:
    static void open(const proto::arena_check_season::Reply& data);

    explicit FRAME_arena_season_reward(proto::arena_check_season::Reply data)
        : UI_base("frame_arena_season_reward", BIG_TYPE::POP), data_(std::move(data)) {}

private:
    void initUI() override;

    proto::arena_check_season::Reply data_;
};
