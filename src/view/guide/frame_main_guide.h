#pragma once

#include "runtime/row.h"
#include "ui/ui_base.h"

/// A banner with the goal of the tutorial's current step, which follows the tutorial. Its owner adds it as a child.
class FRAME_main_guide final : public UI_base {
public:
    /// `testText`, when given, is shown in place of the row's.
    explicit FRAME_main_guide(Row step, std::string testText = {})
        : UI_base("frame_main_guide"), step_(std::move(step)), testText_(std::move(testText)) {}

    void refresh() override;

private:
    void initUI() override;
    void subscribe() override;
    std::string goalText() const;

    Row step_;
    std::string testText_;
};
