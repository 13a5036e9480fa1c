#pragma once

#include "base/callback.h"
#include "model/bard/info_bard.h"

#include <string>

/// The screens that the bard strip opens.
namespace BardStripLinks {

using Action = Callback<void()>;

void openBardDetail(const std::string& text, const std::optional<InfoBard::Story>& record);
void openChat(const Action& onClose);

}
