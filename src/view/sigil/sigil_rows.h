#pragma once

#include "rules/attr_set.h"

#include <string>

// How the sigil screens write a value.
namespace SigilRows {

/// Rounded as the sheet "attr" says, and with a "+" when above 0.
std::string signedValue(AttrId attr, double value);
/// The attribute's description with the value in the light colour of totals.
std::string describe(AttrId attr, double value);

}
