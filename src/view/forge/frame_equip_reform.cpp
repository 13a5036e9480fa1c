/*
 * Rerolls the affixes of the piece on the anvil while keeping those the player has locked. The
 * selection of affixes_ is the one record of the locks: toggleLock changes it, showCost prices it
 * and reform turns it into the request. The header's hooks clear it when a piece lands or a drag
 * ends, so locks do not carry over to another piece. A successful reroll comes back through
 * refresh, which lists the new affixes and prices the next one.
 */
#include "view/forge/frame_equip_reform.h"

#include "rules/reform.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "view/common/item_lists.h"
#include "view/equip/equip_labels.h"
#include "view/probup/frame_probup.h"
#include "view/sigil/list_sigil.h"

namespace {

constexpr int kReformProbUpType = 8;

int configuredItem(std::string_view key) {
    return CsvParser::getConfig(key).integer();
}

class LIST_equip_reform final : public ListOf<InfoEquip::AffixLine> {
public:
    explicit LIST_equip_reform(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_equip_reform", .extent = 60, .noEmptyText = true}) {}

private:
    void onCellInit(UILayout& ui, const Item& affix, int index) override {
        LIST_sigil::showAffix(ui, affix);
        // The lock is drawn from the list's selection, so a cell that is built anew still shows
        // the right state.
        onCellSelected(ui, affix, isSelectedMulti(index), true);
    }

    void onCellSelected(UILayout& ui, const Item&, bool locked, bool) override {
        ui.component("locker")->setFrame(locked ? 2 : 1);
    }
};

}

void FRAME_equip_reform::open(const Ref<Unit>& npc) {
    make<FRAME_equip_reform>(npc)->present();
}

FRAME_equip_reform::FRAME_equip_reform(Ref<Unit> npc)
    : AnvilScreen(std::move(npc), {.layout = "frame_equip_reform",
                                   .panel = "frame_equip_reform_mini",
                                   .dragHint = "将要重铸词缀的装备拖出来",
                                   .emptyText = "没有需要改造的装备",
                                   .anvilDepth = -2}) {}

void FRAME_equip_reform::initUI() {
    affixes_ = panel_->createListOnFlag<LIST_equip_reform>("flag_list");
    affixes_->setMultiSelectEnabled(true, true);
    affixes_->addTap([this](const LIST_equip_reform::Event& tap) {
        // A tap counts only on the lock itself and with a target on the anvil, since toggleLock
        // dereferences it. The point comes in the list's coordinates and is converted for the hit
        // test.
        if (target() && tap.ui->component("locker")->hitTest(affixes_->toScreen(tap.point))) toggleLock(tap.index);
    });
    cost_ = panel_->createListOnFlag<CostList>("flag_cost");
    panel_->button("bt_confirm", [this] { reform(); });
    FRAME_probup::createOnFlag(*this, "flag_probup", getSrcText("装备改造"), {kReformProbUpType});
}

void FRAME_equip_reform::refreshList() {
    listPieces(InfoEquip::getReformList());
}

void FRAME_equip_reform::refreshPanel() {
    if (const EquipRef piece = shown()) {
        EquipLabels::showNameAndScore(*panel_, *piece);
        affixes_->setItems(InfoEquip::getAffixList(*piece), true);
    }
    // Runs without a piece too; showCost then falls back to a default Cost.
    showCost();
}

void FRAME_equip_reform::toggleLock(int index) {
    const int most = Reform::maxLocks(*target());
    // The limit applies to adding a lock, not to lifting one. With a limit of 2 and two affixes
    // locked, a tap on a third is refused, while a tap on either of the two passes.
    if (!affixes_->isSelectedMulti(index) && std::ssize(affixes_->getSelectedMulti()) >= most)
        return Alert::open(StringUtil::replace(getSrcText("最多锁定{1}个词缀"), most));
    affixes_->setSelectedIndex(index);
    showCost();
}

void FRAME_equip_reform::showCost() {
    const auto cost = shown() ? Reform::cost(*shown(), std::ssize(affixes_->getSelectedMulti())) : Reform::Cost{};
    // The reroll cost is listed in any case, and the locking item joins it only when locks cost
    // something, so an unlocked reroll shows a single entry.
    std::vector<ItemCount> items{{configuredItem("affix_refresh_need"), cost.reroll}};
    if (cost.locks > 0) items.push_back({configuredItem("affix_locking_need"), cost.locks});
    cost_->setItems(std::move(items));
}

void FRAME_equip_reform::reform() {
    if (!target()) return;
    const auto marks = affixes_->getSelectedMulti();
    // Something must be left to reroll: with 3 affixes, 2 locks pass and 3 are refused. A piece
    // without affixes is refused as well, since 0 >= 0.
    if (marks.size() >= affixes_->items().size()) return Alert::open(getSrcText("没有可重铸的词缀"));
    std::vector<proto::affixLock> locked;
    // The marks are positions in the list, while the request names an affix by its own pos and
    // index, so each mark is translated.
    for (const int mark : marks)
        locked.push_back({.pos = affixes_->getData(mark).pos, .index = affixes_->getData(mark).index});
    InfoEquip::reform(target()->id, std::move(locked), safeFunc([this] {
                          smith_.hammer("嘿~");
                          smith_.strike(Smith::kStrikeFrames);
                          refresh();
                      }));
}
