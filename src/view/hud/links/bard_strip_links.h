#pragma once

#include "base/callback.h"
#include "model/bard/info_bard.h"

#include <string>

/// The screens that the bard strip opens.
namespace BardStripLinks {

using Action = Callback<void()>;

/// Without a record for a generic story.
void openBardDetail(const std::string& text, const InfoBard::StoryRef& record);
void openChat(const Action& onClose);

}
