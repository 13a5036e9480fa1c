#pragma once

#include "view/common/side_panel.h"

#include <variant>
#include <vector>

class LIST_arena_replay;
class Npc;
namespace proto {
struct arenaReplayEntry;
}

/// The player's recent fights, under the days they were fought, each with a button that plays it again.
class FRAME_arena_replay final : public SidePanel {
public:
    static void open(const Ref<Npc>& npc);

    FRAME_arena_replay() : SidePanel("frame_arena_replay") {}

    /// A day, by its index, or a fight.
    using Item = std::variant<int, Ref<const proto::arenaReplayEntry>>;
    /// The fights in the server's order, with a day before the first and before each that changes the day.
    static std::vector<Item> itemsOf(const std::vector<proto::arenaReplayEntry>& entries);

private:
    void initUI() override;

    Ref<LIST_arena_replay> list_;
};
