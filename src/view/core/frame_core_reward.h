#pragma once

#include "base/callback.h"
#include "runtime/row.h"
#include "ui/ui_base.h"

#include <optional>
#include <vector>

class LIST_core_reward;

/// The pick of one boon after a reward wave. A countdown runs; at its end a boon is chosen by chance if none is, and
/// the screen ends a second later. It closes only by ending with a pick, never by a key.
class FRAME_core_reward final : public UI_base {
public:
    using OnPick = Callback<void(const Row&)>;
    static void open(std::vector<Row> offered, OnPick onPick);

    FRAME_core_reward(std::vector<Row> offered, OnPick onPick);

    enum class Phase { Choosing, Ending, Over };
    Phase phase() const { return phase_; }
    /// From 1; absent while none is chosen.
    std::optional<int> selected() const { return selected_; }

private:
    void initUI() override;

    void select(int index);
    void tick();
    void end();

    Ref<LIST_core_reward> list_;
    std::vector<Row> offered_;
    OnPick onPick_;
    std::optional<int> selected_;
    Phase phase_ = Phase::Choosing;
    double openedAt_ = 0;
    int endingFrames_ = 0;
};
