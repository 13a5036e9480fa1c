/*
 * Runs a screen around one target piece, which a subclass then works on. A drag out of the list
 * goes through onPick and a choice in the detail pop-up through openDetail, and both end in
 * setTarget; removeTarget undoes it. Both bring the slots, the subclass's panel, the list, the
 * smith and the panels' opacity into line with the new state. While a piece is dragged and there
 * is no target, lifted_ stands in for it, so the panel can already show that piece.
 */
#include "view/forge/anvil_screen.h"

#include "engine/action.h"
#include "model/drop/drop_manager.h"
#include "runtime/localization.h"
#include "ui/layer_config.h"
#include "ui/pop_manager.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/long_press.h"
#include "view/guide/hint_manager.h"
#include "world/unit/unit.h"

namespace {

constexpr int kColumns = 2;
constexpr double kColumnWidth = 100;
constexpr double kFadeSeconds = 0.2;
constexpr double kOpaque = 255;
constexpr double kLiftedOpacity = 150;
constexpr double kLeavingOpacity = 100;
constexpr double kAnvilFadeFrames = 15;
constexpr double kClosingFadeFrames = 2;

}

// The base class is built first and reads setup.layout before the last member moves setup away.
AnvilScreen::AnvilScreen(Ref<Unit> npc, Setup setup)
    : SidePanel(setup.layout), smith_(std::move(npc)), setup_(std::move(setup)) {}

void AnvilScreen::present() {
    openBeside(smith_.unit());
    smith_.say(setup_.dragHint);
}

void AnvilScreen::onClose() {
    smith_.clearAnvil(kClosingFadeFrames);
    smith_.say({});
}

void AnvilScreen::init() {
    coverScreen();
    blockTouches("bg");
    closeButton();
    // The argument is evaluated first, so widen() has already stretched "flag_list" when the list
    // is created on it.
    initList(kColumns + widen());

    container_ = make<engine::Node>();
    container_->setCascadeOpacity(true);
    // Has to agree with the initial panelOpacity_ of 0, because fadePanels skips a fade to the
    // value it already holds.
    container_->setOpacity(0);
    container_->setVisible(false);
    addChild(container_, kLabelDepth + 1);
    panel_ = addPanel(setup_.panel);
    expose("panel", panel_);

    SidePanel::init();
    refreshList();
}

/// Returns how many columns a wide screen adds.
int AnvilScreen::widen() {
    const int added = extraColumns(kColumnWidth);
    widenLeft({"mask", "bg", "flag_list", "flag_list_bg", "auto_bg"}, added * kColumnWidth);
    // Half the added width keeps these in the middle of the wider list: two more columns widen it
    // by 200 and shift them by 100.
    moveLeft({"bt_auto", "flag_title"}, added * kColumnWidth / 2);
    if (const auto badge = getFlagByTag("flag_probup")) badge->width -= added * kColumnWidth;
    return added;
}

void AnvilScreen::initList(int columns) {
    list_ = createListOnFlag<LIST_equip_forge>("flag_list", columns);
    expose("list", list_);
    list_->setEmptyText(getSrcText(setup_.emptyText));
    list_->setTapGroup();
    list_->useHolder(setup_.holder);
    list_->setChoosingMaterials(false);
    list_->addTap([this](const ListEvent& tap) { onEntryTap(tap.data.entry); });
    onLongPress(list_, [this](int index) { openDetail(list_->getData(index).entry); });
    // Tested once, while the list is built, so a hint that opens later does not take dragging away
    // again.
    if (!setup_.hintStopsDrags || !HintManager::opening())
        list_->addPick([this](const ListEvent& pick) { onPick(pick); });
}

