#pragma once

#include "model/equip/equip_ref.h"

class UILayout;

/// The lines that head a piece wherever it is shown.
namespace EquipLabels {

/// The record that the player's equipment holds under the piece's id, or else the piece.
EquipRef current(const EquipRef& piece);
/// The name on "flag_name", smaller if it is too wide, and the score on "flag_score".
void showNameAndScore(UILayout& ui, const proto::equipInfo& piece);
/// The level and the class on "flag_class", and with `showBinding` whether the piece is bound.
void showClass(UILayout& ui, const proto::equipInfo& piece, bool showBinding = false);

}
