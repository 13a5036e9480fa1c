/*
 * Holds at most one SDL window with its OpenGL ES 2 context, and turns SDL's events into calls to
 * Director and Input. A visible window from open() and a hidden one from startGraphics() are set
 * up by the same two steps, startVideo() and create(). Mouse positions arrive in window units and
 * are scaled up to drawable pixels, while the area for text input is converted the other way.
 */
#include "engine/internal/window.h"

#include <SDL.h>

#include <string_view>

#include "base/error.h"
#include "engine/director.h"
#include "engine/image.h"
#include "engine/input.h"
#include "engine/pointer.h"

namespace engine::Window {
namespace {

constexpr int kMinWidth = 640;
constexpr int kMinHeight = 360;

// Both are null until create() succeeds and again after close(). The functions below test them to
// learn whether there is anything to work on.
SDL_Window* window = nullptr;
SDL_GLContext context = nullptr;

// The hints come before the start of the video subsystem, so that they are in force when the
// driver sets itself up. The first one makes SDL send long compositions as SDL_TEXTEDITING_EXT,
// which onEvent() has to free.
void startVideo() {
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) fail("no display can be opened: {}", SDL_GetError());
}

/// Without a display SDL falls back on a driver that shows nothing, which is only of use to who asked for it.
void requireDisplay() {
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        fail("no display can be opened: neither DISPLAY nor WAYLAND_DISPLAY leads to one");
    }
}

void create(const WindowOptions& options, Uint32 flags) {
    // SDL reads these attributes when it creates the window and the context, so setting them later
    // would have no effect.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    for (const auto channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE, SDL_GL_STENCIL_SIZE}) {
        SDL_GL_SetAttribute(channel, 8);
    }
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                              options.height, SDL_WINDOW_OPENGL | flags);
    if (window) context = SDL_GL_CreateContext(window);
    if (!context) {
        // Copied before close(), whose own SDL calls may replace the message. Closing also resets
        // both pointers, so a later attempt starts afresh.
        const std::string reason = SDL_GetError();
        close();
        fail("OpenGL ES 2 graphics cannot be started: {}", reason);
    }
    // SDL 2 may have text input switched on from the start. It stays off until startTextInput()
    // asks for it.
    SDL_StopTextInput();
}

// Passes on the drawable's size in pixels, not the window's, since the two differ on a screen of
// high density.
void reportSize() {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    Director::fitWindow(width, height);
}

/// Pixels of the drawable per unit of the window's coordinates, which differ on a screen of high density.
double pixelsPerWindowUnit() {
    int width = 0;
    int pixels = 0;
    SDL_GetWindowSize(window, &width, nullptr);
    SDL_GL_GetDrawableSize(window, &pixels, nullptr);
    // A size of 0 would make the scale 0 or divide by it, so such a window counts as one pixel per
    // unit.
    return width > 0 && pixels > 0 ? pixels / static_cast<double>(width) : 1;
}

// In a window 800 units wide with a drawable of 1600 pixels the scale is 2, and a click at (100,
// 50) is reported as (200, 100).
void touch(TouchPhase phase, int x, int y) {
    const double scale = pixelsPerWindowUnit();
    Director::touchInWindow(phase, {x * scale, y * scale});
}