Ref<UILayout> AnvilScreen::addPanel(const std::string& layout) {
    const auto panel = UIManager::getUI(layout);
    panel->setPosition(focusX() - panel->width / 2, component("bg")->y);
    container_->addChild(panel);
    panels_.push_back(panel);
    panel->button("bt_cancel", [this] { removeTarget(); });

    const auto background = panel->blockTouches("bg").get();
    const auto slot = panel->widgetOnFlag<DropSlot>("slot_equip");
    // Only a target can be dragged out of the slot, not a piece that is merely lifted from the
    // list. Releasing it off the background removes it; releasing it on the background brings the
    // panels back to full opacity.
    slot->setDrag({
        .dragMovedHandler =
            [this, background](engine::Vec2 at) { fadePanels(background->hitTest(at) ? kOpaque : kLeavingOpacity); },
        .dragOverHandler =
            [this, background](engine::Vec2 at) { background->hitTest(at) ? fadePanels(kOpaque) : removeTarget(); },
        .checkDragFunc = [this] { return static_cast<bool>(target_); },
    });
    slot->addTap([this] {
        if (!target_) return;
        const auto remove = [this](const Ref<engine::Node>& popUp) {
            removeTarget();
            PopManager::closeTo(popUp);
        };
        FRAME_equip_detail::open(target_, FRAME_equip_detail::OPEN_TYPE::REMOVE, {remove});
    });
    return panel;
}

void AnvilScreen::refresh() {
    // Without a piece the slots keep the last one, so it stays in view while the panels fade out.
    if (const EquipRef piece = shown()) {
        for (const auto& panel : panels_)
            panel->widgetOnFlag<DropSlot>("slot_equip")->setDrop({DropType::EQUIP, piece});
    }
    refreshPanel();
}

void AnvilScreen::listPieces(std::vector<rewardInfo> entries) {
    std::erase_if(entries, [this](const rewardInfo& entry) { return target_ && entry.equip() == target_; });
    list_->setItems(ownerRows(entries, list_->cols), true);
}

void AnvilScreen::openDetail(const rewardInfo& entry) {
    const EquipRef piece = entry.equip();
    if (!piece) return DropManager::popDetail(entry);
    // Captures the piece itself, since entry is a reference and the choice can come after this
    // call has returned.
    const auto choose = [this, piece](const Ref<engine::Node>& popUp) {
        setTarget(piece);
        PopManager::closeTo(popUp);
    };
    FRAME_equip_detail::open(piece, detailType(*piece), {choose});
}

void AnvilScreen::onPick(const ListEvent& pick) {
    if (pick.state == engine::TouchPhase::Moved) return fadePanels(kLiftedOpacity);
    if (pick.state == engine::TouchPhase::Began) {
        lifted_ = pick.data.entry.equip();
        return refresh();
    }
    // Any phase but Moved and Began ends the drag. Emptying lifted_ first makes shown() fall back
    // to the target, or to nothing.
    const EquipRef piece = std::exchange(lifted_, nullptr);
    list_->stopPickAnimation();
    onDragEnded();
    // A release to the left of the list's background counts as a drop on the anvil.
    if (piece && toLocal(pick.point).x < component("bg")->x) return setTarget(piece);
    refresh();
    fadePanels(target_ ? kOpaque : 0);
}

void AnvilScreen::setTarget(const EquipRef& piece) {
    target_ = piece;
    onLanded();
    refresh();
    refreshList();
    fadePanels(kOpaque);
    // Clearing comes before laying, or the new piece would be cleared as well.
    smith_.clearAnvil(kAnvilFadeFrames);
    smith_.layOnAnvil({DropType::EQUIP, piece}, LayerConfig::sys + setup_.anvilDepth);
    smith_.say(setup_.landedLine);
}

void AnvilScreen::removeTarget() {
    fadePanels(0);
    smith_.clearAnvil(kAnvilFadeFrames);
    smith_.say(setup_.dragHint);
    target_ = nullptr;
    onRemoved();
    refresh();
    refreshList();
    list_->scrollToMin();
}

void AnvilScreen::fadePanels(double opacity) {
    using namespace engine::action;
    // A drag asks for the same opacity again with each move; returning early lets the running fade
    // go on instead of restarting it.
    if (std::exchange(panelOpacity_, opacity) == opacity) return;
    const engine::Action fade = fadeTo(kFadeSeconds, opacity, engine::Ease::OutSine);
    // This also drops the hide at the end of an unfinished fade-out, which would otherwise make
    // the panels vanish after a new fade-in.
    container_->stopAllActions();
    container_->setVisible(true);
    container_->runAction(opacity > 0 ? fade : sequence({fade, engine::action::hide()}));
}
