#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "engine/geometry.h"
#include "ui/tappable.h"

#include <optional>
#include <string>

namespace engine {
class Node;
}

/// The tutorials' spotlight: the screen is dark, and takes no touch, except for a hole over the target. There is one,
/// which moves from target to target and holds the pop lock "POP_focus". Times are frames, except that of `close`.
namespace POP_focus {

/// What becomes of a touch in the hole.
enum class TouchMode : std::uint8_t {
    /// The spotlight takes it; the first tap runs `onTap`.
    Take = 1,
    /// The first tap reaches the target too, and runs `onTap`.
    Share,
    /// It goes to the target, and `onTap` runs when the target is torn down.
    UntilGone,
    /// It goes to the target, and nothing is called.
    Pass,
};

/// The hole's centre and size on the screen, and the darkness around it.
struct Hole {
    std::optional<double> x;
    std::optional<double> y;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<double> opacity;
};

struct Options {
    double time = 15;
    Callback<void()> onTap;
    /// The hole has arrived.
    Callback<void()> onComplete;
    /// The hole grows out of the target, in place of closing in on it.
    bool fromZero = false;
    TouchMode touch_mode = TouchMode::Take;
    TouchHandler onTouch;
    /// For a node: it went before the spotlight could use it.
    Callback<void()> onReset;
    /// For a node: an event that runs `onTap` too.
    std::string close_event;
    /// Runs before `onTap`.
    Callback<void()> exTap;
};

/// `start` counts only for the first hole.
void open(const Hole& end, const Hole& start, const std::string& easing, const Options& options);
/// Waits until the node stands still. Once the hole has arrived it follows the node to wherever it comes to stand.
void openOnNode(const Ref<engine::Node>& node, double opacity, Options options = {});
/// `rect` is in the coordinates of `parent`.
void openOnRect(const engine::Node& parent, const engine::Rect& rect, double opacity, const Options& options = {});
/// Darkens the whole screen.
void openBlackMask(double opacity);

/// It goes on blocking.
void hide();
void close(double seconds = 0);
/// Widens and fades. The pop lock stays set.
void closeOnNode();
bool isOpening();

/// In the mode `Share`, a tap in the hole over `target` runs `onFocusTap` in place of reaching it. An absent one
/// takes that back.
void setOnFocusTap(const Ref<engine::Node>& target, Callback<void()> onFocusTap);
/// Lets the node breathe for ever.
void makePuyo(const Ref<engine::Node>& node, double timeRatio = 1);

}
