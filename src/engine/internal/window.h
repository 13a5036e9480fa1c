#pragma once

#include "engine/geometry.h"

namespace engine {
struct WindowOptions;
}

/// The process's one window and its GL context. It tells the director and the input what happens to it.
namespace engine::Window {

void open(const WindowOptions& options);

/// Makes sure of a GL context: the window's, or else one off screen.
void startGraphics();
void close();

void pollEvents();
void present();

/// Without a window these do nothing. `area` is in screen coordinates.
void startTextInput(const Rect& area);
void stopTextInput();

}
