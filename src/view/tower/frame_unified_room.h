#pragma once

#include "proto/tower.h"
#include "runtime/row.h"
#include "ui/ui_base.h"

class LIST_unified_room;

/// The lobby of a room, for towers and event stages alike: its members and their marks, its code, the invitation and
/// the countdown. It lives until the room is cleared, the player leaves, or the stage's scene comes.
class FRAME_unified_room final : public UI_base {
public:
    /// `csv` is the room's stage row; `fromTowerUI` is true only when the tower screen opens it.
    static void open(const Row& csv, const proto::roomEnter& roomData, bool fromTowerUI);

    FRAME_unified_room(Row csv, proto::roomEnter roomData, bool fromTowerUI);

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    void widen();
    void showTitle();
    void centreButtonsWithoutInvite();
    void showMembers();
    void showButtons();
    void showCountdown();
    void leave();
    int memberCount() const;

    Row csv_;
    proto::roomEnter roomData_;
    bool fromTowerUI_ = false;
    Ref<LIST_unified_room> members_;
};
