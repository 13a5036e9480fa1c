#pragma once

#include "ui/question.h"
#include "ui/ui_base.h"

/// A question that is answered with a line of text, over the pop-up stack.
class POP_notice_input : public UI_base {
public:
    struct Options {
        std::string hintStr;
        std::string defaultValue;
        /// False keeps the question open. The check says why itself.
        Callback<bool(const std::string& text)> inputCheck;
        Callback<void(const std::string& text)> confirmFunc;
        Callback<void()> cancelFunc;
        std::optional<std::string> confirmDesc;
        /// Without it, the back key cancels too.
        std::optional<std::string> cancelDesc;
    };

    /// What the answer costs, and the question that asks whether to pay it.
    struct Cost {
        CostEntry costItem;
        std::string costStr;
    };

    static Ref<POP_notice_input> open(const std::string& msg, Options options = {});
    static Ref<POP_notice_input> openCost(Cost cost, const std::string& msg, Options options = {});

    POP_notice_input(std::string msg, Options options, std::optional<Cost> cost);

private:
    void initUI() override;
    void onExit() override;
    void confirm();

    std::string msg_;
    Options options_;
    std::optional<Cost> cost_;
};
