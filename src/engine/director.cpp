#include "engine/director.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/image.h"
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

ImageSize pixels{WindowOptions().width, WindowOptions().height};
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

void changeScene() {
    if (!next) return;
    leaveRunningScene();
    running = std::exchange(next, {});
    NodeAccess::enterScene(*running);
}

void record(DrawList& list) {
    list.restart(viewSize(), kBlack);
    if (running) Renderer(list).drawNode(*running);
}

}

Size viewSize() {
    return {pixels.width * kDesignSize.height / pixels.height, kDesignSize.height};
}

Size windowSize() {
    return {pixels.width, pixels.height};
}

void resize(int width, int height) {
    const ImageSize size{std::max(width, 1), std::max(height, 1)};
    if (std::exchange(pixels, size) != size) listeners.call(AppEvent::Resized);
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
    if (overtaken && overtaken != scene && overtaken != running) NodeAccess::discardScene(*overtaken);
}

Ref<Scene> runningScene() {
    return running;
}

void step(double seconds) {
    ++frames;
    Scheduler::advance(seconds);
    NodeAccess::tickAll(seconds);
    changeScene();
    NodeAccess::releaseRemoved();
}

std::int64_t frameCount() {
    return frames;
}

Image capture() {
    DrawList list;
    record(list);
    return Device::get().drawToImage(list, pixels);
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
    Device::get().drawToWindow(list, pixels);
    list.calls.clear();
}

void run() {
    using Clock = std::chrono::steady_clock;
    auto frameStart = Clock::now();
    while (!quitting) {
        const auto previousStart = std::exchange(frameStart, Clock::now());
        Window::pollEvents();
        step(std::min<Seconds>(frameStart - previousStart, kLongestFrame).count());
        if (!inBackground) {
            protect(drawFrame);
            Window::present();
        }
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
    leaveRunningScene();
    running.reset();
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
