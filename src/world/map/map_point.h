#pragma once

#include "engine/geometry.h"

/// A point in map pixels, or in the plane that the map is drawn on.
using MapPoint = engine::Vec2;
