#pragma once

#include "base/ref.h"
#include "engine/skeleton.h"

#include <string>
#include <string_view>
#include <vector>

/// Skeletons by name, and the small animated sets that screens place beside icons.
namespace SpineHelper {

/// One skeleton of a set, with what its caller needs to place it.
struct SetPiece {
    Ref<engine::Skeleton> skeleton;
    std::string name;
    double scale = 1;
    double yoff = 0;
    double zOffset = 0;
    int layer = 0;
};

/// Seconds from the start of `action` to its first event `eventName`; 0 when any of them is missing. Each answer is
/// kept for the whole run.
double getSpineEventTime(const std::string& name, const std::string& action, const std::string& eventName);

/// Whether `name` is a model's own name, safe to make its folder of: no folder in it, no way up, no drive. Names that
/// come from other players are checked with it before anything is looked up.
bool isPlainModelName(std::string_view name);

/// Whether `name` is a plain model name (see `isPlainModelName`) of a model that the pack holds: another player's
/// looks name models, and one that is not there cannot be drawn.
bool isPackedModel(std::string_view name);

/// The skeleton in "res/spine/NAME/", from the hot-updated files where there are any. It plays nothing yet.
Ref<engine::Skeleton> createSkeleton(const std::string& name);

/// The skeletons of "res/spine_set/NAME.json" in order, each at its scale and looping "idle". None without the file.
std::vector<SetPiece> createUI(const std::string& spineName);

}
