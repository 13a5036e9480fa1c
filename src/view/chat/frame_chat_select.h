#pragma once

#include "model/chat/online_chat.h"

/// The picker of what to share in the chat: the player's equipment, cards, heroes, pets or emoji.
namespace FRAME_chat_select {

/// `isSolo` when it comes from the full chat screen.
void open(OnlineChat::TYPE type, bool isSolo);

}
