#pragma once

namespace FRAME_select_lang {

/// A new language rebuilds the scene.
void open();

}

/// Moves the player to another line of the game server, while the game stays on the screen.
namespace FRAME_select_line {

/// Opens once the server has listed its lines.
void open();

}
