#pragma once

#include "model/bp/info_bp.h"
#include "ui/ui_base.h"

#include <optional>

class LIST_bp_achieve;

/// The second page of the pass window: the pass's tasks with their progress, and the claim of each finished task's
/// exp.
class FRAME_bp_achieve final : public UI_base {
public:
    explicit FRAME_bp_achieve(InfoBp::Pass pass) : UI_base("iframe_bp_achieve"), pass_(std::move(pass)) {}

    void refresh() override;

private:
    void initUI() override;
    void subscribe() override;

    void onCell(const UILayout& cell, const InfoBpAchieve::Task& task, engine::Vec2 point);

    InfoBp::Pass pass_;
    Ref<LIST_bp_achieve> list_;
    /// On the device's clock.
    std::optional<double> lastClaimTap_;
};
