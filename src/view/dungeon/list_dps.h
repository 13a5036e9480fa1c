#pragma once

#include "ui/list_of.h"

/// A player's share of the damage in a stage that several play.
struct DpsEntry {
    struct User {
        std::int64_t head = 0;
        std::int64_t head_frame = 0;
        std::string nickname;
        std::string nicklang;
    };

    double dps = 0;
    double percent = 0; ///< from 0 to 1
    User user_info;
};

class LIST_dps final : public ListOf<DpsEntry> {
public:
    explicit LIST_dps(const engine::Rect& box) : ListOf(box, {.cell = "cell_dps", .extent = 40, .isBounc = false}) {}

private:
    void onCellInit(UILayout& ui, const DpsEntry& entry, int index) override;
};
