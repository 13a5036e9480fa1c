#pragma once

#include "model/hero/hero_ref.h"
#include "runtime/row.h"
#include "ui/list_of.h"

namespace proto {
struct equipInfo;
}

struct EquipAttrRow {
    /// Each has the layout "cell_equip_attr_" and its number.
    enum Kind : std::uint8_t {
        kValue = 1,
        kAffix,
        kSocket,
        kEnhance,
        kLook,
        kHeader,
        kWrapped,
        kDust,
        kDustBase,
        kDustSpecial,
        kExcellence,
    };

    Kind type = kValue;
    /// Rich text, as is `addText`, which stands at the right.
    std::string text;
    LabelStyle style;
    std::string addText;
    // Of a socket: its gem, the factors by gem class, and what an empty one says.
    int itemID = 0;
    std::map<int, double> dustGemMap;
    std::string desc;
    /// Of a dust attribute.
    int level = 0;
};

/// The attributes of a piece, in rows of several kinds. They are laid out for a width of 360.
class LIST_equip_attr final : public ListOf<EquipAttrRow> {
public:
    explicit LIST_equip_attr(const engine::Rect& box);

private:
    std::string getCellName(int row) override;
    engine::Size getCellSize(int row) override;
    void onCellInit(UILayout& ui, const EquipAttrRow& row, int index) override;
};

/// What that list shows of a piece (equip_attr_rows.cpp).
namespace EquipAttrRows {

using Rows = std::vector<EquipAttrRow>;

/// Set bonuses are counted on `wearer`, who may be absent.
Rows ofPiece(const proto::equipInfo& piece, const HeroRef& wearer);
/// For a piece that has not been rolled yet: ranges in place of values.
Rows ofSample(const proto::equipInfo& piece, const HeroRef& wearer);

}
