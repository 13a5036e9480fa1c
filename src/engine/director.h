#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/callback.h"
#include "base/ref.h"
#include "engine/geometry.h"

namespace engine {

class Scene;
class Image;
struct Color;
struct PixelBox;
enum class TouchPhase : std::uint8_t;

enum class AppEvent : std::uint8_t { Resized, Background, Foreground };

struct WindowOptions {
    std::string title;
    int width = 1136;
    int height = 640;
};

/// Runs the scenes, frame by frame. Only drawing needs graphics; all else works without.
namespace Director {

/// The view is always this high, and as wide as the screen's shape makes it.
inline constexpr Size kDesignSize{960, 640};

/// The screen in design units, and in pixels.
Size viewSize();
Size screenSize();

/// Where the screen lies in the window, in pixels from the window's upper left.
PixelBox screenArea();

/// Takes a new size of a screen that the view fills whole, in pixels, and raises `Resized` if it differs.
void resize(int width, int height);

/// Takes a new window size, in pixels. A window narrower than the design's shape holds a screen of that shape, centred
/// between bars above and below, so that no layout has to shrink; a window as wide or wider is all screen. The window
/// calls it; a test may.
void fitWindow(int width, int height);

/// The colour of the bars beside the screen.
void setBarColor(Color color);

/// The point of the view under a pixel of the window, counted from its upper left; absent over a bar.
std::optional<Vec2> viewPointAt(Vec2 windowPixel);

/// Hands a touch in the window, in pixels from its upper left, to the input. One that begins over a bar begins at the
/// screen's nearest edge, for what covers the whole screen and asks for it (`Input::touchOnBar`); one that moves out
/// of the screen is held at its edge.
void touchInWindow(TouchPhase phase, Vec2 windowPixel);

/// Raises `Background` or `Foreground` if that is a change. Going to the background cancels the touch under way.
void setInBackground(bool inBackground);

/// Listens across scenes. Returns the id for `removeListener`.
int addListener(AppEvent event, Callback<void()> listener);
void removeListener(int id);

/// Makes `scene` the running one at the end of this frame: the old one exits and is cleaned up, then it enters.
void replaceScene(Ref<Scene> scene);

/// Absent before the first scene has entered.
Ref<Scene> runningScene();

/// One frame without drawing: the scheduler's timers, the nodes' actions and updates, a pending change of scene, and
/// the release of removed nodes.
void step(double seconds);

/// How many frames have been stepped.
std::int64_t frameCount();

/// Draws the running scene into a picture of the window's size, bars included. Without a window it starts graphics off
/// screen.
Image capture();

/// How many draw calls the running scene takes. Needs no graphics.
int countDrawCalls();

/// Opens the resizable window. Without a display or graphics it throws an `Error` that says what is wrong.
void openWindow(const WindowOptions& options);

/// Draws the running scene into the window, without showing it yet.
void drawFrame();

/// Reads input, steps and draws until the window is closed or `quit` is called; then shuts down and closes it.
void run();
void quit();
bool isQuitting();

/// Lets the running scene exit, and drops timers, listeners and caches.
void shutDown();

}

}
