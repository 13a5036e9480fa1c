#pragma once

#include "runtime/row.h"
#include "view/forge/anvil_screen.h"

class CostList;

/// Gives the target the look of another piece of its class.
///
/// Its further member for paths is "lookList".
class FRAME_illusion final : public AnvilScreen {
public:
    static void open(const Ref<Unit>& npc);

    explicit FRAME_illusion(Ref<Unit> npc);

private:
    void initUI() override;
    void subscribe() override;
    void refreshList() override;
    void refreshPanel() override;
    void onRemoved() override { looks_->setUnselected(); }

    void addFigure(int number, double angle);
    /// Shows the figures with what that row of "equip" looks like. An absent row hides them.
    void dressFigures(const Row& equip);
    void refreshIllusion();
    void confirm();
    void onSuccess();

    Ref<ListOf<Row>> looks_;
    Ref<CostList> cost_;
    std::vector<Ref<Unit>> figures_;
    bool requestLock_ = false;
};
