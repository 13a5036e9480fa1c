#pragma once

#include "ui/ui_base.h"

class LIST_arena_ranking;
class Npc;

/// The ladder, rank by rank. Pages of entries load as their cells come into view; a tap on a ranked player opens the
/// player's card.
class FRAME_arena_ranking final : public UI_base {
public:
    /// Opens only once the ranking has been started, so that its length and the player's rank are current.
    static void open(const Ref<Npc>& npc);

    FRAME_arena_ranking() : UI_base("frame_arena_ranking", BIG_TYPE::POP) {}

private:
    void initUI() override;

    Ref<LIST_arena_ranking> list_;
};
