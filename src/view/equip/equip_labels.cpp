/*
 * Writes the heading labels of a piece onto the flags of whatever layout it is given, and keeps no
 * state of its own. The writers show exactly the record passed to them, so a caller that wants the
 * newest one asks `current` first.
 */
#include "view/equip/equip_labels.h"

#include "model/equip/info_equip.h"
#include "runtime/localization.h"
#include "ui/ui_layout.h"

#include <algorithm>

namespace EquipLabels {
namespace {

constexpr double kNameSize = 24;
constexpr double kSmallestName = 18;
constexpr double kLevelSize = 24;

}

EquipRef current(const EquipRef& piece) {
    // A piece without an id cannot be looked up and stays as given, as does one whose id finds
    // nothing.
    const EquipRef owned = piece->id.has() ? InfoEquip::getInfo(piece->id) : nullptr;
    return owned ? owned : piece;
}

void showNameAndScore(UILayout& ui, const proto::equipInfo& piece) {
    const auto name = InfoEquip::getNameDisplay(piece);
    const double room = ui.flag("flag_name").width;
    // Drawn without fitting first, so that its width can be measured against the room.
    const auto label = ui.createLabelOnFlag("flag_name", name.name, {.color = name.color, .fit = Style::Fit::None});
    if (label->width >= room) {
        // The size shrinks in proportion to the overflow: 24 with a room of 200 and a width of 240
        // gives 20. It stops at 18, however long the name is.
        const double size = std::max(kSmallestName, label->style.size.value_or(kNameSize) * room / label->width);
        ui.createLabelOnFlag("flag_name", name.name, {.size = size, .color = name.color});
    }
    ui.replaceLabelOnFlag("flag_score", {InfoEquip::getScore(piece)});
}

void showClass(UILayout& ui, const proto::equipInfo& piece, bool showBinding) {
    std::vector<GroupPiece> pieces{{*piece.level, {.size = kLevelSize, .color = Style::font2}},
                                   InfoEquip::getClassDesc(piece.base_id)};
    if (showBinding && piece.saved == 1) pieces.push_back({getSrcText("(已绑定)"), {.color = Style::enableColor}});
    if (showBinding && piece.saved != 1) pieces.push_back({getSrcText("(未绑定)"), {.color = Style::disableColor}});
    ui.replaceLabelGroupOnFlag("flag_class", pieces, {.align = Style::left});
}

}
