#pragma once

/// The profile editor: the player picks a head and a frame, and fills the showcases of the own card by dragging
/// entries onto it.
namespace FRAME_user_head {

void open();

}
