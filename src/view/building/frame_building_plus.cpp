/*
 * Shows a building's plug-in slots beside its character, with a list of plug-ins to drag onto
 * them. The slots sit in a separate panel, chosen by their count and the view's width, whose flags
 * both place the cells and hit-test the finger. A drop on a slot is passed to the model, and a
 * change of this tag's data refreshes the slots and the list together.
 */
#include "view/building/frame_building_plus.h"

#include "engine/director.h"
#include "model/building/info_building.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "ui/list_of.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/item/frame_item_detail.h"
#include "world/unit/unit.h"

namespace {

constexpr double kNarrowBelow = 1100;
constexpr const char* kNarrowPanel = "frame_plus_mini_4_v";

// Any count other than 1 or 2 takes the four-slot panel. A view 1099 wide gets the "_v" layout and
// one 1100 wide does not; a single slot has the same panel at either width.
const char* panelFor(int slotCount) {
    const bool isNarrow = engine::Director::viewSize().width < kNarrowBelow;
    if (slotCount == 1) return "frame_plus_mini_1";
    if (slotCount == 2) return isNarrow ? "frame_plus_mini_2_v" : "frame_plus_mini_2";
    return isNarrow ? kNarrowPanel : "frame_plus_mini_4";
}

std::string slotFlag(int index) {
    return fmt::format("flag_{}", index);
}

void showPlugIn(UILayout& ui, const Row& plugIn) {
    ui.createIconOnFlag("flag_icon", IconManager::getItemIcon(plugIn["item_id"]), {.fit = SCALE_TYPE::SMALL});
    ui.createLabelOnFlag("flag_desc", plugIn.text("desc"), {.valign = Style::vcenter, .wrap = true});
}

}

class LIST_building_plus final : public ListOf<InfoBuilding::PlusEntry> {
public:
    explicit LIST_building_plus(const engine::Rect& box) : ListOf(box, {.topSpace = 5, .bottomSpace = 5}) {}

private:
    static constexpr double kOwnedHeight = 155;
    static constexpr double kMissingHeight = 135;

    // Height and layout are both chosen by `exist`, here and in getCellName, and have to change
    // together.
    engine::Size getCellSize(int row) override {
        return {rect.width, getData(row).exist ? kOwnedHeight : kMissingHeight};
    }

    std::string getCellName(int row) override {
        return getData(row).exist ? "cell_building_plus" : "cell_building_plus_disable";
    }

    void onCellInit(UILayout& ui, const Item& entry, int) override {
        showPlugIn(ui, entry.csv);
        if (entry.exist) {
            // An empty row for the level above means that the plug-in is at its highest, and the
            // label then says so.
            const Row next = InfoBuilding::getPlusCSV(entry.class_, entry.level + 1);
            ui.createLabelOnFlag("flag_next", next ? next.text("open_desc") : getSrcText("已达到最大等级"));
        } else {
            ui.component("bg_next")->addLabel(entry.csv.text("open_desc"));
        }
        // Filled now but kept hidden by the call below; it is the node that getPickNode hands out
        // for dragging.
        ui.widgetOnFlag<DropSlot>("flag_slot")->setDrop({DropType::ITEM, ItemCount{entry.itemID, 1}});
        onCellPicked(ui, entry, false);
    }

    bool checkPickable(UILayout&, const Item& entry, engine::Vec2) override { return entry.exist; }
    Ref<engine::Node> getPickNode(UILayout& ui) override { return ui.getMember("flag_slot"); }

    // While picked, the cell shows just the item slot in place of its usual content; dropping it
    // swaps them back. "flag_next" is touched for owned entries alone, because the other layout
    // carries that text on "bg_next".
    void onCellPicked(UILayout& ui, const Item& entry, bool picked) override {
        ui.widgetOnFlag<DropSlot>("flag_slot")->setVisible(picked);
        for (const char* tag : {"flag_icon", "flag_desc", "bg", "plate", "bg_next"}) ui.show(tag, !picked);
        if (entry.exist) ui.show("flag_next", !picked);
    }
};

void FRAME_building_plus::open(const Ref<Unit>& npc) {
    make<FRAME_building_plus>(npc->data.integer("building"))->openBeside(npc);
}

void FRAME_building_plus::initUI() {
    coverScreen();
    blockTouches("bg");
    closeButton();
    addSlotPanel();

    list_ = createListOnFlag<LIST_building_plus>("flag_list");
    list_->setTapGroup();
    list_->useHolder();
    list_->setPickable(true, {.oneDirection = true});
    list_->addTap([](const auto& tap) { FRAME_item_detail::open({tap.data.itemID, 1}); });
    list_->addPick(
        [this](const auto& pick) { onDrag(pick.data.itemID, pick.point, pick.state == engine::TouchPhase::Ended); });
}

