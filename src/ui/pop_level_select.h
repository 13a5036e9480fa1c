#pragma once

#include "ui/ui_base.h"

/// Picks a number with a slider and two step buttons, on the pop-up stack.
class POP_level_select : public UI_base {
public:
    /// In the three texts, "{1}" stands for the current number.
    struct Options {
        std::string msg;
        std::string hintStr;
        std::int64_t defaultLevel = 1;
        std::int64_t minLevel = 1;
        std::int64_t maxLevel = 1;
        Callback<void(std::int64_t level)> confirmFunc;
        std::int64_t stepLevel = 1;
        /// The track runs to `maxLevel`, but nothing above this can be chosen.
        std::optional<std::int64_t> superMaxLevel;
        std::optional<std::string> hint2Str;
        std::optional<std::string> buttonStr;
    };

    static Ref<POP_level_select> open(Options options);

    /// The nearest number that can be chosen.
    static std::int64_t fixLevel(std::int64_t level, std::int64_t minLevel, std::int64_t maxLevel,
                                 std::optional<std::int64_t> superMaxLevel = {}, std::int64_t stepLevel = 1);

    explicit POP_level_select(Options options);

private:
    void initUI() override;
    void refresh() override;
    void choose(std::int64_t level);
    void growBy(double extra);

    Options options_;
    std::int64_t level_;
    double grown_ = 0;
};
