#pragma once

#include "view/common/side_panel.h"
#include "view/equip/frame_equip_detail.h"
#include "view/forge/list_equip_forge.h"
#include "view/forge/smith.h"

/// A screen of the forge that works on one piece, the target. The player drags it out of the list at the right onto the
/// anvil, or chooses it in its detail pop-up, and a panel then shows what can be done with it.
///
/// Its members for paths are "list" and "panel".
class AnvilScreen : public SidePanel {
protected:
    /// The texts are source texts.
    struct Setup {
        std::string layout;
        std::string panel;
        /// What the smith says while the anvil is empty, and when a piece lands on it.
        std::string dragHint;
        std::string landedLine;
        std::string emptyText;
        /// Relative to the pop-up layer.
        int anvilDepth = 0;
        /// A tutorial leads through the detail pop-up, and a drag would lose it.
        bool hintStopsDrags = false;
        std::string holder = "holder";
    };
    using ListEvent = LIST_equip_forge::Event;

    AnvilScreen(Ref<Unit> npc, Setup setup);

    void present();

    /// The target, or else the piece that is being dragged out of the list; absent without either.
    EquipRef shown() const { return target_ ? target_ : lifted_; }
    const EquipRef& target() const { return target_; }

    /// A further panel that fades with the first. Each has "bg", "slot_equip" and "bt_cancel".
    Ref<UILayout> addPanel(const std::string& layout);
    /// Fills the list with those entries, less the target, under their wearers.
    void listPieces(std::vector<rewardInfo> entries);
    void openDetail(const rewardInfo& entry);

    virtual void refreshList() = 0;
    /// Shows `shown()`, which may be absent.
    virtual void refreshPanel() = 0;
    virtual void onEntryTap(const rewardInfo& entry) { openDetail(entry); }
    virtual FRAME_equip_detail::OPEN_TYPE detailType(const proto::equipInfo&) const {
        return FRAME_equip_detail::OPEN_TYPE::SELECT;
    }
    /// These three run before the screen is refreshed.
    virtual void onLanded() {}
    virtual void onRemoved() {}
    virtual void onDragEnded() {}

    void init() override;
    void refresh() final;
    void onClose() override;

    Smith smith_;
    Ref<LIST_equip_forge> list_;
    Ref<UILayout> panel_;

private:
    void popActive() override { smith_.setAnvilVisible(true); }
    void popDeactive() override { smith_.setAnvilVisible(false); }

    int widen();
    void initList(int columns);
    void onPick(const ListEvent& pick);
    void setTarget(const EquipRef& piece);
    void removeTarget();
    void fadePanels(double opacity);

    const Setup setup_;
    EquipRef target_;
    EquipRef lifted_;
    Ref<engine::Node> container_;
    std::vector<Ref<UILayout>> panels_;
    double panelOpacity_ = 0;
};