void FRAME_building_plus::addSlotPanel() {
    const int count = InfoBuilding::getPlus(tag_).max;
    panel_ = UIManager::getUI(panelFor(count));
    const auto back = panel_->blockTouches("bg");
    // Shifts the panel so that its background's default x lands on the focus: a focus of 400 and a
    // default of 150 give 250. The narrow four-slot panel stays at 0. focusX reads panel_, which
    // is why it is assigned first.
    const double x = panel_->ui_title == kNarrowPanel ? 0 : focusX() - back->getDefaultPosition().x;
    panel_->setPosition({x, flag("flag_panel").y});
    addChild(panel_, kListDepth - 1);

    for (int index = 1; index <= count; ++index) {
        const auto slot = UIManager::getUI("cell_plus_mini");
        const engine::Rect place = panel_->flag(slotFlag(index));
        slot->setPosition({place.x, place.y});
        panel_->addChild(slot, kListDepth);
        slot->tapArea("bg", [this, index] {
            // Read at tap time, since the slotted items change while this handler stays. A locked
            // slot lies beyond the end of the items and an empty one holds 0; neither opens the
            // detail.
            const std::vector<int> items = InfoBuilding::getPlus(tag_).items;
            if (index <= std::ssize(items) && items[index - 1] != 0) FRAME_item_detail::open({items[index - 1], 1});
        });
        slots_.push_back(slot);
    }
    expose("slot", slots_);
}

// For the narrow four-slot panel the base value grows by half of the background's width less its
// x: width 500 and x 20 add 240.
double FRAME_building_plus::focusX() const {
    const auto back = panel_->component("bg");
    return SidePanel::focusX() + (panel_->ui_title == kNarrowPanel ? (back->width - back->x) / 2 : 0);
}

void FRAME_building_plus::subscribe() {
    ManagerInfo::onDataChange(this, InfoBuilding::kTopic, tag_, [this] { refresh(); });
}

void FRAME_building_plus::refresh() {
    const std::vector<int> slotted = InfoBuilding::getPlus(tag_).items;
    for (int index = 1; index <= std::ssize(slots_); ++index) {
        // Slots beyond the model's items are locked: 2 items for 4 slots pass nullopt for slots 3
        // and 4. An open, empty slot passes 0 instead.
        showSlot(index, index <= std::ssize(slotted) ? std::optional(slotted[index - 1]) : std::nullopt);
    }
    auto entries = InfoBuilding::getPlusList(tag_);
    // A plug-in that already sits in a slot leaves the list, so it cannot be dragged onto a second
    // one.
    std::erase_if(entries, [&](const auto& entry) { return std::ranges::count(slotted, entry.itemID) > 0; });
    list_->setItems(std::move(entries), true);
}

/// A locked slot has no item id.
void FRAME_building_plus::showSlot(int index, std::optional<int> itemID) {
    UILayout& slot = *slots_[index - 1];
    slot.hide("selected");
    slot.show("bg_disable", !itemID);
    // Cleared on each call, because nothing new is drawn over them when the slot is locked or
    // getPlusByItem finds no row.
    slot.removeIconOnFlag("flag_icon");
    slot.removeLabelOnFlag("flag_desc");
    if (!itemID) {
        const int level = InfoBuilding::getPlusOpen(tag_, index);
        slot.component("bg_disable")->addLabel(StringUtil::replace(getSrcText("浮石柱{1}级解锁"), level));
    } else if (const Row plugIn = InfoBuilding::getPlusByItem(*itemID)) {
        showPlugIn(slot, plugIn);
    }
}

void FRAME_building_plus::onDrag(int itemID, engine::Vec2 finger, bool isOver) {
    const std::optional<int> target = slotAt(finger);
    // Marks the slot under the finger during the drag. The last event clears every mark, and a
    // release outside the slots leaves `target` empty, so the model is not called.
    for (int index = 1; index <= std::ssize(slots_); ++index)
        slots_[index - 1]->show("selected", !isOver && index == target);
    if (!isOver) return;
    list_->stopPickAnimation();
    if (target) InfoBuilding::setPlus(tag_, *target, itemID);
}

// The flags are in the panel's own coordinates, so the finger is converted before the test. Should
// two flags overlap, the lower index wins.
std::optional<int> FRAME_building_plus::slotAt(engine::Vec2 finger) const {
    for (int index = 1; index <= std::ssize(slots_); ++index) {
        if (panel_->flag(slotFlag(index)).contains(panel_->toLocal(finger))) return index;
    }
    return std::nullopt;
}
