#pragma once

#include "runtime/row.h"
#include "ui/ui_base.h"

#include <vector>

/// The rules: how the arena goes, and the divisions that the player's area reaches, with their points and weekly
/// rewards, the top one first.
class FRAME_arena_rule final : public UI_base {
public:
    static void open();

    FRAME_arena_rule() : UI_base("frame_arena_rule", BIG_TYPE::POP) {}

    /// A division as the rules list it: its row, and the points of the division below it.
    struct Division {
        Row row;
        int lowerBound = 0;
    };
    /// The divisions of the area, the highest first. Area 0 counts as area 1.
    static std::vector<Division> divisionsOf(int area);

private:
    void initUI() override;
};
