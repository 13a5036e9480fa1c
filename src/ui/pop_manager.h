#pragma once

#include "base/callback.h"
#include "base/ref.h"

#include <optional>
#include <string>

namespace engine {
class Node;
}
class UIComponent;
class UILayout;

/// The stack of modal pop-ups, over one shared mask on which a tap closes the top one. A pop-up is any node; a
/// `UI_base` also hears `popActive` and `popDeactive`, and may set `noCloseByKey`.
namespace PopManager {

enum class ANIM_TYPE : std::uint8_t { NONE, JUMP, CENTER, FADE, LEFT, RIGHT };

inline constexpr double kDefaultMaskOpacity = 153;

struct Options {
    /// Runs when the enter animation ends.
    Callback<void()> onOpen;
    /// Runs when the pop-up is taken off the stack, by whatever means.
    Callback<void()> onClose;
    ANIM_TYPE animType = ANIM_TYPE::JUMP;
    double maskOpacity = kDefaultMaskOpacity;
    /// The pop-ups below are not drawn while this one is stacked, for one whose words stand where theirs do.
    bool hidesCovered = false;
};

void open(const Ref<engine::Node>& ui, Options options = {});
/// Takes `replacedUI` out, silently and without its `onClose`, and opens `ui`. A plain `open` if it is not stacked.
void replace(const Ref<engine::Node>& ui, const Ref<engine::Node>& replacedUI, Options options = {});

/// Closes the top pop-up. `callback` runs once it is gone: after the fade, if it was the last. `isAll` makes no sound.
void close(Callback<void()> callback = {}, bool isAll = false);
/// `fromKey` stops at a pop-up with `noCloseByKey`, and closes nothing during a story or a tutorial hint.
void closeAll(bool fromKey = false);
/// Closes `toUi` and all above it. If it is not stacked that is nothing, or with `noNeedFind` everything.
void closeTo(const Ref<engine::Node>& toUi, Callback<void()> callback = {}, bool noNeedFind = false);
/// Closes all above `beforeUi`. `callback` only runs if there was something.
void closeBefore(const Ref<engine::Node>& beforeUi, Callback<void()> callback = {});

int count();
/// Absent when the stack is empty.
Ref<engine::Node> top();
/// The layout on top, also one that stands in a container of its own (see `openFloating`); absent when the top is
/// no layout.
Ref<UILayout> topScreen();
/// Whether the stack is empty and no story dialogue is open.
bool isPopClear();
/// A stack that empties under a dialogue keeps its lock tags. The dialogue box calls this when the last one has ended.
void releaseLocksIfClear();

/// Absent while no pop-up is shown.
Ref<UIComponent> getMask();
void setMaskOpacity(double opacity);
/// Wins over every other opacity until it is cleared, which applies nothing by itself.
void forceMaskOpacity(double opacity);
void clearForceMaskOpacity();
/// The largest of `opacity` and those of the stacked pop-ups.
double getMaxOpacity(std::optional<double> opacity = {});
/// The layout whose component "mask" is the shared mask.
void setBackground(const std::string& name);

/// The animations, also for screens that are not stacked. `fadeoutAnim` removes the node after `callback`.
void popinAnim(const Ref<engine::Node>& node, Callback<void()> callback = {}, ANIM_TYPE animType = ANIM_TYPE::JUMP);
void fadeinAnim(const Ref<engine::Node>& node, Callback<void()> callback = {});
void fadeoutAnim(const Ref<engine::Node>& node, Callback<void()> callback = {});

/// Forgets everything without touching a node, when the scene goes.
void clear();

}
