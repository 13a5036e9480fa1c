#pragma once

#include "proto/union.h"
#include "ui/ui_base.h"

/// How the player's guild did in the past seasons of the guild war: the season, the zone and how far it went.
class FRAME_union_war_history final : public UI_base {
public:
    /// Opens once the history has come; nothing opens when it does not.
    static void open();

    explicit FRAME_union_war_history(std::vector<proto::unionWarHistory> records);

private:
    void initUI() override;

    std::vector<proto::unionWarHistory> records_;
};
