#pragma once

#include "ui/ui_base.h"

/// The ring over a unit that shows a weak point: an arc for the time left, and a core for the damage done. It only
/// draws; the unit counts, and decides the break.
class Weakpoint final : public UI_base {
public:
    /// In map frames, and the damage that breaks it.
    Weakpoint(double timeLimit, double breakValue);

    /// The frames since it opened.
    void setTime(double frames);
    void setValue(double damage);
    /// The jolt of a hit.
    void shock();
    /// Bursts or shrinks away; its owner removes it then.
    void close(bool isBreak, const Callback<void()>& onComplete);

private:
    void initUI() override;
    void burst(const Callback<void()>& onComplete);

    const double timeLimit_;
    const double breakValue_;
    Ref<engine::ShapeNode> arc_;
};
