#pragma once

#include "proto/union.h"
#include "ui/ui_base.h"

#include <cstdint>
#include <optional>

/// One match of the bracket: both guilds with their flags, leaders, heat, armies and support buffs. An undecided match
/// takes bets in the peak zone and only informs elsewhere; a decided one shows victory and defeat and plays its replay.
class FRAME_union_battle_info final : public UI_base {
public:
    enum TYPE : int { BET = 1, REPLAY = 2 };

    /// `round` is the bracket round of the match, 1 to 5.
    static void open(const proto::unionWarBattle& match, const proto::unionWarZone& zone, int round);

    FRAME_union_battle_info(proto::unionWarBattle match, proto::unionWarZone zone, int round);

    const TYPE type;

private:
    void initUI() override;

    void showSide(int side);
    void showBetForm();
    void showBetState();
    void showReplayForm();
    bool hasBye() const;
    const proto::unionWarSide& sideOf(int side) const;

    proto::unionWarBattle match_;
    proto::unionWarZone zone_;
    int round_ = 1;
    /// The guild backed by a bet made here.
    std::optional<std::int64_t> backed_;
};
