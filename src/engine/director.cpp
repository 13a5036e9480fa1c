/*
 * Keeps the running scene and the one waiting to replace it, and carries time, touches and window
 * sizes to them. `run` polls the window, calls `step` with the time that passed, and then draws
 * unless the program is in the background. A size change goes through `place`, which sets window,
 * screen and view together; touches and drawing then read those same three. A scene given to
 * `replaceScene` waits in `next` until the end of a `step`. All state is global to the process,
 * and `shutDown` drops the scenes, timers, listeners and caches.
 */
#include "engine/director.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/color.h"
#include "engine/image.h"
#include "engine/input.h"
#include "engine/internal/device.h"
#include "engine/internal/draw_list.h"
#include "engine/internal/listeners.h"
#include "engine/internal/node_access.h"
#include "engine/internal/window.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/shader_program.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"

namespace engine::Director {
namespace {

using Seconds = std::chrono::duration<double>;

constexpr Seconds kShortestFrame{1.0 / 60};
/// After a stall, a debugger's or a suspended machine's, the game goes on from where it was.
constexpr Seconds kLongestFrame{0.25};

ImageSize window{WindowOptions().width, WindowOptions().height};
PixelBox screen{0, 0, window.width, window.height};
// The width that `place` would give a window that is all screen: 1136 * 640 / 640 = 1136 at the
// default size.
Size view{window.width * kDesignSize.height / window.height, kDesignSize.height};
Color bars = kBlack;
Ref<Scene> running;
Ref<Scene> next;
Listeners<AppEvent> listeners;
std::int64_t frames = 0;
bool inBackground = false;
bool quitting = false;

void leaveRunningScene() {
    if (!running) return;
    Input::cancelTouch();
    Input::endTextInput();
    NodeAccess::leaveScene(*running);
}

// `next` is emptied before the new scene enters, so a `replaceScene` called while it enters is
// kept for the following step.
void changeScene() {
    if (!next) return;
    leaveRunningScene();
    running = std::exchange(next, {});
    NodeAccess::enterScene(*running);
}

void record(DrawList& list) {
    list.restart(viewSize(), kBlack);
    if (running) Renderer(list).drawNode(*running);
    gatherApart(list);
}

Device::Viewport viewport() {
    return {.window = window, .screen = screen, .bars = bars};
}

/// The view is as high as the design and as wide as the screen's shape makes it, but exactly as wide as the design on
/// a screen fitted to its shape, whose whole pixels may make it a hair narrower.
void place(ImageSize newWindow, PixelBox newScreen, bool isFitted) {
    const Size newView{isFitted ? kDesignSize.width : newScreen.width * kDesignSize.height / newScreen.height,
                       kDesignSize.height};
    // All three values are stored before the listeners run, so a listener that asks for `viewSize`
    // or `screenArea` gets the new ones.
    const bool isChanged = newWindow != window || newScreen != screen || newView != view;
    window = newWindow;
    screen = newScreen;
    view = newView;
    if (isChanged) listeners.call(AppEvent::Resized);
}

// `place` and `viewPointAt` divide by the screen's sides, so neither may be zero.
ImageSize atLeastOnePixel(int width, int height) {
    return {std::max(width, 1), std::max(height, 1)};
}

}

Size viewSize() {
    return view;
}

Size screenSize() {
    return {screen.width, screen.height};
}

PixelBox screenArea() {
    return screen;
}

void resize(int width, int height) {
    const ImageSize size = atLeastOnePixel(width, height);
    place(size, {0, 0, size.width, size.height}, false);
}

// A 600 by 800 window is narrower than 3:2, so its screen is 600 by 400 with 200 pixels of bar
// above and below. At 1000 wide the height rounds to 667, which would make the view 959.5 wide;
// `isFitted` holds it at 960.
void fitWindow(int width, int height) {
    const ImageSize size = atLeastOnePixel(width, height);
    const double designShape = kDesignSize.width / kDesignSize.height;
    if (size.width >= size.height * designShape) return place(size, {0, 0, size.width, size.height}, false);
    const int screenHeight = std::max(1, static_cast<int>(std::lround(size.width / designShape)));
    place(size, {0, (size.height - screenHeight) / 2, size.width, screenHeight}, true);
}

void setBarColor(Color color) {
    bars = color;
}

std::optional<Vec2> viewPointAt(Vec2 windowPixel) {
    const Vec2 inScreen{windowPixel.x - screen.x, windowPixel.y - screen.y};
    if (!Rect(0, 0, screen.width, screen.height).contains(inScreen)) return std::nullopt;
    // Window pixels count downwards and the view counts upwards, hence the subtraction. With a 600
    // by 400 screen at y 200 and a 960 by 640 view, pixel (300, 300) becomes (480, 480).
    return Vec2{inScreen.x * view.width / screen.width, view.height - inScreen.y * view.height / screen.height};
}

void touchInWindow(TouchPhase phase, Vec2 windowPixel) {
    // The clamp can land exactly on the right or lower edge, so reading `viewPointAt(held)`
    // unchecked relies on `Rect::contains` counting those edges as inside.
    const Vec2 held{std::clamp<double>(windowPixel.x, screen.x, screen.x + screen.width),
                    std::clamp<double>(windowPixel.y, screen.y, screen.y + screen.height)};
    if (phase == TouchPhase::Began && !viewPointAt(windowPixel)) return Input::touchOnBar(*viewPointAt(held));
    Input::touch(phase, *viewPointAt(held));
}

void setInBackground(bool background) {
    if (std::exchange(inBackground, background) == background) return;
    if (background) Input::cancelTouch();
    listeners.call(background ? AppEvent::Background : AppEvent::Foreground);
}

int addListener(AppEvent event, Callback<void()> listener) {
    return listeners.add(event, std::move(listener));
}

void removeListener(int id) {
    listeners.remove(id);
}

void replaceScene(Ref<Scene> scene) {
    if (!scene) fail("there is no scene to change to");
    const Ref<Scene> overtaken = std::exchange(next, scene);
    // A second call in one frame drops the scene that was still waiting. It is spared if it is the
    // same scene again, or the running one, which is still in use.
    if (overtaken && overtaken != scene && overtaken != running) NodeAccess::discardScene(*overtaken);
}

Ref<Scene> runningScene() {
    return running;
}

void step(double seconds) {
    ++frames;
    Scheduler::advance(seconds);
    NodeAccess::tickAll(seconds);
    // Comes after timers and updates, so a scene they ask for enters in this same step; nodes
    // removed along the way are released last.
    changeScene();
    NodeAccess::releaseRemoved();
}

std::int64_t frameCount() {
    return frames;
}

Image capture() {
    DrawList list;
    record(list);
    return Device::get().drawToImage(list, viewport());
}

int countDrawCalls() {
    DrawList list;
    record(list);
    return static_cast<int>(list.calls.size());
}

void openWindow(const WindowOptions& options) {
    Window::open(options);
}

void drawFrame() {
    static DrawList list; // kept for its memory
    record(list);
    Device::get().drawToWindow(list, viewport());
    list.calls.clear();
}

void run() {
    using Clock = std::chrono::steady_clock;
    auto frameStart = Clock::now();
    while (!quitting) {
        const auto previousStart = std::exchange(frameStart, Clock::now());
        Window::pollEvents();
        // A stall of three seconds counts as 0.25. The first frame gets almost zero, since both
        // times are taken just before it.
        step(std::min<Seconds>(frameStart - previousStart, kLongestFrame).count());
        if (!inBackground) {
            protect(drawFrame);
            Window::present();
        }
        // Counted from the frame's start: after 5 ms of work it sleeps about 11.7 ms, and after
        // more than 16.7 ms not at all.
        std::this_thread::sleep_until(frameStart + kShortestFrame);
    }
    shutDown();
    Window::close();
}

void quit() {
    quitting = true;
}

bool isQuitting() {
    return quitting;
}

void shutDown() {
    // Cleared so that a later `run` does not end at once.
    quitting = false;
    leaveRunningScene();
    running.reset();
    // This scene never entered, so it is discarded instead of being made to leave.
    if (const auto pending = std::exchange(next, {})) NodeAccess::discardScene(*pending);
    Scheduler::cancelAll();
    Input::reset();
    listeners.clear();
    NodeAccess::releaseRemoved();
    FrameCache::clear();
    TextureCache::clear();
    ProgramCache::clear();
}

}
