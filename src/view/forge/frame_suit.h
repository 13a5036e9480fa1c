#pragma once

#include "runtime/row.h"
#include "ui/list_of.h"
#include "view/common/side_panel.h"

class CostListH;
class Unit;

/// Forges the pieces of the suits whose blueprints the player holds.
///
/// Its member for paths, beside its list, is "panel".
class FRAME_suit final : public SidePanel {
public:
    static void open(const Ref<Unit>& npc);

    FRAME_suit() : SidePanel("frame_suit") {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    void initPanel();
    void chooseBlueprint(const Row& blueprint);
    void showPiece();
    void forge();

    Ref<ListOf<Row>> blueprints_;
    Ref<ListOf<Row>> pieces_;
    Ref<UILayout> panel_;
    Ref<CostListH> cost_;
};