Key toKey(SDL_Keycode code) {
    constexpr std::pair<SDL_Keycode, Key> kNamedKeys[] = {
        {SDLK_LEFT, Key::Left},     {SDLK_RIGHT, Key::Right},       {SDLK_UP, Key::Up},
        {SDLK_DOWN, Key::Down},     {SDLK_HOME, Key::Home},         {SDLK_END, Key::End},
        {SDLK_PAGEUP, Key::PageUp}, {SDLK_PAGEDOWN, Key::PageDown}, {SDLK_LSHIFT, Key::Shift},
        {SDLK_RSHIFT, Key::Shift},  {SDLK_LCTRL, Key::Control},     {SDLK_RCTRL, Key::Control},
        {SDLK_LALT, Key::Alt},      {SDLK_RALT, Key::Alt},          {SDLK_KP_ENTER, Key::Enter},
        {SDLK_AC_BACK, Key::Back},
    };
    // SDL's codes up to SDLK_DELETE are ASCII values, and Key takes them over unchanged.
    if (code >= 0 && code <= SDLK_DELETE) return static_cast<Key>(code);
    // The codes from F1 to F12 are consecutive in SDL, so F3 becomes Key::F1 + 2.
    if (code >= SDLK_F1 && code <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
    for (const auto& [known, key] : kNamedKeys) {
        if (known == code) return key;
    }
    return Key::Unknown;
}

void onKey(const SDL_KeyboardEvent& event) {
    Input::key({.key = toKey(event.keysym.sym),
                .pressed = event.state == SDL_PRESSED,
                .repeat = event.repeat != 0,
                .shift = (event.keysym.mod & KMOD_SHIFT) != 0,
                .control = (event.keysym.mod & KMOD_CTRL) != 0});
}

void onButton(const SDL_MouseButtonEvent& event) {
    if (event.button != SDL_BUTTON_LEFT) return;
    touch(event.state == SDL_PRESSED ? TouchPhase::Began : TouchPhase::Ended, event.x, event.y);
}

void onWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    // SDL sends this for resizes by the user and by the program alike, unlike
    // SDL_WINDOWEVENT_RESIZED.
    case SDL_WINDOWEVENT_SIZE_CHANGED: return reportSize();
    case SDL_WINDOWEVENT_MINIMIZED: return Director::setInBackground(true);
    // A minimized window may come back at its former size or maximized, and either ends the stay
    // in the background.
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: return Director::setInBackground(false);
    // The button may be released over another window, so the end of a touch under way might not be
    // heard here.
    case SDL_WINDOWEVENT_FOCUS_LOST: return Input::cancelTouch();
    default: return;
    }
}

void onEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: return Director::quit();
    case SDL_WINDOWEVENT: return onWindowEvent(event.window);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return onButton(event.button);
    case SDL_MOUSEMOTION:
        // Movement only counts as a touch while the left button is down, so hovering goes no
        // further.
        if (event.motion.state & SDL_BUTTON_LMASK) touch(TouchPhase::Moved, event.motion.x, event.motion.y);
        return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return onKey(event.key);
    case SDL_TEXTINPUT: return Input::text(event.text.text);
    case SDL_TEXTEDITING: return Input::composition(event.edit.text);
    // SDL allocates the text of this event and leaves it to the receiver to free, which must wait
    // until the composition has been handed over.
    case SDL_TEXTEDITING_EXT: Input::composition(event.editExt.text); return SDL_free(event.editExt.text);
    default: return;
    }
}

}

void open(const WindowOptions& options) {
    // The hidden window of startGraphics() counts too, so open() has to come before whatever needs
    // graphics.
    if (window) fail("the window must be opened before anything is drawn, and only once");
    startVideo();
    requireDisplay();
    create(options, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_SetWindowMinimumSize(window, kMinWidth, kMinHeight);
    SDL_GL_SetSwapInterval(1);
    Input::setPointerMouse(SDL_GetNumTouchDevices() == 0);
    reportSize();
}

// Does nothing once there is a context, whichever function made it, so it can be called before
// each use of GL.
void startGraphics() {
    if (context) return;
    // A normal hint yields to the environment, so a driver named in SDL_VIDEODRIVER is still the
    // one used.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); // nobody would read the request to quit
    startVideo();
    create({.width = 1, .height = 1}, SDL_WINDOW_HIDDEN);
}

// The context goes before the window it was made for. Each pointer is cleared as it is given up,
// so this also works when create() got only halfway.
void close() {
    if (context) SDL_GL_DeleteContext(std::exchange(context, nullptr));
    if (window) SDL_DestroyWindow(std::exchange(window, nullptr));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void pollEvents() {
    for (SDL_Event event; SDL_PollEvent(&event);) onEvent(event);
}

void present() {
    SDL_GL_SwapWindow(window);
}

void startTextInput(const Rect& area) {
    if (!window) return;
    const PixelBox screen = Director::screenArea();
    // Window units per unit of the view. A picture 1440 pixels high, a view 720 high and 2 pixels
    // per window unit give 1440 / 720 / 2 = 1.
    const double perUnit = screen.height / Director::viewSize().height / pixelsPerWindowUnit();
    const double perPixel = 1 / pixelsPerWindowUnit();
    const auto scaled = [perUnit](double length) { return static_cast<int>(length * perUnit); };
    SDL_Rect box{static_cast<int>(screen.x * perPixel) + scaled(area.x),
                 static_cast<int>(screen.y * perPixel) + scaled(Director::viewSize().height - area.top()),
                 scaled(area.width), scaled(area.height)};
    SDL_SetTextInputRect(&box);
    SDL_StartTextInput();
}

void stopTextInput() {
    if (window && SDL_IsTextInputActive()) SDL_StopTextInput();
}

}
