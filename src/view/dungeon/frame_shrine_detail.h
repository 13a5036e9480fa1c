#pragma once

#include "proto/records/dungeon.h"
#include "ui/ui_base.h"

/// What a shrine of the run does, and the button that gives it up if it may be.
class FRAME_shrine_detail : public UI_base {
public:
    static void open(const proto::shrineInfo& record);

    explicit FRAME_shrine_detail(proto::shrineInfo record);

private:
    void initUI() override;
    void giveButtonRoomToText();

    proto::shrineInfo record_;
};
