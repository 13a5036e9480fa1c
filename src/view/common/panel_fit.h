#pragma once

#include "ui/ui_base.h"

#include <initializer_list>
#include <string>

class List;

/// A panel that ends below the rows of its list when they are fewer than its layout has room for.
namespace PanelFit {

using Tags = std::initializer_list<const char*>;

/// Raises the foot of the list on `listFlag` by `cut`, with the pictures and places of `around` (a negative cut lowers
/// it again), and brings everything on the screen but `kept` down by half of it, places too, so that what stood in the
/// middle of the view stays there. The caller lays the list's rows out again.
void raiseFoot(UILayout& screen, List& list, const std::string& listFlag, Tags around, double cut, Tags kept = {});

/// Brings whatever stands wholly under the foot of `listFlag`, children and places alike, up by `cut` (down for a
/// negative one), so that it keeps to the list's foot as `raiseFoot` moves it.
void liftUnderFoot(UILayout& screen, const std::string& listFlag, double cut);

/// Once what stood on the flag `gone` at the foot of a column has been removed, brings what stands above it in its
/// column (wholly within its width, children and places alike) down by half of the room that it left, from the foot of
/// the lowest of them to the flag's foot, so that the column keeps to its middle.
void closeOverGone(UILayout& screen, const std::string& gone);

}
