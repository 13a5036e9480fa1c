#pragma once

#include "ui/ui_base.h"

#include <optional>

/// A panel that stacks nodes downwards from its origin, with a line between them. Its layout has the components "bg"
/// and "line", and the flag "flag_content" below the origin.
class Hint_base : public UI_base {
public:
    using UI_base::UI_base;

    void addContent(const Ref<engine::Node>& node);

protected:
    void initUI() override;

private:
    /// Where the next node's top goes; absent before the first.
    std::optional<double> currentY_;
};
