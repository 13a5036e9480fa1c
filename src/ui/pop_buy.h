#pragma once

#include "ui/question.h"
#include "ui/ui_base.h"

/// A purchase question that shows the one to three items it costs, on the pop-up stack.
class POP_buy : public UI_base {
public:
    /// `msg` may carry markup. The back key closes the question without an answer.
    static Ref<POP_buy> open(const std::string& msg, std::vector<CostEntry> costArr, Answers answers = {});

    POP_buy(std::string msg, std::vector<CostEntry> costArr, Answers answers);

private:
    void initUI() override;

    std::string msg_;
    std::vector<CostEntry> costArr_;
    Answers answers_;
};
