#pragma once

#include "runtime/row.h"
#include "ui/ui_base.h"

class LIST_naraka;
class Npc;

/// The naraka stages of the chapter, open ones first: the chosen stage's area, rewards and terrain, the rewarded tries
/// left, and the way in.
class FRAME_naraka final : public UI_base {
public:
    static void open(const Ref<Npc>& npc = {});

    FRAME_naraka() : UI_base("frame_naraka", BIG_TYPE::POP) {}

private:
    void initUI() override;
    void showDetail(const Row& stage);
    void enter();

    Ref<LIST_naraka> list_;
    Row shown_;
};
