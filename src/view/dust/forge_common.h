#pragma once

#include "model/attr/combat_attr.h"
#include "model/equip/equip_ref.h"
#include "runtime/row.h"
#include "ui/list_of.h"
#include "view/common/side_panel.h"

#include <optional>
#include <vector>

class ClipOnMap;
class CostList;
struct rewardInfo;

namespace engine {
struct Color;
}

namespace proto {
struct equipInfo;
}

/// The dust attributes of a piece as the forge shows them: one for each filled slot, none for a piece of no season.
namespace DustForge {

using Entry = CombatAttr::EquipDisplay::DustSlot;

std::vector<Entry> entriesOf(const proto::equipInfo& piece);
/// The entry of that slot (from 1), if it holds one.
std::optional<Entry> entryAt(const proto::equipInfo& piece, int index);
/// The "dust_growth_base" row of the season of the stage the player is in; absent outside one.
Row growthRow();
/// The texts of a dust attribute on "flag_level" and the flags "flag_text_" 1 to 3; empty without one.
void drawAttr(UILayout& ui, const std::optional<Entry>& entry, bool disabled);
/// What the components of a slot (from 1) carry on a screen of two: "_1", "_2".
std::string slotSuffix(int slot);
/// `text` in `color`, in markup.
std::string coloured(const std::string& text, engine::Color color);

}

/// One cell of `LIST_dust_attr`.
struct DustAttrItem {
    std::optional<DustForge::Entry> data;
    /// Carried along, not drawn.
    std::vector<AttrValue> mainAttr;
    bool disabled = false;
};

/// The dust attributes of one piece, of which one may be selected.
class LIST_dust_attr final : public ListOf<DustAttrItem> {
public:
    explicit LIST_dust_attr(const engine::Rect& box, bool bounce = false);

private:
    void onCellInit(UILayout& ui, const DustAttrItem& item, int index) override;
    void onCellSelected(UILayout& ui, const DustAttrItem& item, bool selected, bool isInit) override;
};

/// What the screens of the dust forge share: they open beside the smith, show pieces in slots with their name, score
/// and class line, choose them in the picker, show one cost and a help text named after the screen.
class DustForgeScreen : public SidePanel {
public:
    DustForgeScreen(std::string layout, std::string helpKey)
        : SidePanel(std::move(layout)), helpKey_(std::move(helpKey)) {}

    /// Fades the screen in beside the smith.
    void present(const Ref<ClipOnMap>& npc);

protected:
    void initUI() override;

    /// The slot's components carry `suffix`: "" on a screen of one slot, "_1" and "_2" on one of two.
    void showSlot(const std::string& suffix, const EquipRef& piece);
    /// The slot opens the picker while it is empty, the piece's detail while it holds one.
    void wireSlot(const std::string& suffix, Callback<void()> pick, Callback<EquipRef()> piece);
    /// The piece chosen comes back through `onPick`; every piece but `except` and appearances pass `filter` first.
    static void pick(const std::string& title, const std::vector<EquipId>& except,
                     Callback<bool(const proto::equipInfo&)> filter, Callback<void(const EquipRef&)> onPick);
    /// One entry, or none for a count of 0 or an absent item.
    void showCost(int itemID, std::int64_t num);
    /// The show bounce after a successful operation.
    void bounce();

    Ref<CostList> cost_;

private:
    const std::string helpKey_;
};
