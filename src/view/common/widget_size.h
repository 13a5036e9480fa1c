#pragma once

#include "engine/geometry.h"

class UILayout;

/// Puts a widget that stretches on `rect`, and returns by how much that is larger than its flag "rect", or else than
/// its layout.
engine::Size placeWidget(UILayout& widget, const engine::Rect& rect);
