#pragma once

#include "proto/dust.h"
#include "ui/ui_base.h"

/// The settlement of a finished season: the notes level and the final rank it paid for, and what it paid.
class FRAME_dust_season_reward final : public UI_base {
public:
    /// `onClose` runs when its own button closes it.
    static void open(int dustID, const proto::dust_check_season::Reply& reply, Callback<void()> onClose);

    FRAME_dust_season_reward(int dustID, proto::dust_check_season::Reply reply, Callback<void()> onClose)
        : UI_base("frame_dust_season_reward", BIG_TYPE::POP), dustID_(dustID), reply_(std::move(reply)),
          onClose_(std::move(onClose)) {}

private:
    void initUI() override;

    int dustID_;
    proto::dust_check_season::Reply reply_;
    Callback<void()> onClose_;
};
