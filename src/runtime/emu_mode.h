#pragma once

/// Emulator mode, in which a battle touch aims at the point under the finger. Unless the player switches it, it is on
/// where the touches are a mouse's, which hides nothing that it points at, and off on a touch screen. It is kept among
/// the settings of the installation.
namespace Cookie {

bool isEmuMode();
int emuModeByDefault();

}
