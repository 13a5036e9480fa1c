#pragma once

#include "base/ref.h"

class Map;

/// What the sources of `MapEffect` share among themselves.
namespace MapEffect::detail {

/// Absent between maps.
Ref<Map> map();
bool isDisabled();

void clearWeather();
void clearTime();
void clearGround();

}
