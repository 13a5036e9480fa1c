#pragma once

#include "runtime/row.h"
#include "ui/ui_base.h"

/// Tells of a map's terrain and mutation, and sets how strongly a mutation tints the light.
class FRAME_abyss_mutate final : public UI_base {
public:
    /// The last two may be absent.
    static void open(const Row& dungeon, const Row& mutation, const Row& terrain);

    FRAME_abyss_mutate() : UI_base("frame_abyss_mutate") {}

private:
    void initUI() override;
    void refresh() override;
    void onSlide(double position, bool isReleased);
};
