#pragma once

#include "proto/actv.h"
#include "view/actv/actv_page.h"

#include <array>
#include <vector>

class DropSlot;
class CostListH;

/// An activity's wheel: eight rewards of the round, the grand prize beside them, the costs, and the roll. The server
/// draws; the page places the rewards by a seed of the activity and round, and plays the roll's walk. While a roll
/// is out both the roll and the redraw wait.
class FRAME_actv_turntable final : public ActvPage {
public:
    static void open(const std::optional<std::string>& uiName, const ActvTabData& data, Callback<void()> onClose = {});

    FRAME_actv_turntable(const std::optional<std::string>& uiName, const ActvTabData& data);

    void resetData(const ActvTabData& data) override;
    void refresh() override;

    /// The reward index at each position 1 to 8 of the activity's round.
    static std::array<int, 8> arrangement(int actvID, std::int64_t turn);

private:
    void initUI() override;
    void subscribe() override;
    int rollCount() const;
    void tapRoll();
    void rollOnce();
    void multiRoll();
    void multiStep(std::int64_t turn, std::vector<proto::serverReward> gathered);
    void animate(const proto::actv_turntable_roll::Reply& reply);
    void highlight(std::optional<int> position);
    void showResult(const std::vector<proto::serverReward>& rewards);
    void unlock();

    int actvID_;
    std::array<int, 8> arrangement_{};
    std::vector<int> unclaimed_;
    bool rollLock_ = false;
    bool refreshLock_ = false;
    std::array<Ref<DropSlot>, 8> slots_;
    Ref<DropSlot> big_;
    Ref<CostListH> cost_;
    Ref<CostListH> zuan_;
};

/// The rewards of every round of a wheel's group.
class FRAME_turntable_hint final : public UI_base {
public:
    static void open(std::int64_t group, Callback<void()> onClose = {});

    explicit FRAME_turntable_hint(std::int64_t group) : UI_base("frame_turntable_hint", BIG_TYPE::POP), group_(group) {}

private:
    void initUI() override;

    std::int64_t group_;
};

/// The wheel's four settings, kept for the player on this device.
class FRAME_turntable_setup final : public UI_base {
public:
    static void open(Callback<void()> onClose = {});

    FRAME_turntable_setup() : UI_base("frame_turntable_setup", BIG_TYPE::POP) {}

    void refresh() override;

private:
    void initUI() override;
};
