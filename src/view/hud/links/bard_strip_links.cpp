#include "view/hud/links/bard_strip_links.h"

#include "base/not_built.h"
#include "ui/not_open.h"
#include "view/chat/frame_chat.h"

namespace BardStripLinks {

void openBardDetail(const std::string&, const std::optional<InfoBard::Story>&) {
    NOT_BUILT("FRAME_bard_detail::open");
    sayNotOpen();
}

void openChat(const Action& onClose) {
    FRAME_chat::open(onClose);
}

}
