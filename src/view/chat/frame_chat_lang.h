#pragma once

/// The chat's settings: which languages of texts to show, the blacklist, and whether repeated room invitations hide.
namespace FRAME_chat_lang {

void open();

}
