#pragma once

/// What the touches come from.
namespace engine::Input {

/// Whether the touches come from a mouse: in a window on a machine without a touch screen. Then the pointer covers
/// nothing of what it points at. The window tells; without one they count as a finger's.
bool isPointerMouse();
void setPointerMouse(bool isMouse);

}
