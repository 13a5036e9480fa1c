#pragma once

#include "ui/ui_base.h"

#include <map>
#include <vector>

/// The developer's attribute trial, on the client alone: how a sum of six uniform rolls spreads, against one uniform
/// roll over the same range, counted in sections of 10 and drawn as one curve for each run.
class POP_attr_test final : public UI_base {
public:
    struct Result {
        int least = 0;
        int most = 0;
        std::map<int, int> counts;
    };

    static Ref<POP_attr_test> open();

    POP_attr_test();

    const std::vector<Result>& results() const { return results_; }
    /// `n` draws of the trial: 1 sums six rolls in [80, 120), 2 makes one in [480, 720).
    static Result runTrial(int trial, int n);

private:
    void initUI() override;
    void run(int trial);
    void redraw();

    std::vector<Result> results_;
    std::vector<Ref<engine::Node>> drawn_;
};
