/*
 * Lists the blueprints and, once one is tapped, shows a second panel with the pieces it can forge.
 * The piece selected in that panel drives its slot, name, class line and cost, and is the one that
 * the confirm button forges. The reply to a forge only opens the reward pop-up; owned marks and
 * counts are redrawn when the equipment topic reports a change and `refresh` fills both lists
 * again.
 */
#include "view/forge/frame_suit.h"

#include "engine/action.h"
#include "model/dungeon/dungeon_where.h"
#include "model/equip/info_equip.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/shader.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/item_lists.h"
#include "view/common/pop_reward.h"
#include "view/equip/equip_labels.h"
#include "view/equip/frame_suit_detail.h"
#include "world/unit/unit.h"

namespace {

constexpr double kRowHeight = 105;
constexpr double kUnselectedOpacity = 200;
constexpr double kSuitFadeSeconds = 0.2;
constexpr double kOwnedHighlight = 0.4;
constexpr engine::Color kOwnedTint{20, 255, 45};
constexpr engine::Color kOwnedLevelColor{120, 244, 145};

/// The equipment classes that each icon of a blueprint stands for.
const std::vector<std::vector<int>> kIconClasses{{1}, {2}, {3}, {4, 5, 6}, {7}, {8}};

// Cells and panel both take the currency from here, so their prices name the same item.
int costItem() {
    return CsvParser::getConfig("suit_equip_recovery_need").integer();
}

// Builds a piece for display from a row of "equip". The slot is set on the new object made here,
// not on what the model returned.
EquipRef sampleOf(const Row& equip) {
    const auto sample = make<proto::equipInfo>(InfoEquip::getSampleEquip(equip.id(), true));
    sample->slot = 1;
    return sample;
}

/// A list of rows, of which the selected one stands out.
class ChoiceList : public ListOf<Row> {
protected:
    using ListOf::ListOf;

    // A running fade is stopped first, so that two quick changes of selection don't both drive the
    // opacity. A cell that is just being filled jumps to its value, 255 or 200, and only a later
    // change fades.
    void onCellSelected(UILayout& ui, const Row&, bool selected, bool isInit) override {
        const double opacity = selected ? 255 : kUnselectedOpacity;
        ui.show("selected", selected);
        ui.stopAllActions();
        if (isInit) return ui.setOpacity(opacity);
        ui.runAction(engine::action::fadeTo(kSuitFadeSeconds, opacity));
    }
};

class LIST_suit final : public ChoiceList {
public:
    explicit LIST_suit(const engine::Rect& box) : ChoiceList(box, {.cell = "cell_suit", .extent = kRowHeight}) {}

private:
    void onCellInit(UILayout& ui, const Row& blueprint, int) override {
        ui.createLabelOnFlag("flag_name", blueprint.text("name"));
        // Taken off before the check, because a blueprint without a count would otherwise keep the
        // number from an earlier filling.
        ui.removeLabelOnFlag("flag_count");
        if (const auto count = InfoEquip::getSuitCount(blueprint.id()))
            ui.replaceLabelOnFlag("flag_count", {count->owned, count->max}, {.size = 22, .color = Style::font3});
        const auto pieces = InfoEquip::getForgeClassMap(blueprint.id());
        // Icon names count from 1 and the table from 0: "equip_icon_4" gets the entry at index 3,
        // classes 4, 5 and 6.
        for (size_t i = 0; i < kIconClasses.size(); ++i)
            showIcon(ui.component(fmt::format("equip_icon_{}", i + 1)), kIconClasses[i], pieces);
        onCellSelected(ui, blueprint, false, true);
    }

    // Sums up several classes in one icon. If the blueprint has pieces of classes 5 and 6 and the
    // player owns only the one of class 6, the icon of 4, 5 and 6 is visible and tinted as owned.
    // The `contains` check must stay ahead of `at`, which throws for a class that the blueprint
    // lacks.
    static void showIcon(const Ref<UIComponent>& icon, const std::vector<int>& classes,
                         const std::map<int, Row>& pieces) {
        bool isForged = false;
        bool isOwned = false;
        for (const int kind : classes) {
            if (!pieces.contains(kind)) continue;
            isForged = true;
            isOwned = isOwned || InfoEquip::getBestExist(pieces.at(kind).id());
        }
        icon->setVisible(isForged);
        icon->setColor(isOwned ? kOwnedTint : Style::white);
        if (isOwned) return Shader::highlight(icon, kOwnedHighlight);
        // Takes off a highlight that an earlier filling may have left on the icon.
        Shader::recover(icon);
    }
};

class LIST_suit_equip final : public ChoiceList {
public:
    explicit LIST_suit_equip(const engine::Rect& box)
        : ChoiceList(box, {.cell = "cell_suit_equip", .extent = kRowHeight, .cols = 2}) {}

private:
    // The owned level decides the name's colour, the "already" mark and the level label. That
    // label is removed first, so a piece that is not owned shows none.
    void onCellInit(UILayout& ui, const Row& equip, int) override {
        const auto ownedLevel = InfoEquip::getBestExist(equip.id());
        ui.createLabelOnFlag("flag_name", equip.text("name"), {.color = ownedLevel ? Style::fontSuit : Style::font1});
        ui.widgetOnFlag<DropSlot>("flag_slot")->setDrop({DropType::EQUIP, sampleOf(equip)});
        ui.createIconOnFlag("flag_cost_icon", IconManager::getItemIcon(costItem()), {.fit = SCALE_TYPE::SMALL});
        ui.createLabelOnFlag("flag_cost_num", InfoEquip::getSuitCost(equip.id(), InfoDungeon::getMinEquipLevel()));
        ui.show("already", ownedLevel.has_value());
        ui.removeLabelOnFlag("flag_level");
        if (ownedLevel) ui.replaceLabelOnFlag("flag_level", {*ownedLevel}, {.size = 20, .color = kOwnedLevelColor});
        onCellSelected(ui, equip, false, true);
    }
};

}

