#pragma once

#include "runtime/row.h"
#include "view/common/side_panel.h"

class CostListH;
class LIST_kanban;
class Unit;
namespace proto {
struct questInfo;
}

/// The quest board: today's quests, the action points to take them with, and the targets that they count toward. The
/// targets' chests are the members "target[1]", "target[2]" ...
class FRAME_kanban final : public SidePanel {
public:
    static void open(const Ref<Unit>& board);

    /// `building` is the tag of the board whose dungeons it lists.
    explicit FRAME_kanban(int building) : SidePanel("frame_kanban"), building_(building) {}

private:
    void initUI() override;
    void subscribe() override;
    /// Fetches the board first, if that is due.
    void refresh() override;
    void reload();
    void refreshDetail();
    void showTimeLeft();
    void showRefreshCost();
    void showQuests();
    void showTargets();
    Ref<UILayout> addTarget(const Row& target, bool isFirst);
    /// A claim whose reply comes after the board has closed shows nothing.
    void onTarget(const Row& target);
    void onQuest(const proto::questInfo& quest, bool isFirst);

    const int building_;
    Ref<LIST_kanban> list_;
    Ref<CostListH> cost_;
    std::vector<Ref<UILayout>> targets_;
    std::optional<double> shownSeconds_;
};
