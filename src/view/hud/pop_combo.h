#pragma once

#include "runtime/frame_looper.h"
#include "ui/ui_base.h"

/// Counts the party's hits, and slides in at the left edge with the best chain from three on.
class POP_combo final : public UI_base {
public:
    /// `rect` is the host's placeholder.
    explicit POP_combo(const engine::Rect& rect) : UI_base("pop_combo"), rect_(rect) {}

private:
    struct Chain {
        int hits = 0;
        double damage = 0;
    };

    void initUI() override;
    void subscribe() override;
    void onExit() override;

    void onHit(double damage);
    void updateTimer();
    void comboOver();
    void slideTo(double x, double seconds);

    const engine::Rect rect_;
    Chain running_;
    Chain best_;
    double restartFrame_ = 0;
};
