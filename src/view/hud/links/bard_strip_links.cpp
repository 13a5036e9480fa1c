/*
 * Passes the bard strip's requests straight to the detail and chat screens, along with the
 * caller's story record or callback.
 */
#include "view/hud/links/bard_strip_links.h"

#include "view/bard/frame_bard_detail.h"
#include "view/chat/frame_chat.h"

namespace BardStripLinks {

void openBardDetail(const std::string& text, const InfoBard::StoryRef& record) {
    FRAME_bard_detail::open(text, record);
}

void openChat(const Action& onClose) {
    FRAME_chat::open(onClose);
}

}
