#pragma once

#include "world/clip/model.h"

#include <optional>
#include <string>

/// Where the portraits of the skeletal set res/spine_set/<setName>.json centre; absent if the set names no point.
std::optional<PortraitInfo> skeletalPortrait(const std::string& setName);
