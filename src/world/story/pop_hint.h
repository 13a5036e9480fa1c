#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "engine/geometry.h"
#include "runtime/cell.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Node;
}

/// The tutorials' speech bubble, with a row of "hint". There is one, which moves and is refilled. An id without a row
/// is shown as the text itself.
namespace POP_hint {

/// The text has been typed out.
inline bool isOver = false;
/// Of the last text in test mode.
inline double textHeight = 0;
/// The tallest text that a bubble holds within its place; beyond it the bubble outgrows its place on the screen.
inline constexpr double kTallestText = 80;

struct Options {
    /// Placed by the row's `anchor`, not beside the target.
    bool isCenter = false;
    /// The text checker's mode: nothing is typed or shaken.
    bool isTest = false;
    std::optional<std::string> testText;
};

void open(const engine::Rect& worldRect, const TextId& id, const Options& options = {});
/// Nothing when the node is gone. The bubble moves beside the node wherever the node comes to stand, as in a pop-up
/// that is still sliding in.
void openOnNode(const Ref<engine::Node>& node, const TextId& id);
void openOnRect(const engine::Node& parent, const engine::Rect& rect, const TextId& id);
void openOnCenter(const TextId& id);
/// What a tap on the bubble does once its text is written; each `open` forgets it, and with none set the bubble lets
/// the tap through to what lies beneath.
void onTap(Callback<void()> handler);
void close();
/// Where the bubble shows on the screen; none while it does not.
std::optional<engine::Rect> shownBox();
/// While that screen is on top (or, with no pop-up open, shown), a bubble also keeps clear of what `kept` gives, as
/// screen boxes: what the screen's player must see beside what the bubble points at. Of `spared`, which it also keeps
/// clear of where the view has room, it covers what it must where no place leaves all of it and `kept` whole.
void keepClearOn(const Ref<engine::Node>& screen, Callback<std::vector<engine::Rect>()> kept,
                 Callback<std::vector<engine::Rect>()> spared = {});

}

/// A question with a button for each option of a row of "hint", on the pop-up stack.
namespace POP_hint_option {

/// `onSelect` runs once, when it closes: with the option's number from 1, or with none.
void open(const TextId& id, Callback<void(std::optional<int> index)> onSelect);

}
