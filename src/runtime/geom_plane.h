#pragma once

#include "engine/geometry.h"

#include <optional>
#include <vector>

/// Points and lines in the plane. Angles are in radians.
namespace GeomPlane {

double distance(double x1, double y1, double x2, double y2);
double distance(engine::Vec2 from, engine::Vec2 to);
/// The direction from the first point to the second, between -pi and pi.
double angle(double x1, double y1, double x2, double y2);
double angle(engine::Vec2 from, engine::Vec2 to);

/// Where two lines cross, each given by a point and a direction; absent for equal directions.
std::optional<engine::Vec2> intersect(double x1, double y1, double alpha1, double x2, double y2, double alpha2);

/// Whether the segments a-b and c-d meet. Ends count; parallel segments never meet.
bool isSegmentIntersect(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Vec2 d);
/// Where the lines through a, b and through c, d cross.
std::optional<engine::Vec2> getIntersectPoint(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Vec2 d);

}

/// The point of the Bezier curve with these control points at `t`, from 0 to 1.
engine::Vec2 P_BEZ(double t, const std::vector<engine::Vec2>& points);
