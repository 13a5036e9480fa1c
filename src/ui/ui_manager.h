#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "engine/input.h"
#include "runtime/event_name.h"
#include "ui/layout_record.h"

#include <optional>
#include <string>
#include <vector>

class UIComponent;
class UILayout;

/// The layout file, and what all layouts share: sheets, the fit to the screen, press feedback and the input lock.
/// Its label makers are in labels.h.
namespace UIManager {

/// The margin for the screen's notch has changed.
inline constexpr EventName kLiuhaiChange{"liuhai_change"};

using ::BIG_TYPE;

/// A view narrower than this scales the layouts that have a kind, which are then laid out for `BIG_WIDTH`.
inline constexpr double kNarrowBelow = 960;
inline constexpr double BIG_WIDTH = 1280;
/// The width of the screen's notch, until the device tells its own.
inline constexpr double kLiuhaiWidth = 60;
inline double LIUHAI_WIDTH = kLiuhaiWidth;

/// Loads the layout file, anew if it was loaded.
void init();
/// Forgets the loaded sheets and the empty picture, when a scene change purges the engine's.
void clear();

// ---- Layouts. A name that the file does not hold is an `Error`.

std::vector<std::string> layoutNames();
Ref<const LayoutData> getLayoutData(const std::string& name);
engine::Size getDesign();

Ref<UILayout> getUI(const std::string& name, std::optional<BIG_TYPE> kind = {});
/// Only the layout's first record with the tag, centred on the origin; absent if there is none.
Ref<UIComponent> getComponent(const std::string& name, const std::string& tag);
Ref<const LayoutRecord> getComponentData(const std::string& name, const std::string& tag);
std::optional<std::string> getComponentTexture(const std::string& name, const std::string& tag);
/// A picture that shows nothing.
std::string getEmptyTexture();

// ---- The sheets of the folder "ui/"

void addSpriteFrames(const std::string& name);
/// Loads the sheet and returns the path of its texture.
std::string getGroupTexture(const std::string& name);
/// "#frame" for "sheet@frame", whose sheet is loaded, or for the name of a loaded frame.
std::string getGroupedPicurl(const std::string& pic);

// ---- The screen

double getBigScale();
double getBigWidth();
/// `side` is "left", "right" or "none". Raises "liuhai_change" when it has changed.
void setLiuhai(const std::string& side, std::optional<double> width = {});
const std::string& getLiuhai();
/// As on a device without a notch, which has told no width, and without the event.
void forgetLiuhai();
/// The product of the horizontal scales of the node and its ancestors.
double getWorldScale(const engine::Node& node);

// ---- Component paths

/// Lets each alias stand for the layout `name` in a path.
void addSameComponent(const std::string& name, const std::vector<std::string>& aliases);
bool checkSameComponent(const std::string& name, const std::string& alias);
/// Lets paths pass through a node that only groups layouts.
void markContainer(const Ref<engine::Node>& node);
/// The node that a path such as "frame_team.list[3].bg" names in the running scene, or nothing. Its steps are layout
/// names and members (see `UILayout::expose`); the last may also be a tag.
Ref<engine::Node> findComponent(const std::string& path);
/// The same for a path that ends in a layout name or a member: "frame_team", "frame_team.list[3]".
Ref<engine::Node> findScreen(const std::string& path);

// ---- Tap groups: the sound and the press feedback that all buttons, slots or cells share

/// `isManual` when code plays the tap. The effect is in charge of calling `onManualComplete`.
using TapEffect = Callback<void(const Ref<engine::Node>& node, bool isManual, Callback<void()> onManualComplete)>;
/// `container` is the list that owns the cell, if any.
using TouchEffect =
    Callback<void(const Ref<engine::Node>& node, engine::TouchPhase phase, const Ref<engine::Node>& container)>;

void setTapCallback(const std::string& group, TapEffect onTap, TouchEffect onTouch = {});
/// Without a tap effect for the group, `onManualComplete` runs at once.
void callTapCallback(const std::string& group, const Ref<engine::Node>& node, bool isManual = false,
                     Callback<void()> onManualComplete = {});
void callTapCallbackTouch(const std::string& group, const Ref<engine::Node>& node, engine::TouchPhase phase,
                          const Ref<engine::Node>& container = {});
/// Plays the group's tap on the node as if it had been pressed.
void callTapGroup(const std::string& group, const Ref<engine::Node>& node = {}, Callback<void()> onComplete = {},
                  bool noManual = false);

// ---- The input lock, under which components and lists call no handlers

bool isLocked();
void setLocked(bool on);
/// Locks for at least `frames` more logic frames.
void lockFrame(double frames);

}
