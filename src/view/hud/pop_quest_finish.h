#pragma once

#include "ui/ui_base.h"

#include <optional>

/// The banner that tells of a finished quest, and then points to the way out. It removes itself.
class POP_quest_finish final : public UI_base {
public:
    static void open();
    /// Where the banner's title stands on the screen while it shows; absent while no banner shows it.
    static std::optional<engine::Rect> titleBox();

    POP_quest_finish() : UI_base("pop_quest_finish") {}

private:
    void initUI() override;
    void leave();
    void pointToExit();

    static inline Weak<POP_quest_finish> shown_;
};
