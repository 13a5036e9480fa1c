#pragma once

#include "ui/ui_base.h"

class LIST_union_join;

/// The requests to join the player's guild, each admitted or refused. It follows its own answers only.
class FRAME_union_answer final : public UI_base {
public:
    static void open();

    FRAME_union_answer() : UI_base("frame_union_answer", BIG_TYPE::POP) {}

private:
    void initUI() override;
    void refresh() override;

    void answer(std::int64_t userID, bool admit);

    Ref<LIST_union_join> list_;
};
