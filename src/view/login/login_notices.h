#pragma once

#include "base/callback.h"

#include <string>

/// The age-suitability notice.
namespace FRAME_cadpa {
void open();
}

/// The announcement before the login. `text` may carry markup.
namespace FRAME_publish {
void open(const std::string& text, Callback<void()> onClose);
}

/// Says that the server takes no new accounts. The only way on is to log out.
namespace FRAME_register_closed {
void open();
}
