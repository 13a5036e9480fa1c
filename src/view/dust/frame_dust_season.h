#pragma once

#include "proto/dust.h"
#include "runtime/row.h"
#include "ui/ui_base.h"

#include <optional>
#include <string>
#include <vector>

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

/// A plain reward pop-up; no flow of the season opens it.
class FRAME_dust_reward final : public UI_base {
public:
    /// The title, when given, is a layout text. `onClose` runs when its own button closes it.
    static void open(std::vector<proto::serverReward> rewards, std::optional<std::string> title,
                     Callback<void()> onClose = {});

    FRAME_dust_reward(std::vector<proto::serverReward> rewards, std::optional<std::string> title,
                      Callback<void()> onClose)
        : UI_base("frame_dust_reward", BIG_TYPE::POP), rewards_(std::move(rewards)), title_(std::move(title)),
          onClose_(std::move(onClose)) {}

private:
    void initUI() override;

    std::vector<proto::serverReward> rewards_;
    std::optional<std::string> title_;
    Callback<void()> onClose_;
};

class RewardList;

/// The settlement tab of the pass hub: for the notes level and for the rank, the tier held now and the one above.
class FRAME_dust_season final : public UI_base {
public:
    FRAME_dust_season(int dustID, std::optional<std::string> layout)
        : UI_base(layout.value_or("iframe_dust_season"), layout ? std::optional(BIG_TYPE::POP) : std::nullopt),
          dustID_(dustID) {}

private:
    void initUI() override;
    void subscribe() override;
    void fill();
    void fillPass();
    void fillRanking();
    void showTier(const std::string& list, const Row& tier);

    int dustID_;
    bool isReady_ = false;
};
