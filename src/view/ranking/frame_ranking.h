#pragma once

#include "runtime/row.h"
#include "ui/ui_base.h"

#include <vector>

class LIST_ranking;
class LIST_ranking_type;
class Npc;

/// The leaderboards of one building: a tab for each board, its first-placed player, the player's own rank and points,
/// and the ranked players, whose rows load five at a time as they come into view.
class FRAME_ranking final : public UI_base {
public:
    /// The boards of the building that the character stands for.
    static void open(const Ref<Npc>& npc);

    explicit FRAME_ranking(int buildingTag) : UI_base("frame_ranking", BIG_TYPE::POP), buildingTag_(buildingTag) {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    void fill(int type);
    void showFirst(int type);
    void showMine(int type, const Row& board);
    /// A label of the layout's own text, drawn or taken away.
    void showLabel(const std::string& tag, bool visible);

    int buildingTag_ = 0;
    std::vector<Row> types_;
    Ref<LIST_ranking_type> tabs_;
    Ref<LIST_ranking> list_;
};
