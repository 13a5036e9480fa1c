#pragma once

#include "proto/core.h"
#include "ui/ui_base.h"

/// The end of a core trial run: the wave and time of this run and the week's best. It stays until the player goes
/// back to the camp or tries again; both leave the map.
class FRAME_core_over final : public UI_base {
public:
    static void open(const proto::coreWeekRecord& record);

    explicit FRAME_core_over(proto::coreWeekRecord record)
        : UI_base("frame_core_over", BIG_TYPE::POP), record_(std::move(record)) {}

private:
    void initUI() override;

    proto::coreWeekRecord record_;
};