void FRAME_suit::open(const Ref<Unit>& npc) {
    make<FRAME_suit>()->openBeside(npc);
}

void FRAME_suit::initUI() {
    blockTouches("bg");
    closeButton();
    blueprints_ = createListOnFlag<LIST_suit>("flag_list");
    blueprints_->setEmptyText(getSrcText("没有套装图纸"));
    blueprints_->setTapGroup();
    blueprints_->useHolder();
    blueprints_->setSelectEnabled(true);
    blueprints_->addTap([this](const LIST_suit::Event& tap) { chooseBlueprint(tap.data); });
    initPanel();
}

// Loads the second layout and centres it on `focusX()`. It stays hidden until `chooseBlueprint`
// has something to show. `refresh` uses `pieces_`, so this has to run as part of `initUI`, before
// any refresh.
void FRAME_suit::initPanel() {
    panel_ = UIManager::getUI("frame_suit_mini");
    panel_->setPosition(focusX() - panel_->width / 2, component("bg")->y);
    panel_->setVisible(false);
    addChild(panel_, kLabelDepth);
    expose("panel", panel_);
    panel_->blockTouches("bg");
    panel_->button("bt_confirm", [this] { forge(); });
    // Looks up the selection at the time of the tap, so the handler set here once serves whichever
    // piece is shown later.
    panel_->widgetOnFlag<DropSlot>("flag_slot")->addTap([this] {
        if (const auto equip = pieces_->getSelectedItem()) FRAME_suit_detail::open(sampleOf(*equip));
    });
    cost_ = panel_->createListOnFlag<CostListH>("flag_cost");

    pieces_ = panel_->createListOnFlag<LIST_suit_equip>("flag_list");
    pieces_->setTapGroup();
    pieces_->useHolder();
    pieces_->addTap([this](const LIST_suit_equip::Event& tap) {
        // A tap on the slot inside a cell opens the details and leaves the selection alone; a tap
        // elsewhere on the cell selects the piece and updates the panel.
        if (tap.ui->hitTestByFlag("flag_slot", pieces_->toScreen(tap.point), true))
            return FRAME_suit_detail::open(sampleOf(tap.data));
        pieces_->setSelectedIndex(tap.index);
        showPiece();
    });
}

void FRAME_suit::subscribe() {
    ManagerInfo::onDataChange(this, InfoEquip::kTopic, [this] { refresh(); });
}

void FRAME_suit::refresh() {
    blueprints_->setItems(InfoEquip::getForgeList(), true);
    // Sets the list's own items again, only to have its cells redrawn with the new owned levels.
    // Before a blueprint is chosen nothing is selected, and `showPiece` returns early.
    pieces_->setItems(pieces_->items(), true);
    showPiece();
}

// The selection has to be set before `showPiece`, which reads it, and the panel appears only once
// it is filled.
void FRAME_suit::chooseBlueprint(const Row& blueprint) {
    pieces_->setItems(InfoEquip::getForgeEquips(blueprint.id()));
    pieces_->setSelectedIndex(1);
    showPiece();
    panel_->setVisible(true);
    Style::switchEffect(panel_, true);
}

void FRAME_suit::showPiece() {
    const auto equip = pieces_->getSelectedItem();
    if (!equip) return;
    const EquipRef sample = sampleOf(*equip);
    panel_->widgetOnFlag<DropSlot>("flag_slot")->setDrop({DropType::EQUIP, sample});
    panel_->createLabelOnFlag("flag_name", equip->text("name"));
    EquipLabels::showClass(*panel_, *sample);
    cost_->setItems({{costItem(), InfoEquip::getSuitCost(equip->id(), sample->level)}});
}

void FRAME_suit::forge() {
    const auto equip = pieces_->getSelectedItem();
    if (!equip) return;
    // The callback captures nothing, so it doesn't depend on the screen still being there when the
    // reply comes.
    InfoEquip::forge(equip->id(), [](const proto::equip_forge::Reply& reply) {
        if (!reply.rewards.empty()) POP_reward::openMixed(reply.rewards, {}, getSrcText("获得装备"));
    });
}
