#pragma once

#include "base/callback.h"
#include "ui/tappable.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Node;
}

/// Shows chains of rows of "hint", one at a time: a bubble in the middle of the screen, or beside a component that a
/// spotlight makes the player touch.
namespace HintManager {

struct Options {
    /// The bubble does not wait for the mask or the spotlight.
    bool isContinuous = false;
    /// Gets the touches in the first row's spotlight.
    TouchHandler onTouch;
    /// What "{1}", "{2}" ... stand for in the paths.
    std::vector<int> pointerReplace;
};

/// `onComplete` runs when the chain ends, also at a row or a target that does not exist.
void open(const std::string& id, Callback<void()> onComplete = {}, Options options = {});
/// Goes on without a tap.
void next();
/// Ends the chain without its completion.
void close();
/// When the scene goes.
void clear();

/// Whether a hint shows.
bool opening();
/// Whether the spotlight of the hint that shows stands on the node or on something inside it, so that the node may
/// take the touches that reach it through the hole.
bool spotlights(const engine::Node& node);
std::optional<std::string> getHintID();
/// The path with the `pointerReplace` of the last `open` filled in.
std::string fillPointer(std::string path);

/// Sends the row's analytics milestone, if it has one.
void onHintTa(const std::string& id);
/// The same for the whole chain from that row on.
void onHintTaNesting(const std::string& id);

}
