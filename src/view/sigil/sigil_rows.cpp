/*
 * Builds the text of a sigil value: describe() wraps what signedValue() returns in colour tags and
 * sets it into the attribute's description.
 */
#include "view/sigil/sigil_rows.h"

#include "model/attr/combat_attr.h"
#include "ui/labels.h"

namespace SigilRows {

std::string signedValue(AttrId attr, double value) {
    const double shown = CombatAttr::getSigilValue(attr, value);
    const std::string text = LabelText(shown).text;
    // Tests the converted number, not the raw one, so a value that comes out as 0 gets no plus.
    return shown > 0 ? "+" + text : text;
}

std::string describe(AttrId attr, double value) {
    return CombatAttr::getAttrDesc(attr, "[color=247,212,188]" + signedValue(attr, value) + "[/color]");
}

}
