#pragma once

#include "devtools/panels/quality_test.h"

/// The developer's gacha test: the server makes many pulls of a lucky-stall option, and the chart shows the share of
/// each quality, with the variance of the draws between two of a quality. The approximation corrects the weights of
/// the qualities step by step towards the option's target shares.
class POP_gacha_test final : public QualityTest {
public:
    static Ref<POP_gacha_test> open();

    POP_gacha_test();

    /// The weights of the approximation as they stand, by quality from 1.
    const std::vector<std::int64_t>& weights() const { return weights_; }

    /// A quality's label: the variance of the wait for its first hit at its share of the draws, and the server's
    /// measured one. Without a hit, or without draws, the share gives no variance, and "--" stands for it.
    static std::string varianceText(std::int64_t times, double total, std::int64_t variance);

private:
    struct Inputs {
        std::int64_t loop = 0;
        std::int64_t gachaID = 0;
    };

    void initUI() override;
    /// Shows the toasts of what is wrong, and returns the inputs when nothing is.
    std::optional<Inputs> checkInputs();
    void test();
    void approximate();
    void step(Inputs inputs);
    void onStep(Inputs inputs, const proto::gm_gacha_test::Reply& reply);
    void correct(const proto::gm_gacha_test::Reply& reply, std::int64_t loop);
    void showVariances(const proto::gm_gacha_test::Reply& reply, std::int64_t loop);
    void showWeights();
    static void printCards(const proto::gm_gacha_test::Reply& reply);

    std::vector<std::int64_t> weights_;
    std::vector<double> targets_;
    int steps_ = 0;
    int step_ = 0;
};
